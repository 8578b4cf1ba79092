// SPDX-License-Identifier: GPL-3.0-or-later
// Downloads and new windows from real pages: a loopback site serves pages
// with links, package archives and a download that breaks off, and the real
// web engine follows the clicks.
#include "ArchiveFixture.h"
#include "FinderSupport.h"
#include "GameFixture.h"
#include "LoopbackSite.h"
#include "ModalRecorder.h"
#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "app/WindowPrompts.h"
#include "PackageFixture.h"

#include "widgets/ComboInput.h"
#include "app/Globals.h"
#include "app/frmVLM.h"
#include "finder/frmBrowser.h"
#include "dialogs/frmMsgBox.h"
#include "dialogs/frmURL.h"
#include "dialogs/frmYesNo.h"
#include "downloads/UserFolders.h"
#include "finder/FinderDownloads.h"
#include "finder/frmDownload.h"
#include "widgets/DirListBox.h"
#include "platform/FileSystem.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

constexpr int kWait = 60000;

// Answers the download's question with Yes or No and every message with OK.
std::function<int(QDialog&)> AnswerArchiveQuestion(bool unpack)
{
    return [unpack](QDialog& dialog) {
        if (auto* question = qobject_cast<frmYesNo*>(&dialog)) {
            QTest::mouseClick(question->img[unpack ? 0 : 1], Qt::LeftButton);
            return question->result();
        }
        return int(QDialog::Accepted);
    };
}

// The finder's page on its own, with the downloads controller as the main
// window has it; the package folder it would show is recorded.
class DownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetDownloadsFolder(downloadsRoot.filePath(QStringLiteral("Velmora")));
        strSiteURL = site.address(QStringLiteral("/zarvo"));
        page.show();
    }
    void TearDown() override { CloseBrowserWindows(); }

    QString downloads() const { return DownloadsFolder(); }

    // Opens the page and clicks its link; waits until every message of the
    // download has been answered.
    bool clickDownload(const QString& pagePath)
    {
        QSignalSpy settled(&controller, &FinderDownloads::DownloadSettled);
        page.web0->Navigate(site.address(pagePath));
        if (!WaitForPage(page.web0, pagePath) || !ClickPage(page.web0))
            return false;
        return settled.wait(kWait);
    }

    QTemporaryDir downloadsRoot;
    LoopbackSite site;
    FinderPage page;
    QStringList shownPackages;
    FinderDownloads controller{[this](const QString& folder) { shownPackages << folder; }};
};

TEST_F(DownloadTest, ArchivesAreOfferedAndWhatTheyHoldIsTold)
{
    const QList<ArchiveEntry> skin{{"readme.txt", "A paint scheme."}, {"skin/lotus.mip", "texture"}};
    const QList<ArchiveEntry> hostile{{"pkg/zarvcar.zarv", "[Package]\r\n"}, {"../../escaped.txt", "x"}};
    const struct
    {
        const char* file;
        QList<ArchiveEntry> entries;
        QString message;      // said at the end
        QStringList afterwards; // the downloads folder then
    } cases[] = {
        {"skin.zip", skin, "It holds no zarvcar.zarv, so it is not a package", {"skin", "skin.zip"}},
        {"evil.zip", hostile, "evil.zip was not unpacked: the entry \"../../escaped.txt\" leads out of its folder",
         {"evil.zip"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = QStringLiteral("/files/") + c.file;
        const QByteArray bytes = ArchiveBytes(ArchiveFormat::Zip, c.entries);
        site.serveDownload(path, bytes);
        site.servePageWithLink(QStringLiteral("/zarvo/get-%1.htm").arg(c.file), path);
        if (QDir(downloads()).exists())
            QDir(downloads()).removeRecursively();

        ModalRecorder dialogs(AnswerArchiveQuestion(true));
        ASSERT_TRUE(clickDownload(QStringLiteral("/zarvo/get-%1.htm").arg(c.file)));
        ASSERT_EQ(dialogs.shown.size(), 2);
        EXPECT_EQ(dialogs.shown[0].className, "frmYesNo");
        EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("%1 has been downloaded into %2")
                                                       .arg(c.file, QDir::toNativeSeparators(downloads()))))
            << dialogs.shown[0].text.toStdString();
        EXPECT_TRUE(dialogs.shown[1].text.contains(c.message)) << dialogs.shown[1].text.toStdString();
        EXPECT_EQ(EntriesOf(downloads()), c.afterwards);
        EXPECT_EQ(ReadHostFile(QDir(downloads()).filePath(c.file)), bytes);
    }
    EXPECT_EQ(shownPackages, QStringList());
    EXPECT_FALSE(QFile::exists(QDir(downloadsRoot.path()).filePath("../escaped.txt")));
}

