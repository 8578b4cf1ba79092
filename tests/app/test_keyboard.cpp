// SPDX-License-Identifier: GPL-3.0-or-later
// The main window from the keyboard and through a screen reader's eyes: the
// order Tab visits on each page, Tab leaving combo boxes, the help buttons
// and F1, and a name for every control a screen reader can land on.
#include "AccessibilityWalk.h"
#include "MainWindowHarness.h"
#include "ModalRecorder.h"
#include "addons/RemoveMode.h"
#include "app/frmVLM.h"
#include "finder/frmBrowser.h"
#include "app/Globals.h"
#include "resources/StringTable.h"
#include "widgets/Accessibility.h"
#include "widgets/ComboInput.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

QList<frmBrowser*> BrowserWindows()
{
    QList<frmBrowser*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* browser = qobject_cast<frmBrowser*>(widget); browser && browser->isVisible())
            windows.append(browser);
    }
    return windows;
}

using Controls = std::vector<QWidget*>;

struct PageCase
{
    const char* name;
    int tab;
    bool removeMode;
    std::function<Controls(frmVLM&)> order; // reading order: the order Tab must visit
};

void PrintTo(const PageCase& c, std::ostream* out)
{
    *out << c.name;
}

const PageCase kPages[] = {
    {"CarsAddMode", 0, false,
     [](frmVLM& f) {
         return Controls{f.drv[0], f.dir[0], f.chk[2], f.txt[3], f.pic[1], f.cbo[5], f.cmd[6], f.cmd[3],
                         f.cmd[1], f.cbo[1], f.txt[2], f.lst[0], f.cbo[4]};
     }},
    {"CarsRemoveMode", 0, true,
     [](frmVLM& f) { return Controls{f.cbo[3], f.cbo[2], f.pic[0], f.cmd[5], f.cmd[4], f.txt[1]}; }},
    {"CarFolders", 1, false,
     [](frmVLM& f) {
         // "Move" and "Copy" are one group: Tab enters it at the checked one
         // ("Copy" at first), the arrows choose.
         return Controls{f.drv[2], f.dir[2], f.drv[1], f.dir[1], f.txt[0], f.opt[1], f.chk[0], f.cmd[0]};
     }},
    {"FindAddOns", 2, false, [](frmVLM& f) { return Controls{f.cbo[0], f.chk[1], f.cmd[2]}; }},
    {"GplDirectory", 3, false, [](frmVLM& f) { return Controls{f.drv[3], f.dir[3], f.cmd[7]}; }},
};

QString nameOf(QWidget* w)
{
    if (!w)
        return QStringLiteral("(none)");
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + AccessibleName(w);
}

std::vector<std::string> namesOf(const Controls& controls)
{
    std::vector<std::string> names;
    for (QWidget* w : controls)
        names.push_back(nameOf(w).toStdString());
    return names;
}

class MainWindowKeyboard : public ::testing::TestWithParam<PageCase>
{
protected:
    void SetUp() override
    {
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }

    // Shows the page without the finder's connection (Find Add-Ons connects
    // when it is chosen, which the tab order does not need).
    void showPage(const PageCase& c)
    {
        const QSignalBlocker quiet(f.tabVLM);
        f.tabVLM->setCurrentIndex(c.tab);
        if (c.removeMode)
            f.removeMode().EnterRemoveMode();
        else if (c.tab == 0)
            f.cbo[5]->setCurrentIndex(11); // a number chosen: "Save Car Number" can be used
    }

    QWidget* page(const PageCase& c) const { return f.tabVLM->widget(c.tab); }

    // Every control of the page that Tab should reach: shown, enabled, a tab stop.
    Controls tabStopsOf(const PageCase& c) const
    {
        Controls stops;
        for (QWidget* w : page(c)->findChildren<QWidget*>()) {
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()
                && w->window() == &f)
                stops.push_back(w);
        }
        return stops;
    }

    // Presses the key from the first control until the focus leaves the page
    // or comes back; the controls visited, in order.
    Controls visit(const PageCase& c, QWidget* first, Qt::KeyboardModifiers modifiers)
    {
        Controls visited;
        first->setFocus(Qt::TabFocusReason);
        QWidget* at = QApplication::focusWidget();
        while (at && page(c)->isAncestorOf(at) && visited.size() < 40) {
            if (!visited.empty() && at == visited.front())
                break;
            visited.push_back(at);
            QTest::keyClick(at, modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
            at = QApplication::focusWidget();
        }
        return visited;
    }

    MainWindowHarness h;
    frmVLM& f = h.load();
};

