// SPDX-License-Identifier: GPL-3.0-or-later
// The runner of long car-folder steps: the program keeps handling events while
// a step works, a long step shows the progress window, and failures come back.
#include "carfolder/frmCarFolderProgress.h"
#include "platform/VbError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

frmCarFolderProgress* visibleProgressWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<frmCarFolderProgress*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

// Watches from this thread, the one the runner must keep alive.
struct Watcher
{
    int ticks = 0;
    QStringList countTexts;
    int maxPaints = 0;
    bool modal = false;
    QTimer timer;

    Watcher()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            ++ticks;
            if (frmCarFolderProgress* p = visibleProgressWindow()) {
                if (countTexts.isEmpty() || countTexts.last() != p->lbl[1]->text())
                    countTexts.append(p->lbl[1]->text());
                maxPaints = std::max(maxPaints, p->Paints());
                modal = p->isModal() || p->windowModality() == Qt::ApplicationModal;
            }
        });
        timer.start();
    }
};

// A step that reports a file every 50 ms, for about 0.6 s.
void slowStep(const FileSystem::Progress& progress)
{
    for (int i = 1; i <= 12; ++i) {
        QThread::msleep(50);
        progress(i, qint64(i) * 1024 * 1024);
    }
}

TEST(CarFolderStepRunnerTest, LongStepShowsFilesAndBytesAndKeepsTheProgramAlive)
{
    Watcher watch;
    CarFolderStepRunner(100).Run(QStringLiteral("Copying the new car folder"), slowStep);
    EXPECT_GE(watch.ticks, 10) << "events went on while the step worked";
    ASSERT_GE(watch.countTexts.size(), 2) << "the counts changed on screen";
    const QRegularExpression counts(QStringLiteral("^(\\d+) files?, \\1\\.0 MB done  \\(\\d+ s\\)$"));
    for (const QString& text : watch.countTexts)
        EXPECT_TRUE(counts.match(text).hasMatch()) << text.toStdString();
    EXPECT_GE(watch.maxPaints, 2) << "the window painted itself more than once";
    EXPECT_TRUE(watch.modal);
    EXPECT_EQ(visibleProgressWindow(), nullptr) << "gone when the step is done";
}

// A step that may be stopped: the window shows the red button; it and Escape
// set the stop request, which the step sees and ends on. Without a request
// the window has no button.
TEST(CarFolderStepRunnerTest, AStoppableStepEndsOnTheRedButtonOrEscape)
{
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Escape" : "red button");
        StopRequest stop;
        bool buttonShown = false;
        QTimer press;
        press.setInterval(20);
        QObject::connect(&press, &QTimer::timeout, [&] {
            frmCarFolderProgress* p = visibleProgressWindow();
            if (!p || stop.requested())
                return;
            buttonShown = p->img[0]->isVisible();
            if (byKey)
                QTest::keyClick(p, Qt::Key_Escape);
            else
                QTest::mouseClick(p->img[0], Qt::LeftButton);
        });
        press.start();
        QElapsedTimer clock;
        clock.start();
        bool sawStop = false;
        CarFolderStepRunner(100).Run(QStringLiteral("Unpacking"), [&](const FileSystem::Progress& progress) {
            for (int i = 0; i < 500 && !sawStop; ++i) {
                QThread::msleep(20);
                progress(i, 0);
                sawStop = stop.requested();
            }
        }, &stop);
        EXPECT_TRUE(buttonShown);
        EXPECT_TRUE(sawStop);
        EXPECT_LT(clock.elapsed(), 5000) << "the step ended on the request, not at its end";
        EXPECT_EQ(visibleProgressWindow(), nullptr);
    }

    bool buttonShown = true;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (frmCarFolderProgress* p = visibleProgressWindow())
            buttonShown = p->img[0]->isVisible();
    });
    look.start();
    CarFolderStepRunner(100).Run(QStringLiteral("Copying"), slowStep);
    EXPECT_FALSE(buttonShown);
}

TEST(CarFolderStepRunnerTest, ShortStepShowsNoWindow)
{
    Watcher watch;
    bool ran = false;
    CarFolderStepRunner(1000).Run(QStringLiteral("Moving"), [&](const FileSystem::Progress& progress) {
        progress(1, 10);
        ran = true;
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(watch.countTexts.isEmpty());
}

TEST(CarFolderStepRunnerTest, FailureOfTheStepComesBack)
{
    try {
        CarFolderStepRunner(1000).Run(QStringLiteral("Copying"), [](const FileSystem::Progress&) {
            throw VbError(VbErr::DiskFull);
        });
        FAIL() << "no failure came back";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), VbErr::DiskFull);
    }
}

TEST(CarFolderStepRunnerTest, CountsReadAsFilesAndMegabytes)
{
    EXPECT_EQ(ProgressCountsText(1, 0), QStringLiteral("1 file, 0.0 MB done"));
    EXPECT_EQ(ProgressCountsText(2500, 314572800), QStringLiteral("2500 files, 300.0 MB done"));
}

} // namespace