// The unpacking runs as a long step the user may stop; stopped, it leaves the
// archive alone and nothing beside it.
TEST_F(DownloadTest, AnUnpackingTheUserStopsLeavesOnlyTheArchive)
{
    QList<ArchiveEntry> files{{"pkg/zarvcar.zarv", "[Package]\r\n"}};
    for (int i = 0; i < 8; ++i)
    {
        // Bytes that do not pack: the archive is no bomb.
        QByteArray noise(200000, Qt::Uninitialized);
        quint32 x = 2463534242u + quint32(i);
        for (char& b : noise) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = char(x);
        }
        files.append({QStringLiteral("pkg/part%1.bin").arg(i).toUtf8(), noise});
    }
    const QByteArray bytes = ArchiveBytes(ArchiveFormat::Zip, files);
    site.serveDownload(QStringLiteral("/files/big.zip"), bytes);
    site.servePageWithLink(QStringLiteral("/zarvo/get-big.htm"), QStringLiteral("/files/big.zip"));

    ScriptedPrompts user;
    user.stopAtProgress = 1;
    const ScopedPrompts scoped(user);
    ModalRecorder dialogs(AnswerArchiveQuestion(true));
    ASSERT_TRUE(clickDownload(QStringLiteral("/zarvo/get-big.htm")));
    EXPECT_EQ(user.stoppable, QStringList{"Unpacking big.zip"});
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.shown[1].text.contains("Unpacking big.zip was stopped.")) << dialogs.shown[1].text.toStdString();
    EXPECT_EQ(EntriesOf(downloads()), QStringList{"big.zip"});
    EXPECT_EQ(shownPackages, QStringList());
}

TEST_F(DownloadTest, ADownloadThatBreaksOffLeavesNothing)
{
    // Three of its ten megabytes arrive, then the server hangs up.
    const QByteArray package = ArchiveBytes(ArchiveFormat::Zip, {{"zarvcar.zarv", "[Package]\r\n"}});
    QByteArray bytes = package + QByteArray(10 << 20, 'x');
    site.serveDownload(QStringLiteral("/files/big.zip"), bytes, 3 << 20);
    site.servePageWithLink(QStringLiteral("/zarvo/big.htm"), QStringLiteral("/files/big.zip"));

    QSignalSpy dropped(&controller, &FinderDownloads::DownloadDropped);
    ModalRecorder dialogs;
    ASSERT_TRUE(clickDownload(QStringLiteral("/zarvo/big.htm")));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].className, "frmMsgBox");
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(QStringLiteral("The download of big.zip failed")))
        << dialogs.shown[0].text.toStdString();
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(EntriesOf(downloads()).join("|").toStdString(), "");
    EXPECT_EQ(shownPackages, QStringList());
}