TEST_P(MainWindowKeyboard, TabVisitsEveryControlInReadingOrderAndShiftTabGoesBack)
{
    const PageCase& c = GetParam();
    showPage(c);
    // Buttons that cannot be used yet ("Remove Files" with nothing to remove) are no stop.
    Controls order;
    for (QWidget* w : c.order(f))
        if (w->isEnabled())
            order.push_back(w);
    const Controls stops = tabStopsOf(c);

    const Controls forward = visit(c, order.front(), Qt::NoModifier);
    EXPECT_EQ(namesOf(forward), namesOf(order));

    Controls backward = visit(c, order.back(), Qt::ShiftModifier);
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(namesOf(backward), namesOf(order));

    // Every enabled control of the page is on the way, whatever the table says.
    // A group of option buttons is one stop, as on every desktop: the arrows
    // move inside it.
    const auto reached = [&](QWidget* stop) {
        for (QWidget* w : forward) {
            if (w == stop || (qobject_cast<QRadioButton*>(stop) && qobject_cast<QRadioButton*>(w)
                              && w->parentWidget() == stop->parentWidget()))
                return true;
        }
        return false;
    };
    for (QWidget* stop : stops)
        EXPECT_TRUE(reached(stop)) << nameOf(stop).toStdString();
}

TEST_P(MainWindowKeyboard, EveryControlAScreenReaderLandsOnIsNamed)
{
    const PageCase& c = GetParam();
    showPage(c);
    const QStringList faults = AccessibilityFaults(&f);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pages, MainWindowKeyboard, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.name); });

class MainWindowKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
    MainWindowHarness h;
    frmVLM& f = h.load();
};

// Tab leaves every combo box of the window; the letters still type ahead and
// Ctrl+Tab still changes pages from inside one.
TEST_F(MainWindowKeys, TabLeavesEachComboBoxWhichStillTypesAhead)
{
    const struct
    {
        int tab;
        int box;
    } boxes[] = {{0, 5}, {0, 1}, {0, 4}, {2, 0}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.box);
        {
            const QSignalBlocker quiet(f.tabVLM);
            f.tabVLM->setCurrentIndex(b.tab);
        }
        ComboBox* box = f.cbo[b.box];
        box->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), box);
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_NE(QApplication::focusWidget(), box);
    }

    {
        const QSignalBlocker quiet(f.tabVLM);
        f.tabVLM->setCurrentIndex(0);
    }
    ComboBox* drivers = f.cbo[4];
    drivers->setFocus(Qt::TabFocusReason);
    drivers->setSelection(0, int(drivers->currentText().size()));
    QTest::keyClicks(drivers, QStringLiteral("ji"));
    EXPECT_EQ(drivers->currentText(), QStringLiteral("Jim Clark"));

    f.cbo[5]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.cbo[5], Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(f.tabVLM->currentIndex(), 1);
    ModalRecorder rec; // page 2 connects, with its notice
    f.tabVLM->setCurrentIndex(0);
}

// "Move" and "Copy" are one stop: Tab and Shift+Tab land on the checked
// one, the arrow keys move the focus and the choice inside the group, and
// Tab goes on from either.
TEST_F(MainWindowKeys, TabEntersTheOptionGroupAtTheCheckedOptionAndArrowsChoose)
{
    {
        const QSignalBlocker quiet(f.tabVLM);
        f.tabVLM->setCurrentIndex(1);
    }
    for (int checked : {1, 0}) {
        SCOPED_TRACE(checked);
        f.opt[checked]->setChecked(true);
        f.txt[0]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.txt[0], Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), f.opt[checked]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), f.chk[0]);
        QTest::keyClick(f.chk[0], Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), f.opt[checked]);
    }
    const struct
    {
        Qt::Key key;
        int from, to;
    } arrows[] = {{Qt::Key_Right, 0, 1}, {Qt::Key_Left, 1, 0}, {Qt::Key_Down, 0, 1}, {Qt::Key_Up, 1, 0}};
    for (const auto& a : arrows) {
        SCOPED_TRACE(a.key);
        f.opt[a.from]->setChecked(true);
        f.opt[a.from]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.opt[a.from], a.key);
        EXPECT_EQ(QApplication::focusWidget(), f.opt[a.to]);
        EXPECT_TRUE(f.opt[a.to]->isChecked());
        EXPECT_FALSE(f.opt[a.from]->isChecked());
        // The group is left from where the arrows put the focus.
        QTest::keyClick(f.opt[a.to], Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), f.chk[0]);
        QTest::keyClick(f.chk[0], Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), f.opt[a.to]);
    }
}

