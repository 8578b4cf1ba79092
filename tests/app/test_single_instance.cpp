// SPDX-License-Identifier: GPL-3.0-or-later
// One Velmora per user, and a program that ends with its main window.
#include "MainWindowHarness.h"
#include "ModalRecorder.h"
#include "app/Globals.h"
#include "app/Startup.h"
#include "dialogs/Dialogs.h"
#include "finder/frmBrowser.h"
#include "platform/InstanceLock.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(SingleInstance, ASecondStartSaysVelmoraIsRunningAndEnds)
{
    QTemporaryDir runtime;
    InstanceLock first(runtime.path());
    {
        ModalRecorder none;
        ASSERT_TRUE(ClaimSingleInstance(first));
        EXPECT_TRUE(none.shown.isEmpty());
    }
    InstanceLock second(runtime.path());
    ModalRecorder messages;
    EXPECT_FALSE(ClaimSingleInstance(second));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].className, QStringLiteral("frmMsgBox"));
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Velmora is already running."));
}

TEST(SingleInstance, ALockLeftByACrashedVelmoraIsTakenOver)
{
    QTemporaryDir runtime;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstanceLock crashed(runtime.path());
        const bool locked = crashed.tryLock();
        if (locked)
            ::kill(::getpid(), SIGKILL); // dies holding the lock
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child could not take the lock";
    ASSERT_TRUE(QFileInfo::exists(runtime.filePath(QStringLiteral("velmora.lock"))));

    InstanceLock next(runtime.path());
    ModalRecorder none;
    EXPECT_TRUE(ClaimSingleInstance(next));
    EXPECT_TRUE(none.shown.isEmpty());
}

// With a help window open, closing the main window ends the event loop.
TEST(ProgramEnd, ClosingTheMainWindowClosesItsHelpWindowsAndEndsTheProgram)
{
    MainWindowHarness h;
    frmVLM& f = h.load();
    f.show();
    ShowBrowser(QStringLiteral("about:blank"), 0, 0, 6000, 4000, false);
    QList<frmBrowser*> browsers;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<frmBrowser*>(w); b && b->isVisible())
            browsers.append(b);
    ASSERT_EQ(browsers.size(), 1);

    ModalRecorder yes([](QDialog& d) { return AnswerYesNo(d, true); });
    bool timedOut = false;
    QTimer::singleShot(0, &f, [&] { f.close(); });
    QTimer::singleShot(10000, qApp, [&] {
        timedOut = true;
        QApplication::exit(1);
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(f.isVisible());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmBrowser*>(w) && w->isVisible());
}

} // namespace