TEST_F(DownloadTest, ARunningDownloadShowsItsProgressAndCanBeStopped)
{
    // Two of its eight megabytes arrive, then nothing more for as long as it waits.
    site.serveDownload(QStringLiteral("/files/slow.zip"), QByteArray(8 << 20, 's'), 2 << 20, true);
    site.servePageWithLink(QStringLiteral("/zarvo/slow.htm"), QStringLiteral("/files/slow.zip"));

    QSignalSpy started(&controller, &FinderDownloads::DownloadStarted);
    QSignalSpy dropped(&controller, &FinderDownloads::DownloadDropped);
    ModalRecorder dialogs; // none is expected
    page.web0->Navigate(site.address(QStringLiteral("/zarvo/slow.htm")));
    ASSERT_TRUE(WaitForPage(page.web0, "/zarvo/slow.htm"));
    ASSERT_TRUE(ClickPage(page.web0));
    ASSERT_TRUE(started.wait(kWait));
    const quint32 id = started.first().first().toUInt();
    EXPECT_EQ(started.first().at(1).toString(), QDir(downloads()).filePath("slow.zip"));

    QPointer<frmDownload> window = controller.ProgressWindow(id);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->lbl[0]->text().startsWith("Downloading slow.zip")) << window->lbl[0]->text().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->lbl[1]->text() == "2.0 MB of 8.0 MB"; }, kWait))
        << window->lbl[1]->text().toStdString();
    EXPECT_EQ(window->bar->value(), 2048);
    EXPECT_EQ(window->bar->maximum(), 8192);

    QTest::mouseClick(window->img[0], Qt::LeftButton);
    ASSERT_TRUE(dropped.count() > 0 || dropped.wait(kWait));
    EXPECT_EQ(dropped.first().at(2).toString(), "cancelled");
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, kWait));
    EXPECT_EQ(dialogs.shown.size(), 0);
    EXPECT_EQ(EntriesOf(downloads()).join("|").toStdString(), "");
}

TEST_F(DownloadTest, OnlyALinkTheUserFollowsOpensABrowserWindow)
{
    site.servePageWithLink(QStringLiteral("/zarvo/list.htm"), QStringLiteral("/zarvo/details.htm"),
                           QStringLiteral("_blank"));
    LoopbackSite::Content popup;
    popup.body = "<html><head><title>Pop-up</title><script>window.open('/zarvo/advert.htm');</script></head>"
                 "<body>A page that opens a window by itself.</body></html>";
    site.serve(QStringLiteral("/zarvo/popup.htm"), popup);

    QSignalSpy refused(&controller, &FinderDownloads::NewWindowRefused);
    page.web0->Navigate(site.address(QStringLiteral("/zarvo/popup.htm")));
    ASSERT_TRUE(refused.wait(kWait));
    EXPECT_EQ(refused.first().first().toUrl().path(), "/zarvo/advert.htm");
    EXPECT_EQ(BrowserWindows().size(), 0);

    page.web0->Navigate(site.address(QStringLiteral("/zarvo/list.htm")));
    ASSERT_TRUE(WaitForPage(page.web0, "/zarvo/list.htm"));
    ASSERT_TRUE(ClickPage(page.web0));
    ASSERT_TRUE(QTest::qWaitFor([] { return !BrowserWindows().isEmpty(); }, kWait));
    const QList<frmBrowser*> windows = BrowserWindows();
    ASSERT_EQ(windows.size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows[0]->web->url().path() == "/zarvo/details.htm"; }, kWait));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return windows[0]->web->title() == LoopbackSite::titleFor("/zarvo/details.htm"); }, kWait));
    // The finder stays on its page; the advert was never asked for.
    EXPECT_EQ(page.web0->url().path(), "/zarvo/list.htm");
    EXPECT_FALSE(site.requests.contains("/zarvo/advert.htm"));
    EXPECT_EQ(refused.count(), 1);
}

// The main window over a game installation: a package archive downloaded from
// the finder ends on the add page, ready to install.
class MainWindowDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SettingsStore::remove(QStringLiteral("Zarvolab"), QStringLiteral("Velmora"), QStringLiteral("AddOnsOnly"));
        game.buildInstallation(QStringLiteral("C:\\sierra\\gpl"));
        game.useInstallation(QStringLiteral("C:\\sierra\\gpl"));
        SetDownloadsFolder(game.host(QStringLiteral("C:\\Users\\player\\Downloads")) + QStringLiteral("/Velmora"));
        strSiteURL = site.address(QStringLiteral("/zarvo"));
        UnloadURLEditor();
        form = std::make_unique<frmVLM>();
        form->show();
        gameBefore = FilesUnder(game.host(QStringLiteral("C:\\sierra\\gpl")));
    }
    void TearDown() override
    {
        CloseBrowserWindows();
        UnloadURLEditor();
        form.reset();
    }

    GameFixture game;
    LoopbackSite site;
    std::unique_ptr<frmVLM> form;
    QMap<QString, QByteArray> gameBefore;
};

