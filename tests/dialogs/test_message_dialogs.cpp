// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowPrompts.h"
#include "carfolder/CarFolderSwitch.h"
#include "dialogs/Background.h"
#include "dialogs/Dialogs.h"
#include "dialogs/frmMsgBox.h"
#include "dialogs/frmYesNo.h"
#include "widgets/BusyPointer.h"
#include "platform/Twips.h"
#include "resources/StringTable.h"
#include "DialogTestSupport.h"
#include "ModalRecorder.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

TEST(MessageWindowLayout, FollowsTheWindowSize)
{
    const struct
    {
        int width, height;
        QRect text;
        QPoint button;
    } cases[] = {{7000, 2000, {240, 240, 6445, 1145}, {5830, 1565}},
                 {3930, 1755, {240, 240, 3375, 900}, {2760, 1320}},
                 {3600, 1785, {240, 240, 3045, 930}, {2430, 1350}}};
    for (const auto& c : cases) {
        frmMsgBox box;
        box.Move(box.Left(), box.Top(), c.width, c.height);
        SCOPED_TRACE(c.width);
        EXPECT_EQ(Twips::geometry(box.lbl[0]), c.text);
        EXPECT_EQ(Twips::geometry(box.img[0]), QRect(c.button, QSize(945, 225)));
        EXPECT_EQ(Twips::geometry(box.shp), QRect(0, 0, c.width, c.height));
        EXPECT_EQ(BackgroundPicture(&box).size(), box.size());
    }
}

TEST(MessageWindow, ShowsTrimmedMessageSetAfterResizing)
{
    ModalRecorder recorder([](QDialog& dialog) {
        auto& box = dynamic_cast<frmMsgBox&>(dialog);
        EXPECT_EQ(Twips::width(&box), 7500);
        EXPECT_EQ(Twips::height(&box), 2200);
        return ActIn(dialog, [&] { Click(box.img[0]); });
    });
    ShowMessage(QStringLiteral("   The new car  has been added.  "), 7500, 2200);
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_EQ(recorder.shown[0].className, QStringLiteral("frmMsgBox"));
    EXPECT_EQ(recorder.shown[0].text, QStringLiteral("The new car  has been added."));
}

TEST(MessageWindow, GreenButtonAndKeysCloseIt)
{
    const std::function<void(frmMsgBox&)> answers[] = {
        [](frmMsgBox& box) { Click(box.img[0]); },
        [](frmMsgBox& box) { QTest::keyClick(&box, Qt::Key_Return); },
        [](frmMsgBox& box) { QTest::keyClick(&box, Qt::Key_Escape); },
    };
    for (const auto& answer : answers) {
        bool closed = false;
        Modal::ScopedResponder responder([&](QDialog& dialog) {
            auto& box = dynamic_cast<frmMsgBox&>(dialog);
            EXPECT_EQ(box.img[0]->cursor().shape(), Qt::BitmapCursor); // the hand
            return ActIn(dialog, [&] {
                answer(box);
                closed = !box.isVisible();
            });
        });
        ShowMessage(QStringLiteral("Done."));
        EXPECT_TRUE(closed);
    }
}

struct QuestionCase
{
    int myWidth, myHeight;
    QSize window;
    int yesLeft, noLeft, top;
};

TEST(QuestionWindowLayout, SizeRequestsAndButtons)
{
    const QuestionCase cases[] = {
        {0, 0, {3930, 1410}, 1680, 2760, 975},
        {3930, 1155, {3930, 1410}, 1680, 2760, 975},  // not above the limits
        {4100, 0, {4100, 1410}, 1850, 2930, 975},     // 170 wider, both buttons 170 right
        {0, 1156, {3930, 1156}, 1680, 2760, 721},     // lower than the design height
        {4100, 2000, {4100, 2000}, 1850, 2930, 1565},
    };
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.myWidth << " x " << c.myHeight);
        frmYesNo question;
        question.setMyWidth(qint16(c.myWidth));
        question.setMyHeight(qint16(c.myHeight));
        question.Load();
        EXPECT_EQ(QSize(Twips::width(&question), Twips::height(&question)), c.window);
        EXPECT_EQ(Twips::geometry(question.img[0]), QRect(c.yesLeft, c.top, 945, 225));
        EXPECT_EQ(Twips::geometry(question.img[1]), QRect(c.noLeft, c.top, 945, 225));
        EXPECT_EQ(Twips::geometry(question.lbl[0]),
                  QRect(240, 240, c.window.width() - 510, c.window.height() - 855));
        EXPECT_EQ(Twips::geometry(question.shp), QRect(QPoint(0, 0), c.window));
    }
}

