// SPDX-License-Identifier: GPL-3.0-or-later
// Typhra through a screen reader and the keyboard: each size box is named by
// its field's label (its buddy), not read as its value, and Tab goes through
// the window in reading order.
#include "SyntheticGpl.h"
#include "Typhra.h"
#include "MessageBox.h"
#include "support/AccessibleWalk.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

TEST(TyphraAccessibility, SizeBoxesAreNamedByTheirFieldsAndTabReadsTheWindowInOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    synthetic::writeFile(dir.path(), synthetic::gplContent(GplRelease::V1202));
    const MessageHandler previous = setMessageHandler([](QWidget*, const MessageRecord&) {});
    Typhra window(dir.path());
    window.Form_Load();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const struct
    {
        QComboBox* box;
        QLabel* label;
    } fields[] = {
        {window.Chat2, window.ChatLabel},         {window.Fps2, window.FpsLabel},
        {window.OilPress2, window.OilPressLabel}, {window.OilTemp2, window.OilTempLabel},
        {window.Fuel2, window.FuelLabel},         {window.Rpm2, window.RpmLabel},
        {window.Gear2, window.GearLabel},         {window.Speed2, window.SpeedLabel},
    };
    for (const auto& field : fields) {
        SCOPED_TRACE(field.label->text().toStdString());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field.box);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(field.label->buddy(), field.box);
        EXPECT_EQ(iface->text(QAccessible::Name), field.label->text());
        EXPECT_EQ(iface->role(), QAccessible::ComboBox);
        EXPECT_FALSE(field.box->currentText().isEmpty());
        EXPECT_EQ(iface->text(QAccessible::Value), field.box->currentText());
    }

    const std::vector<QWidget*> order{window.Valeursdefaut, window.Chat2,  window.Fps2,
                                      window.OilPress2,     window.OilTemp2, window.Fuel2,
                                      window.Rpm2,          window.Gear2,  window.Speed2,
                                      window.Appliquer};
    window.Valeursdefaut->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> visited{QApplication::focusWidget()};
    for (size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(visited, order);
    setMessageHandler(previous);
}

// Typhra's messages as a screen reader finds them: named by their caption,
// carrying their text as the description, the OK button a named push button;
// the window walked like every other. The start's message has no owner, the
// one after Apply belongs to the window.
TEST(TyphraAccessibility, MessagesAreNamedAndCarryTheirText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    synthetic::writeFile(dir.path(), synthetic::gplContent(GplRelease::V1202));

    struct Seen
    {
        QString name, description;
        QStringList faults;
        QStringList buttons;
        bool shown = false;
    };
    // Reads the message box once it is up, then presses OK.
    const auto readWhenShown = [](Seen& seen) {
        QTimer::singleShot(0, [&seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no message box";
                return;
            }
            seen.shown = true;
            QAccessibleInterface* window = QAccessible::queryAccessibleInterface(box);
            seen.name = window->text(QAccessible::Name);
            seen.description = window->text(QAccessible::Description);
            seen.faults = AccessibilityFaultsOf(box, nullptr);
            for (QAbstractButton* button : box->buttons()) {
                QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
                seen.buttons << iface->text(QAccessible::Name)
                                    + (iface->role() == QAccessible::Button ? QString() : QStringLiteral(" (no button)"));
            }
            box->button(QMessageBox::Ok)->click();
        });
    };

    Seen start;
    readWhenShown(start);
    Typhra window(dir.path());
    window.Form_Load();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Seen apply;
    readWhenShown(apply);
    window.Appliquer->click();

    const struct
    {
        const char* what;
        const Seen& seen;
        const char* name;
        const char* text;
    } cases[] = {
        {"start", start, "Message", "Version GPL 1.2.0.2 détectée"},
        {"apply", apply, "Message", "Les modifications ont étés prises en compte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.seen.shown);
        EXPECT_EQ(c.seen.name, QString::fromUtf8(c.name));
        EXPECT_EQ(c.seen.description.trimmed(), QString::fromUtf8(c.text));
        EXPECT_TRUE(c.seen.faults.isEmpty()) << c.seen.faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(c.seen.buttons, QStringList{QStringLiteral("OK")});
    }
    const QStringList faults = AccessibilityFaultsOf(&window, nullptr);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