// A pass of Tab through the add page changes nothing: no control acts on the
// focus alone (the car number stays, and "Save Car Number" stays off).
TEST_F(MainWindowKeys, TabbingThroughTheAddPageChangesNothing)
{
    const QString number = f.cbo[5]->currentText();
    const QString driver = f.cbo[4]->currentText();
    ASSERT_FALSE(f.cmd[6]->isEnabled());
    for (bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "Shift+Tab" : "Tab");
        f.drv[0]->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 40; ++i) {
            QWidget* at = QApplication::focusWidget();
            ASSERT_NE(at, nullptr);
            QTest::keyClick(at, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                            backwards ? Qt::ShiftModifier : Qt::NoModifier);
        }
        EXPECT_FALSE(f.cmd[6]->isEnabled());
        EXPECT_EQ(f.cbo[5]->currentText(), number);
        EXPECT_EQ(f.cbo[4]->currentText(), driver);
    }
}

// The help buttons take the focus and open help with Space or Enter, and F1
// opens it from anywhere in the window: each opening starts with the
// connection notice, then a help window.
TEST_F(MainWindowKeys, HelpOpensFromTheHelpButtonsAndF1)
{
    const struct
    {
        const char* how;
        std::function<void()> press;
    } ways[] = {
        {"Space on the add page's help", [&] {
             f.pic[1]->setFocus(Qt::TabFocusReason);
             QTest::keyClick(f.pic[1], Qt::Key_Space);
         }},
        {"Enter on the add page's help", [&] {
             f.pic[1]->setFocus(Qt::TabFocusReason);
             QTest::keyClick(f.pic[1], Qt::Key_Return);
         }},
        {"F1 in the driver list", [&] {
             f.cbo[4]->setFocus(Qt::TabFocusReason);
             QTest::keyClick(f.cbo[4], Qt::Key_F1);
         }},
        {"Space on the remove page's help", [&] {
             f.removeMode().EnterRemoveMode();
             f.pic[0]->setFocus(Qt::TabFocusReason);
             QTest::keyClick(f.pic[0], Qt::Key_Space);
         }},
    };
    // Nothing listens there: the help windows open without going out to the internet.
    const QString site = strSiteURL;
    strSiteURL = QStringLiteral("http://127.0.0.1:9/zarvo");
    ModalRecorder rec;
    int opened = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        way.press();
        ++opened;
        EXPECT_EQ(int(BrowserWindows().size()), opened);
    }
    // Nothing was reached, so nothing says a connection was made.
    QTest::qWait(200);
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join(QLatin1Char('|')).toStdString();
    for (frmBrowser* browser : BrowserWindows())
        browser->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    strSiteURL = site;
}

// The help button shows that it has the focus, and only then.
TEST_F(MainWindowKeys, HelpButtonShowsAFocusMark)
{
    f.cbo[5]->setFocus(Qt::TabFocusReason);
    const QImage without = f.pic[1]->grab().toImage();
    f.pic[1]->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), f.pic[1]);
    const QImage with = f.pic[1]->grab().toImage();
    EXPECT_NE(with, without);
    f.cbo[5]->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f.pic[1]->grab().toImage(), without);
}

// The names a player hears: labels that stand for a control name it as its
// buddy, combo boxes are named and not read as their values, picture buttons
// are push buttons.
TEST_F(MainWindowKeys, ControlsCarryTheirLabelsAndMeaningsAsNames)
{
    const struct
    {
        QWidget* control;
        const char* name;
        QAccessible::Role role;
    } cases[] = {
        {f.cbo[5], "Car Number", QAccessible::ComboBox},
        {f.cbo[4], "Driver", QAccessible::ComboBox},
        {f.cbo[3], "Team", QAccessible::ComboBox},
        {f.cbo[2], "Files", QAccessible::ComboBox},
        {f.txt[1], "Files Description", QAccessible::EditableText},
        {f.txt[0], "New Name for Current Car Folder", QAccessible::EditableText},
        {f.dir[2], "Destination for Current GPL Car Folder", QAccessible::List},
        {f.pic[0], "Help", QAccessible::Button},
        {f.pic[1], "Help", QAccessible::Button},
        {f.cmd[6], "Save Car Number", QAccessible::Button},
    };
    for (const auto& c : cases) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c.control);
        ASSERT_NE(iface, nullptr) << c.name;
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromLatin1(c.name));
        EXPECT_EQ(iface->role(), c.role) << c.name;
    }
    // The car number is its value, not its name.
    f.cbo[5]->setCurrentIndex(11);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(f.cbo[5])->text(QAccessible::Value), QStringLiteral("12"));
    EXPECT_EQ(f.lbl[12]->buddy(), f.cbo[5]);
}

} // namespace

namespace {
// The main window keeps one size: it asks the desktop for no maximise button,
// and keeps its title, minimise and close buttons.
TEST(MainWindowFrame, AsksForNoMaximiseButton)
{
    MainWindowHarness harness;
    const Qt::WindowFlags flags = harness.load().windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(harness.form->isWindow());
}
}