TEST_F(MainWindowDownloadTest, APackageArchiveIsDownloadedUnpackedAndShownOnTheAddPage)
{
    WritePackage(game, QStringLiteral("D:\\build\\Lotus 49"), LotusPackage());
    const QByteArray archive =
        ArchiveBytes(ArchiveFormat::Zip, EntriesOfFolder(game.host(QStringLiteral("D:\\build\\Lotus 49")),
                                                         QStringLiteral("Lotus 49/")));
    site.serveDownload(QStringLiteral("/files/lotus49.zip"), archive);
    site.servePageWithLink(QStringLiteral("/zarvo/AddOnsCars.htm"), QStringLiteral("/files/lotus49.zip"));

    FinderDownloads& downloads = form->downloads();
    WebBrowser* web = form->finder().web();
    PageLoads loads(web);
    {
        ModalRecorder notice;
        form->tabVLM->setCurrentIndex(2);
        // The notice follows the first page.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !notice.shown.isEmpty(); }, kWait));
    }
    ASSERT_TRUE(loads.waitFor("/zarvo/AddOnsCars.htm", kWait));

    QSignalSpy settled(&downloads, &FinderDownloads::DownloadSettled);
    {
        ModalRecorder dialogs(AnswerArchiveQuestion(true));
        ASSERT_TRUE(ClickPage(web));
        ASSERT_TRUE(settled.wait(kWait));
        ASSERT_EQ(dialogs.shown.size(), 2);
        EXPECT_TRUE(dialogs.shown[1].text.contains("Its items are shown on the \"Cars / Accessories\" page"))
            << dialogs.shown[1].text.toStdString();
    }
    const QString folder = DownloadsFolder();
    EXPECT_EQ(ReadHostFile(folder + "/lotus49.zip"), archive);
    EXPECT_EQ(FilesUnder(folder + "/lotus49/Lotus 49"), FilesUnder(game.host(QStringLiteral("D:\\build\\Lotus 49"))));

    // The add page shows the package, as if the player had browsed to it.
    EXPECT_EQ(form->tabVLM->currentIndex(), 0);
    EXPECT_EQ(form->dir[0]->Path(), "C:\\Users\\player\\Downloads\\Velmora\\lotus49\\Lotus 49");
    QStringList items;
    for (int i = 0; i < form->cbo[1]->count(); ++i)
        items << form->cbo[1]->itemText(i);
    EXPECT_EQ(items, (QStringList{"Complete Lotus", "Wheel Pack", "Mirrors"}));
    EXPECT_EQ(form->cbo[1]->currentText(), "Complete Lotus");

    // The same link again: a second file beside the first, which stays as it was.
    form->tabVLM->setCurrentIndex(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return web->isVisible(); }, kWait));
    {
        ModalRecorder dialogs(AnswerArchiveQuestion(false));
        ASSERT_TRUE(ClickPage(web));
        ASSERT_TRUE(settled.wait(kWait));
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_TRUE(dialogs.shown[0].text.startsWith("lotus49 (1).zip has been downloaded into"));
    }
    EXPECT_EQ(EntriesOf(folder), (QStringList{"lotus49", "lotus49 (1).zip", "lotus49.zip"}));
    EXPECT_EQ(ReadHostFile(folder + "/lotus49.zip"), archive);
    EXPECT_EQ(ReadHostFile(folder + "/lotus49 (1).zip"), archive);
    // Nothing was written under the game folder.
    EXPECT_EQ(FilesUnder(game.host(QStringLiteral("C:\\sierra\\gpl"))), gameBefore);
}

