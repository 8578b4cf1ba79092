// The runner of long car-folder steps: the program keeps handling events while
// a step works, a long step shows the progress window, and failures come back.
#include "carfolder/frmCarFolderProgress.h"
#include "platform/VbError.h"

#include <QApplication>
#include <QRegularExpression>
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