TEST(QuestionWindow, AnswerIsYesOnlyForTheGreenButton)
{
    const struct
    {
        const char* how;
        std::function<void(frmYesNo&)> act;
        bool yes;
    } cases[] = {
        {"green", [](frmYesNo& q) { Click(q.img[0]); }, true},
        {"red", [](frmYesNo& q) { Click(q.img[1]); }, false},
        {"enter", [](frmYesNo& q) { QTest::keyClick(&q, Qt::Key_Return); }, true},
        {"escape", [](frmYesNo& q) { QTest::keyClick(&q, Qt::Key_Escape); }, false},
        {"close", [](frmYesNo& q) { q.close(); }, false},
        {"green then close", [](frmYesNo& q) { Click(q.img[0]); q.show(); q.close(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        bool hidden = false;
        ModalRecorder recorder([&](QDialog& dialog) {
            auto& question = dynamic_cast<frmYesNo&>(dialog);
            return ActIn(dialog, [&] {
                c.act(question);
                hidden = !question.isVisible();
            });
        });
        EXPECT_EQ(AskYesNo(LoadResString(129), 4100, 0, LoadResString(127), LoadResString(128)), c.yes);
        EXPECT_TRUE(hidden);
        ASSERT_EQ(recorder.shown.size(), 1);
        EXPECT_EQ(recorder.shown[0].text, QStringLiteral("Do you wish to exit this program?"));
    }
}

TEST(QuestionWindow, TooltipsAsGivenOrNone)
{
    QStringList seen;
    Modal::ScopedResponder responder([&](QDialog& dialog) {
        auto& question = dynamic_cast<frmYesNo&>(dialog);
        seen << question.img[0]->toolTip() << question.img[1]->toolTip();
        return int(QDialog::Rejected);
    });
    AskYesNo(QStringLiteral("Exit?"), 0, 0, LoadResString(127), LoadResString(128));
    AskYesNo(QStringLiteral("Switch?"));
    EXPECT_EQ(seen, QStringList({QStringLiteral(" Click to Exit Program "),
                                 QStringLiteral(" Click to Return to Program "), QString(), QString()}));
}

TEST(QuestionWindow, NormalPointerWhileOpenBusyAgainAfter)
{
    for (const bool busyBefore : {true, false}) {
        BusyPointer::set(busyBefore);
        bool busyWhileOpen = true;
        Modal::ScopedResponder responder([&](QDialog& dialog) {
            busyWhileOpen = BusyPointer::isBusy();
            return ActIn(dialog, [&] { Click(dynamic_cast<frmYesNo&>(dialog).img[1]); });
        });
        AskYesNo(QStringLiteral("Remove?"));
        EXPECT_FALSE(busyWhileOpen);
        EXPECT_EQ(BusyPointer::isBusy(), busyBefore);
        BusyPointer::set(false);
    }
}

// The program's prompts show a message with the normal pointer, and a busy
// pointer comes back after it.
TEST(WindowPrompts, MessageShowsTheNormalPointerBusyAgainAfter)
{
    for (const bool busyBefore : {true, false}) {
        BusyPointer::set(busyBefore);
        bool busyWhileOpen = true;
        ModalRecorder recorder([&](QDialog&) {
            busyWhileOpen = BusyPointer::isBusy();
            return int(QDialog::Accepted);
        });
        WindowPrompts().Message(QStringLiteral("The new accessory files have been added."));
        ASSERT_EQ(recorder.shown.size(), 1);
        EXPECT_EQ(recorder.shown[0].className, QStringLiteral("frmMsgBox"));
        EXPECT_FALSE(busyWhileOpen);
        EXPECT_EQ(BusyPointer::isBusy(), busyBefore);
        BusyPointer::set(false);
    }
}

TEST(QuestionWindow, PlatformCloseRestoresBusyPointerAtOnce)
{
    BusyPointer::set(true);
    {
        frmYesNo question;
        question.Load();
        EXPECT_FALSE(BusyPointer::isBusy());
        question.show();
        question.close();
        EXPECT_TRUE(BusyPointer::isBusy());
        BusyPointer::set(false);
    }
    // Released after the close: unloaded only once, so the pointer stays as it is now.
    EXPECT_FALSE(BusyPointer::isBusy());
}

// Keys as a person types them: each goes to the control that has the focus.
void Type(QDialog& dialog, const QList<Qt::Key>& keys)
{
    for (const Qt::Key key : keys)
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, key);
}

TEST(QuestionWindow, KeysMoveBetweenAndPressTheButtons)
{
    const struct
    {
        const char* what;
        YesAnswer yes;
        QList<Qt::Key> keys;
        bool answer;
    } cases[] = {
        {"Enter", YesAnswer::Keeps, {Qt::Key_Return}, true},
        {"keypad Enter", YesAnswer::Keeps, {Qt::Key_Enter}, true},
        {"Space", YesAnswer::Keeps, {Qt::Key_Space}, true},
        {"Tab, Enter", YesAnswer::Keeps, {Qt::Key_Tab, Qt::Key_Return}, false},
        {"Right, Space", YesAnswer::Keeps, {Qt::Key_Right, Qt::Key_Space}, false},
        {"Down, Up, Enter", YesAnswer::Keeps, {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return}, true},
        {"Escape", YesAnswer::Keeps, {Qt::Key_Escape}, false},
        {"deleting: Enter", YesAnswer::Deletes, {Qt::Key_Return}, false},
        {"deleting: Space", YesAnswer::Deletes, {Qt::Key_Space}, false},
        {"deleting: Tab, Enter", YesAnswer::Deletes, {Qt::Key_Tab, Qt::Key_Return}, true},
        {"deleting: Left, Enter", YesAnswer::Deletes, {Qt::Key_Left, Qt::Key_Return}, true},
        {"deleting: Tab, Escape", YesAnswer::Deletes, {Qt::Key_Tab, Qt::Key_Escape}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModalRecorder recorder([&](QDialog& dialog) {
            return ActIn(dialog, [&] { Type(dialog, c.keys); });
        });
        EXPECT_EQ(AskYesNo(QStringLiteral("Delete it?"), 0, 0, QString(), QString(), c.yes), c.answer);
    }
}

TEST(QuestionWindow, FocusedButtonCarriesAVisibleMark)
{
    for (const YesAnswer yes : {YesAnswer::Keeps, YesAnswer::Deletes}) {
        const int first = yes == YesAnswer::Deletes ? 1 : 0;
        ModalRecorder recorder([&](QDialog& dialog) {
            auto& question = dynamic_cast<frmYesNo&>(dialog);
            return ActIn(dialog, [&] {
                EXPECT_EQ(question.focusWidget(), question.img[first]);
                const QImage focused = question.img[first]->grab().toImage();
                const QImage otherUnfocused = question.img[1 - first]->grab().toImage();
                Type(question, {Qt::Key_Tab});
                EXPECT_EQ(question.focusWidget(), question.img[1 - first]);
                EXPECT_NE(question.img[first]->grab().toImage(), focused) << "the mark did not go";
                EXPECT_NE(question.img[1 - first]->grab().toImage(), otherUnfocused) << "no mark came";
                Type(question, {Qt::Key_Escape});
            });
        });
        AskYesNo(QStringLiteral("Remove?"), 0, 0, QString(), QString(), yes);
    }
}

// The car's removal question: its files are not backed up, so Enter is No.
TEST(QuestionWindow, CarRemovalQuestionAnswersNoOnEnter)
{
    const struct
    {
        bool deleting;
        QList<Qt::Key> keys;
        bool answer;
    } cases[] = {
        {true, {Qt::Key_Return}, false},
        {true, {Qt::Key_Tab, Qt::Key_Return}, true},
        {false, {Qt::Key_Return}, true},
    };
    for (const auto& c : cases) {
        ModalRecorder recorder([&](QDialog& dialog) { return ActIn(dialog, [&] { Type(dialog, c.keys); }); });
        WindowPrompts prompts;
        const QString question = LoadResString(113);
        EXPECT_EQ(prompts.Ask({question, 4300, 1700, c.deleting ? YesAnswer::Deletes : YesAnswer::Keeps}), c.answer);
        ASSERT_EQ(recorder.shown.size(), 1);
        EXPECT_EQ(recorder.shown[0].text, QStringLiteral("Are you sure you want to remove this car?"));
    }
}

// Whether every line of the label fits its width and all lines its height,
// measured with the label's own font.
void ExpectAllTextVisible(const MessageLabel* label, const QString& text)
{
    const QFontMetrics metrics(label->font());
    const QStringList lines = label->lines();
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines) {
        QString ink = line;
        while (!ink.isEmpty() && ink.back().isSpace())
            ink.chop(1);
        EXPECT_LE(metrics.horizontalAdvance(ink), label->textWidth()) << ink.toStdString();
    }
    EXPECT_LE(int(lines.size()) * metrics.height(), label->height());
    EXPECT_TRUE(label->scrollBar()->isHidden());
    // Nothing lost: the lines hold the whole text, line ends aside.
    QString joined = lines.join(QString());
    QString expected = text;
    expected.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    EXPECT_EQ(joined, expected);
}

TEST(MessageWindows, ShowAllTheirTextBreakingPathsAtSeparators)
{
    const QString path = QStringLiteral("C:\\carsets_archive_folder\\historic_1967_season_sets\\old_versions_kept\\prev67");
    const QString overwrite = CarFolderSwitch::OverwriteQuestion(path);
    const QString refusal = QStringLiteral("The selected new folder lies inside the folder ") + path
        + QStringLiteral(", which would be overwritten - Please choose another name or destination.");
    const struct
    {
        const char* what;
        bool question;
        QString text;
        int width, height;
    } cases[] = {
        {"overwrite question", true, overwrite, 5300, 3200},
        {"refusal in a three-line window", false, refusal, 5300, 1800},
        {"path in the smallest message window", false, path, 0, 0},
        {"path in the smallest question", true, path + QStringLiteral("?"), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModalRecorder recorder([&](QDialog& dialog) {
            return ActIn(dialog, [&] {
                if (auto* question = qobject_cast<frmYesNo*>(&dialog)) {
                    ExpectAllTextVisible(question->lbl[0], c.text);
                    // The buttons stay below the text.
                    EXPECT_GE(question->img[0]->y(), question->lbl[0]->geometry().bottom());
                } else {
                    auto& box = dynamic_cast<frmMsgBox&>(dialog);
                    ExpectAllTextVisible(box.lbl[0], c.text);
                    EXPECT_GE(box.img[0]->y(), box.lbl[0]->geometry().bottom());
                }
                Type(dialog, {Qt::Key_Escape});
            });
        });
        if (c.question)
            AskYesNo(c.text, c.width, c.height);
        else
            ShowMessage(c.text, c.width, c.height);
        ASSERT_EQ(recorder.shown.size(), 1);
    }
    // The path breaks after its separators, not inside its names.
    frmMsgBox box;
    box.Move(box.Left(), box.Top(), 3930, 1755);
    box.setMessage(path);
    box.show();
    const QStringList lines = box.lbl[0]->lines();
    ASSERT_GT(lines.size(), 1);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(lines[i].endsWith(QLatin1Char('\\'))) << lines[i].toStdString();
    box.hide();
}

TEST(MessageWindows, TextTallerThanTheScreenScrolls)
{
    QStringList many;
    for (int i = 1; i <= 200; ++i)
        many << QStringLiteral("Line %1 of a very long report").arg(i);
    const QString text = many.join(QStringLiteral("\r\n"));
    ModalRecorder recorder([&](QDialog& dialog) {
        return ActIn(dialog, [&] {
            auto& box = dynamic_cast<frmMsgBox&>(dialog);
            const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
            EXPECT_EQ(box.height(), screen.height());
            EXPECT_TRUE(screen.contains(box.geometry()));
            const MessageLabel* label = box.lbl[0];
            ASSERT_FALSE(label->scrollBar()->isHidden());
            // Scrolled to the end, the last line is inside the label.
            EXPECT_EQ(label->scrollBar()->maximum() + label->height(), label->textHeightFor(label->textWidth()));
            EXPECT_EQ(label->lines().size(), 200);
            Click(box.img[0]);
        });
    });
    ShowMessage(text, 4000, 2000);
    ASSERT_EQ(recorder.shown.size(), 1);
}

}
