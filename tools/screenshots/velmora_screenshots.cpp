// SPDX-License-Identifier: GPL-3.0-or-later
// Velmora started as the program starts, on the demo installation, then
// taken through its windows; each is saved as a PNG into OUTDIR.
//   velmora_screenshots OUTDIR
#include "addons/AddMode.h"
#include "addons/AddOnProgress.h"
#include "addons/RemoveMode.h"
#include "widgets/ComboInput.h"
#include "app/Installation.h"
#include "app/Startup.h"
#include "app/frmVLM.h"
#include "carfolder/CarFolderSwitch.h"
#include "carfolder/frmCarFolderProgress.h"
#include "dialogs/Dialogs.h"
#include "dialogs/frmURL.h"
#include "finder/AddOnFinder.h"
#include "finder/FinderDownloads.h"
#include "finder/frmDownload.h"
#include "platform/InstanceLock.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"
#include "widgets/Modal.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <cstdio>

namespace {

QString outDir;
QString nextShot; // the name the next dialog is saved under

void settle(int ms = 400)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void save(QWidget* widget, const QString& name)
{
    settle();
    const QString path = QDir(outDir).filePath(name + QStringLiteral(".png"));
    if (!widget->grab().save(path))
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

// What the screen shows of a top-level window: the web view draws outside
// Qt's own painting, so these shots are taken from the screen.
void saveFromScreen(QWidget* window, const QString& name)
{
    settle(3000);
    const QRect frame = window->frameGeometry();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(), frame.width(),
                                                                       frame.height());
    const QString path = QDir(outDir).filePath(name + QStringLiteral(".png"));
    if (!shot.save(path))
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

void takeShots(frmVLM& w)
{
    // Dialogs: shown, saved, and answered with their red button or closed.
    Modal::ScopedResponder dialogs([](QDialog& dialog) {
        dialog.show();
        if (!nextShot.isEmpty()) {
            save(&dialog, nextShot);
            nextShot.clear();
        }
        dialog.hide();
        return dialog.inherits("frmMsgBox") ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });

    for (int page : {0, 1, 3}) {
        w.tabVLM->setCurrentIndex(page);
        save(&w, QStringLiteral("main-page%1").arg(page));
    }
    w.tabVLM->setCurrentIndex(0);
    save(&w, QStringLiteral("addons-add"));
    // A folder without a package: the page says what to choose.
    const QString packages = w.dir[0]->Path();
    w.dir[0]->setPath(QStringLiteral("C:\\carsets"));
    save(&w, QStringLiteral("addons-empty"));
    w.dir[0]->setPath(packages);
    {
        // A long installation: past its file limit the progress window shows.
        const AddOnWork work(&w, QStringLiteral("Installing Wheel Pack"));
        WorkProgress::advance(1240, qint64(1240) * 4096);
        if (frmCarFolderProgress* progress = AddOnWork::Window())
            save(progress, QStringLiteral("addons-progress"));
    }
    w.removeMode().EnterRemoveMode();
    save(&w, QStringLiteral("addons-remove"));

    w.tabVLM->setCurrentIndex(1);
    w.drv[1]->setDrive(QStringLiteral("c"));
    w.dir[1]->setPath(QStringLiteral("C:\\carsets\\historic67"));
    w.drv[2]->setDrive(QStringLiteral("c"));
    w.dir[2]->setPath(QStringLiteral("C:\\carsets"));
    w.txt[0]->setPlainText(QStringLiteral("original67"));
    w.opt[1]->setChecked(true);
    save(&w, QStringLiteral("carfolder"));
    w.chk[0]->setChecked(true);
    save(&w, QStringLiteral("carfolder-delete"));
    w.chk[0]->setChecked(false);

    {
        frmCarFolderProgress progress;
        progress.Load();
        progress.setCaption(QStringLiteral("Copying the new car folder into the GPL folder"));
        progress.ShowCounts(6045, qint64(574.6 * 1024 * 1024), 1000);
        progress.show();
        save(&progress, QStringLiteral("carfolder-progress"));
        progress.hide();
    }

    nextShot = QStringLiteral("dialog-msgbox");
    ShowMessage(QStringLiteral("The new accessory files have been added."));
    nextShot = QStringLiteral("dialog-yesno");
    AskYesNo(CarFolderSwitch::OverwriteQuestion(
                 QStringLiteral("C:\\carsets_archive_folder\\historic_1967_season_sets\\old_versions_kept\\prev67")),
             5300, 3200, QString(), QString(), YesAnswer::Deletes);
    nextShot = QStringLiteral("dialog-file");
    ChooseFile(QStringLiteral("c:\\"), QStringLiteral("driver.ini"), QStringLiteral(" Please select the driver.ini file..."));
    nextShot = QStringLiteral("dialog-team");
    ChooseTeam();
    nextShot = QStringLiteral("moved-game");
    ShowInstallationMissing(QStringLiteral("C:\\games\\moved\\gpl\\driver.ini"), true);
    {
        // A second start while this one holds the lock.
        QTemporaryDir runtime;
        InstanceLock first(runtime.path());
        InstanceLock second(runtime.path());
        if (first.tryLock()) {
            nextShot = QStringLiteral("already-running");
            ClaimSingleInstance(second);
        }
    }
    {
        frmDownload download(QStringLiteral("lotus49_complete.zip"), QStringLiteral("C:\\packages"));
        download.Load();
        download.ShowProgress(qint64(3.1 * 1024 * 1024), qint64(7.4 * 1024 * 1024));
        download.show();
        save(&download, QStringLiteral("download-progress"));
        download.Finish();
    }
    {
        // A download whose connection breaks off part-way, ended as the web
        // view ends it: its message is the next dialog.
        FinderDownloads downloads([](const QString&) {});
        const quint32 id = 1;
        WebViewHost::DownloadRequest request;
        request.id = id;
        request.view = &w;
        request.url = QUrl(QStringLiteral("http://127.0.0.1/files/big.zip"));
        request.suggestedName = QStringLiteral("big.zip");
        request.announcedBytes = qint64(10) << 20;
        request.playerStarted = true;
        downloads.DownloadRequested(request);
        downloads.DownloadProgress(id, qint64(3) << 20, qint64(10) << 20);
        nextShot = QStringLiteral("download-failed");
        downloads.DownloadEnded(id, WebViewHost::DownloadEnd::Interrupted, QString());
        settle(600);
    }
    nextShot = QStringLiteral("url-editor");
    ShowURLEditor();
    UnloadURLEditor();

    // The Find Add-Ons page: the first connection tells the user once.
    nextShot = QStringLiteral("finder-notice");
    w.tabVLM->setCurrentIndex(2);
    saveFromScreen(&w, QStringLiteral("main-page2"));
    AddOnFinder& finder = w.finder();
    if (w.cbo[0]->count() > 1)
        w.cbo[0]->setCurrentIndex(1);
    saveFromScreen(&w, QStringLiteral("finder"));
    finder.ShowOnlineHelp();
    settle(500);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->inherits("frmBrowser") && top->isVisible()) {
            saveFromScreen(top, QStringLiteral("browser"));
            top->close();
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[1]);
    // The first-use notices of the start are taken as read.
    Modal::ScopedResponder notices([](QDialog& dialog) {
        return dialog.inherits("frmMsgBox") ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    SetMainWindowOpener([] {
        auto* window = new frmVLM;
        window->show();
        QTimer::singleShot(800, window, [window] {
            takeShots(*window);
            QApplication::exit(0);
        });
    });
    return RunVelmora();
}
