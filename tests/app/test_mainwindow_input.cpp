// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard and mouse behaviour of the main window's combo and text boxes,
// driven by real key and mouse events.
#include "MainWindowHarness.h"
#include "widgets/ComboInput.h"
#include "widgets/ImageControl.h"
#include "app/frmVLM.h"
#include "platform/Twips.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <functional>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

class MainWindowInput : public ::testing::Test
{
protected:
    MainWindowHarness h;
    frmVLM& f = h.load();
};

TEST_F(MainWindowInput, TypeAheadExtendsTheSearchAndEachHitEnablesSave)
{
    ComboBox* number = f.cbo[5];
    number->setText(QStringLiteral("12"));
    number->setSelection(0, 2); // the whole text selected
    QTest::keyClick(number, Qt::Key_7);
    EXPECT_EQ(number->currentText(), QStringLiteral("7"));
    EXPECT_EQ(number->SelStart(), 1);
    EXPECT_EQ(number->SelLength(), 0);
    EXPECT_TRUE(f.cmd[6]->isEnabled());

    QTest::keyClick(number, Qt::Key_3);
    EXPECT_EQ(number->currentText(), QStringLiteral("73"));
    EXPECT_EQ(number->currentIndex(), 72);
}

TEST_F(MainWindowInput, TypeAheadWithoutAMatchKeepsTheBoxAndDropsTheCharacter)
{
    ComboBox* number = f.cbo[5];
    number->setText(QStringLiteral("12"));
    number->setSelection(2, 0);
    QTest::keyClick(number, Qt::Key_3); // "123" is no entry
    EXPECT_EQ(number->currentText(), QStringLiteral("12"));
    EXPECT_FALSE(f.cmd[6]->isEnabled());

    QTest::keyClicks(number, QStringLiteral("x!"));
    EXPECT_EQ(number->currentText(), QStringLiteral("12"));
}

TEST_F(MainWindowInput, TypeAheadInTheDriverListIgnoresCaseAndShowsTheDriver)
{
    ComboBox* drivers = f.cbo[4];
    drivers->setSelection(0, int(drivers->currentText().size()));
    QTest::keyClicks(drivers, QStringLiteral("ji"));
    EXPECT_EQ(drivers->currentText(), QStringLiteral("Jim Clark"));
    EXPECT_EQ(drivers->SelStart(), 2);
    EXPECT_EQ(drivers->SelLength(), 7);
    EXPECT_EQ(f.cbo[5]->currentText(), QStringLiteral("10"));
    EXPECT_EQ(f.img[3]->toolTip(), QStringLiteral(" British "));
}

TEST_F(MainWindowInput, ResetKeysChooseTheFirstEntry)
{
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_F2, Qt::Key_Left}) {
        SCOPED_TRACE(int(key));
        f.cbo[5]->setCurrentIndex(40);
        QTest::keyClick(f.cbo[5], key);
        EXPECT_EQ(f.cbo[5]->currentIndex(), 0);
        EXPECT_EQ(f.cbo[5]->currentText(), QStringLiteral("1"));

        f.cbo[4]->setCurrentIndex(9);
        QTest::keyClick(f.cbo[4], key);
        EXPECT_EQ(f.cbo[4]->currentText(), QStringLiteral("Jack Brabham"));
        EXPECT_EQ(f.cbo[5]->currentText(), QStringLiteral("1")); // his details shown again
    }
    f.cbo[5]->setCurrentIndex(0);
    QTest::keyClick(f.cbo[5], Qt::Key_Down);
    EXPECT_EQ(f.cbo[5]->currentText(), QStringLiteral("2")); // other keys keep their ordinary effect
}

TEST_F(MainWindowInput, NewFolderNameTakesOnlyLettersDigitsAndUnderscore)
{
    const struct
    {
        const char* typed;
        const char* kept;
    } cases[] = {{"car-set.1", "carset1"}, {"my folder", "myfolder"}, {"A_b\\..\\9:", "A_b9"}};
    for (const auto& c : cases) {
        f.txt[0]->clear();
        QTest::keyClicks(f.txt[0], QString::fromLatin1(c.typed));
        EXPECT_EQ(f.txt[0]->toPlainText(), QString::fromLatin1(c.kept)) << c.typed;
    }
    QTest::keyClick(f.txt[0], Qt::Key_Backspace);
    EXPECT_EQ(f.txt[0]->toPlainText(), QStringLiteral("A_b"));
}

