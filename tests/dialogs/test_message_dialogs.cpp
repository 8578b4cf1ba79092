#include "dialogs/Background.h"
#include "dialogs/Dialogs.h"
#include "dialogs/frmMsgBox.h"
#include "dialogs/frmYesNo.h"
#include "platform/BusyPointer.h"
#include "platform/Twips.h"
#include "resources/StringTable.h"
#include "DialogTestSupport.h"
#include "ModalRecorder.h"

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

}
