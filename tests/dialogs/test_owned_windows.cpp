// SPDX-License-Identifier: GPL-3.0-or-later
// Windows belong to the window they were opened from: the desktop is told so
// (the transient parent), which keeps them above it and, on desktops where a
// program cannot place its windows, lets the desktop place them there.
#include "dialogs/Dialogs.h"
#include "widgets/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct Seen
{
    QPointer<QWindow> transientParent;
};

// Shows the dialog modally as the program does, and once it is up types the
// key to whichever control has the keyboard.
Modal::Responder TypeWhenShown(Qt::Key key, Seen& seen)
{
    return [key, &seen](QDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&dialog, key, &seen] {
            if (!QTest::qWaitForWindowActive(&dialog))
                ADD_FAILURE() << "the dialog never became the active window";
            seen.transientParent = dialog.windowHandle() ? dialog.windowHandle()->transientParent() : nullptr;
            QWidget* keyboard = QApplication::focusWidget();
            QTest::keyClick(keyboard ? keyboard : &dialog, key);
            if (dialog.isVisible()) { // the key did not answer: end the test's wait
                ADD_FAILURE() << "the key left the dialog open";
                dialog.reject();
            }
        });
        return dialog.exec();
    };
}

TEST(OwnedWindows, MessageAndQuestionBelongToTheMainWindowAndAnswerKeys)
{
    QWidget main;
    main.setWindowTitle(QStringLiteral("main"));
    main.resize(600, 400);
    Modal::setMainWindow(&main);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QApplication::setActiveWindow(&main);

    const struct
    {
        const char* what;
        Qt::Key key;
        std::function<bool()> open; // the answer, for a question
        bool answer;
    } cases[] = {
        {"message, Enter", Qt::Key_Return, [] { ShowMessage(QStringLiteral("The new car has been added.")); return true; }, true},
        {"message, Escape", Qt::Key_Escape, [] { ShowMessage(QStringLiteral("The new car has been added.")); return true; }, true},
        {"question, Enter", Qt::Key_Return, [] { return AskYesNo(QStringLiteral("Exit?")); }, true},
        {"question, Escape", Qt::Key_Escape, [] { return AskYesNo(QStringLiteral("Exit?")); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Seen seen;
        Modal::ScopedResponder responder(TypeWhenShown(c.key, seen));
        EXPECT_EQ(c.open(), c.answer);
        EXPECT_EQ(seen.transientParent.data(), main.windowHandle());
        // The main window shows again once the dialog is answered.
        EXPECT_TRUE(main.isVisible());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
    }
    Modal::setMainWindow(nullptr);
}

}

// A click on the main window while a dialog is open does not leave the
// program looking frozen: the dialog comes back to the front with the
// keyboard, and Escape answers it.
TEST(OwnedWindows, ActivatingTheMainWindowBringsTheModalDialogBack)
{
    QWidget main;
    main.setWindowTitle(QStringLiteral("main"));
    main.resize(600, 400);
    Modal::setMainWindow(&main);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    bool backInFront = false;
    Modal::ScopedResponder responder([&](QDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&] {
            if (!QTest::qWaitForWindowActive(&dialog)) {
                ADD_FAILURE() << "the dialog never became the active window";
                dialog.reject();
                return;
            }
            main.activateWindow(); // the player clicks the main window
            backInFront = QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }, 2000);
            QWidget* keyboard = QApplication::focusWidget();
            QTest::keyClick(keyboard ? keyboard : &dialog, Qt::Key_Escape);
            if (dialog.isVisible()) {
                ADD_FAILURE() << "Escape left the dialog open";
                dialog.reject();
            }
        });
        return dialog.exec();
    });
    EXPECT_FALSE(AskYesNo(QStringLiteral("Exit?")));
    EXPECT_TRUE(backInFront);
    Modal::setMainWindow(nullptr);
}

// A dialog opened from a dialog belongs to that dialog, not to the main window.
TEST(OwnedWindows, ADialogOpenedFromADialogBelongsToIt)
{
    QWidget main;
    main.resize(600, 400);
    Modal::setMainWindow(&main);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QApplication::setActiveWindow(&main);

    QWindow* firstWindow = nullptr;
    bool firstOwnedByMain = false, secondOwnedByFirst = false, secondShown = false;
    int depth = 0;
    Modal::ScopedResponder responder([&](QDialog& dialog) {
        if (++depth == 1) {
            QTimer::singleShot(0, &dialog, [&] {
                firstWindow = dialog.windowHandle();
                firstOwnedByMain = firstWindow && firstWindow->transientParent() == main.windowHandle();
                ShowMessage(QStringLiteral("The new car has been added.")); // from inside the question
                dialog.reject();
            });
        } else {
            QTimer::singleShot(0, &dialog, [&] {
                secondShown = true;
                secondOwnedByFirst = dialog.windowHandle() && firstWindow
                                     && dialog.windowHandle()->transientParent() == firstWindow;
                dialog.accept();
            });
        }
        return dialog.exec();
    });
    AskYesNo(QStringLiteral("Exit?"));
    EXPECT_TRUE(firstOwnedByMain);
    EXPECT_TRUE(secondShown);
    EXPECT_TRUE(secondOwnedByFirst);
    Modal::setMainWindow(nullptr);
}