// Text that comes in by the paste keys or the middle button is filtered as
// typing is (the box takes no drops and has no menu).
TEST_F(MainWindowInput, NewFolderNameFiltersPastedTextAsTypedText)
{
    struct Case
    {
        const char* what;
        std::function<void(const QString&)> bringIn;
    };
    const QList<Case> ways = {
        {"Shift+Insert", [&](const QString& text) {
             QApplication::clipboard()->setText(text);
             QTest::keyClick(f.txt[0], Qt::Key_Insert, Qt::ShiftModifier);
         }},
        {"Ctrl+V", [&](const QString& text) {
             QApplication::clipboard()->setText(text);
             QTest::keyClick(f.txt[0], Qt::Key_V, Qt::ControlModifier);
         }},
        {"middle button", [&](const QString& text) { // where the platform has a selection (X11)
             QApplication::clipboard()->setText(text, QClipboard::Selection);
             const QRect end = f.txt[0]->cursorRect();
             QTest::mouseClick(f.txt[0]->viewport(), Qt::MiddleButton, {}, end.center() + QPoint(2, 0));
         }},
    };
    const struct
    {
        const char* pasted;
        const char* kept;
    } texts[] = {{" ", ""}, {"my folder", "myfolder"}, {"car-set.1\r\n", "carset1"}, {"..\\x:/y", "xy"}};
    for (const Case& way : ways) {
        if (QLatin1String(way.what) == QLatin1String("middle button") && !QApplication::clipboard()->supportsSelection())
            continue;
        for (const auto& t : texts) {
            SCOPED_TRACE(std::string(way.what) + " " + t.pasted);
            f.txt[0]->setPlainText(QStringLiteral("ab"));
            f.txt[0]->moveCursor(QTextCursor::End);
            way.bringIn(QString::fromLatin1(t.pasted));
            EXPECT_EQ(f.txt[0]->toPlainText(), QStringLiteral("ab") + QString::fromLatin1(t.kept));
        }
    }
}

TEST_F(MainWindowInput, LeavingATextBoxTrimsItsBlanks)
{
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.tabVLM->setCurrentIndex(1);
    f.txt[0]->setFocus();
    f.txt[0]->setPlainText(QStringLiteral("  two words  "));
    f.cmd[0]->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(f.txt[0]->toPlainText(), QStringLiteral("two words"));
}

TEST_F(MainWindowInput, MouseUpInTheDescriptionLeavesNothingSelected)
{
    f.show();
    f.txt[2]->setPlainText(QStringLiteral("A long description of the Lotus 49 package."));
    f.txt[2]->selectAll();
    QTest::mouseClick(f.txt[2]->viewport(), Qt::LeftButton, {}, QPoint(60, 8));
    EXPECT_FALSE(f.txt[2]->textCursor().hasSelection());
    EXPECT_EQ(f.txt[2]->textCursor().position(), 0);
}

QRect twips(QWidget* w)
{
    return Twips::geometry(w);
}

TEST_F(MainWindowInput, DoubleClicksToggleTheEnlargedViews)
{
    f.show();
    EXPECT_EQ(twips(f.lst[0]), QRect(5400, 1410, 3375, 840));

    QTest::mouseDClick(f.txt[2]->viewport(), Qt::LeftButton);
    EXPECT_EQ(twips(f.txt[2]), QRect(0, 420, 8760, 1875));
    EXPECT_EQ(f.txt[2]->toolTip(), LoadResString(110));
    EXPECT_FALSE(f.fra[3]->isVisible());
    EXPECT_FALSE(f.lst[0]->isVisible());
    EXPECT_EQ(twips(f.lst[0]), QRect(5400, 1450, 3375, 840));
    EXPECT_EQ(f.lst[0]->toolTip(), LoadResString(109));

    QTest::mouseDClick(f.txt[2]->viewport(), Qt::LeftButton);
    EXPECT_EQ(twips(f.txt[2]), QRect(5400, 420, 3360, 915));
    EXPECT_EQ(f.txt[2]->toolTip(), LoadResString(109));
    EXPECT_TRUE(f.fra[3]->isVisible());
    EXPECT_TRUE(f.lst[0]->isVisible());

    f.lst[0]->addItems({QStringLiteral("Jim Clark [10]"), QStringLiteral("Mike Spence [11]")});
    QTest::mouseDClick(f.lst[0]->viewport(), Qt::LeftButton, {}, QPoint(20, 6));
    EXPECT_EQ(twips(f.lst[0]), QRect(5400, 480, 3375, 1815));
    EXPECT_EQ(f.lst[0]->toolTip(), LoadResString(110));
    EXPECT_FALSE(f.txt[2]->isVisible());
    EXPECT_TRUE(f.lst[0]->selectedItems().isEmpty());

    QTest::mouseDClick(f.lst[0]->viewport(), Qt::LeftButton, {}, QPoint(20, 6));
    EXPECT_EQ(twips(f.lst[0]), QRect(5400, 1450, 3375, 840));
    EXPECT_TRUE(f.txt[2]->isVisible());
    EXPECT_TRUE(f.lst[0]->selectedItems().isEmpty());
}

TEST_F(MainWindowInput, ReturningToTheFirstPageShowsTheDescriptionAtNormalSize)
{
    f.show();
    QTest::mouseDClick(f.txt[2]->viewport(), Qt::LeftButton);
    ASSERT_EQ(Twips::width(f.txt[2]), 8760);
    f.tabVLM->setCurrentIndex(3);
    f.tabVLM->setCurrentIndex(0);
    EXPECT_EQ(twips(f.txt[2]), QRect(5400, 420, 3360, 915));
    EXPECT_TRUE(f.fra[3]->isVisible());
}

} // namespace