TEST_F(MainWindowDownloadTest, NothingIsDownloadedIntoTheGameFolder)
{
    // A downloads folder that lies inside the game folder, spelled in another letter case.
    SetDownloadsFolder(game.host(QStringLiteral("C:\\sierra\\gpl")).replace("/gpl", "/GPL") + "/Velmora");
    site.serveDownload(QStringLiteral("/files/lotus49.zip"), QByteArray("PK not really"));
    site.servePageWithLink(QStringLiteral("/zarvo/AddOnsCars.htm"), QStringLiteral("/files/lotus49.zip"));

    FinderDownloads& downloads = form->downloads();
    WebBrowser* web = form->finder().web();
    PageLoads loads(web);
    {
        ModalRecorder notice;
        form->tabVLM->setCurrentIndex(2);
        // The notice follows the first page.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !notice.shown.isEmpty(); }, kWait));
    }
    ASSERT_TRUE(loads.waitFor("/zarvo/AddOnsCars.htm", kWait));
    QSignalSpy settled(&downloads, &FinderDownloads::DownloadSettled);
    ModalRecorder dialogs;
    ASSERT_TRUE(ClickPage(web));
    ASSERT_TRUE(settled.wait(kWait));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith("The download of lotus49.zip was not started"));
    EXPECT_TRUE(dialogs.shown[0].text.contains("lies inside the game folder")) << dialogs.shown[0].text.toStdString();
    EXPECT_EQ(FilesUnder(game.host(QStringLiteral("C:\\sierra\\gpl"))), gameBefore);
    EXPECT_FALSE(QFileInfo::exists(DownloadsFolder()));
}

// A site's cookies (its log-in) are there again in the next run, in a profile
// no other user can read. The test runs itself twice as a program of its own,
// each run loading one page with the same profile folder and ending as the
// program ends.
TEST(WebProfile, ASitesCookiesSurviveARestart)
{
    const QString childProfile = qEnvironmentVariable("VELMORA_TEST_CHILD_PROFILE");
    if (!childProfile.isEmpty()) {
        const QUrl address(qEnvironmentVariable("VELMORA_TEST_CHILD_PAGE"));
        SetWebProfileFolder(childProfile);
        WebBrowser web;
        web.show();
        web.Navigate(address.toString());
        ASSERT_TRUE(WaitForPage(&web, address.path(), kWait));
        // Quits as closing the main window does, which lets the profile write its cookies out.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        return;
    }

    LoopbackSite site;
    LoopbackSite::Content login;
    login.body = "<html><head><title>Logged in</title></head><body>Welcome back.</body></html>";
    login.headers << "Set-Cookie: member=player1; Max-Age=86400; Path=/";
    site.serve(QStringLiteral("/zarvo/login.htm"), login);
    QTemporaryDir profile;

    const auto run = [&](const QString& path) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMORA_TEST_CHILD_PROFILE"), profile.path());
        env.insert(QStringLiteral("VELMORA_TEST_CHILD_PAGE"), site.address(path));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        QSignalSpy finished(&child, &QProcess::finished);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=WebProfile.ASitesCookiesSurviveARestart")});
        // The site answers from this process's event loop while the child runs.
        EXPECT_TRUE(finished.wait(kWait)) << path.toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << path.toStdString();
    };
    run(QStringLiteral("/zarvo/login.htm"));
    run(QStringLiteral("/zarvo/AddOnsCars.htm"));

    EXPECT_FALSE(site.lastHead.value("/zarvo/login.htm").contains("member="));
    EXPECT_TRUE(site.lastHead.value("/zarvo/AddOnsCars.htm").contains("member=player1"))
        << site.lastHead.value("/zarvo/AddOnsCars.htm").toStdString();

    // The profile is the user's alone: its folders 0700, its files 0600.
    // The owner's, the group's and others' bits (QFile's "user" bits repeat the owner's here).
    const auto modeOf = [](const QFileInfo& entry) { return int(entry.permissions() & 0x7077); };
    const int folderMode = int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const int fileMode = int(QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(modeOf(QFileInfo(profile.path())), folderMode);
    QStringList wrong;
    int files = 0;
    QDirIterator it(profile.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (entry.isSymLink())
            continue;
        files += entry.isFile();
        if (modeOf(entry) != (entry.isDir() ? folderMode : fileMode))
            wrong << QStringLiteral("%1 %2").arg(entry.filePath()).arg(modeOf(entry), 0, 16);
    }
    EXPECT_GT(files, 0);
    EXPECT_EQ(wrong.join("\n").toStdString(), "");
}

} // namespace
