// SPDX-License-Identifier: GPL-3.0-or-later
// The site is not trusted: pages served on loopback try what the player did
// not ask for (downloads by themselves, endless files, other schemes,
// permissions, local files) and the real web engine runs them.
#include "ArchiveFixture.h"
#include "FinderSupport.h"
#include "LoopbackSite.h"
#include "ModalRecorder.h"

#include "TestFiles.h"
#include "app/Globals.h"
#include "dialogs/frmYesNo.h"
#include "downloads/UserFolders.h"
#include "finder/DownloadLimits.h"
#include "finder/FinderDownloads.h"
#include "finder/SiteAddress.h"
#include "platform/SettingsStore.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kWait = 60000;

// Answers a question as a stray Enter would: the button with the focus.
int PressEnter(QDialog& dialog)
{
    dialog.show();
    QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Return);
    const int result = dialog.result();
    dialog.hide();
    return result;
}

// Presses Yes in a question; acknowledges messages.
int PressYes(QDialog& dialog)
{
    if (auto* question = qobject_cast<frmYesNo*>(&dialog)) {
        QTest::mouseClick(question->img[0], Qt::LeftButton);
        return question->result();
    }
    return int(QDialog::Accepted);
}

void SetDownloadLimitMB(const QString& value)
{
    if (value.isEmpty())
        SettingsStore::remove(QStringLiteral("Zarvolab"), QStringLiteral("Velmora"), QStringLiteral("DownloadLimitMB"));
    else
        SettingsStore::save(QStringLiteral("Zarvolab"), QStringLiteral("Velmora"), QStringLiteral("DownloadLimitMB"),
                            value);
}

LoopbackSite::Content Page(const QByteArray& title, const QByteArray& body)
{
    LoopbackSite::Content page;
    page.body = "<!DOCTYPE html><html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
    return page;
}

class UntrustedSiteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetDownloadsFolder(downloadsRoot.filePath(QStringLiteral("Velmora")));
        SetDownloadLimitMB(QString());
        page.show();
    }
    void TearDown() override
    {
        SetDownloadLimitMB(QString());
        CloseBrowserWindows();
    }

    QString downloads() const { return DownloadsFolder(); }

    QTemporaryDir downloadsRoot;
    LoopbackSite site;
    FinderPage page;
    FinderDownloads controller{[](const QString&) {}};
};

// Three ways a page starts a download with no click: each is asked about,
// naming the file, its size and the site, and Enter answers No. Nothing is
// written, and no unpack question follows.
TEST_F(UntrustedSiteTest, ADownloadAPageStartsByItselfIsAskedAboutAndEnterRefusesIt)
{
    const struct
    {
        const char* way;
        QByteArray body;
    } cases[] = {
        {"hidden iframe", "<iframe style=\"display:none\" src=\"/files/FILE\"></iframe>"},
        {"location.href", "<script>location.href = '/files/FILE';</script>"},
        {"script-clicked link",
         "<a id=\"a\" href=\"/files/FILE\" download>x</a><script>document.getElementById('a').click();</script>"},
    };
    const QByteArray archive = ArchiveBytes(ArchiveFormat::Zip, {{"zarvcar.zarv", QByteArray(300 * 1024, 'z')}});
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        const QString file = QStringLiteral("auto%1.zip").arg(++n);
        site.serveDownload("/files/" + file, archive);
        QByteArray body = c.body;
        site.serve(QStringLiteral("/zarvo/auto%1.htm").arg(n), Page("Auto", body.replace("FILE", file.toUtf8())));

        QSignalSpy answered(&controller, &FinderDownloads::DownloadQuestionAnswered);
        QSignalSpy started(&controller, &FinderDownloads::DownloadStarted);
        ModalRecorder dialogs(PressEnter);
        page.web0->Navigate(site.address(QStringLiteral("/zarvo/auto%1.htm").arg(n)));
        ASSERT_TRUE(answered.wait(kWait));
        EXPECT_FALSE(answered.first().at(1).toBool());
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].className, "frmYesNo");
        const QString& text = dialogs.shown[0].text;
        EXPECT_TRUE(text.contains(file)) << text.toStdString();
        // The engine announces no size before a download begins, so the
        // question says so where it cannot name one.
        EXPECT_TRUE(text.contains(QRegularExpression(
            QStringLiteral("\\((%1|size not given)\\)").arg(QRegularExpression::escape(ByteSizeText(archive.size()))))))
            << text.toStdString();
        EXPECT_TRUE(text.contains("127.0.0.1")) << text.toStdString();
        // A moment for anything that would follow the answer.
        QTest::qWait(300);
        EXPECT_EQ(started.count(), 0);
        EXPECT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(site.requests.count("/files/" + file), 1);
        EXPECT_EQ(EntriesOf(downloads()), QStringList());
    }
}

// Yes lets the file in: it comes from the site again, as if clicked.
TEST_F(UntrustedSiteTest, YesToTheQuestionDownloadsTheFile)
{
    const QByteArray bytes(40 * 1024, 'r');
    site.serveDownload("/files/readme.txt", bytes);
    site.serve("/zarvo/auto.htm", Page("Auto", "<iframe style=\"display:none\" src=\"/files/readme.txt\"></iframe>"));

    QSignalSpy settled(&controller, &FinderDownloads::DownloadSettled);
    ModalRecorder dialogs(PressYes);
    page.web0->Navigate(site.address("/zarvo/auto.htm"));
    ASSERT_TRUE(settled.wait(kWait));
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].className, "frmYesNo");
    EXPECT_TRUE(dialogs.shown[1].text.startsWith("readme.txt has been downloaded into")) << dialogs.shown[1].text.toStdString();
    EXPECT_EQ(ReadHostFile(QDir(downloads()).filePath("readme.txt")), bytes);
}

// Downloads that end while a message is open are told together in one
// message after it, not in a message each.
TEST_F(UntrustedSiteTest, DownloadsEndingWhileAMessageIsOpenAreToldInOne)
{
    site.serveDownload("/files/notes.txt", QByteArray(2048, 'n'));
    site.servePageWithLink("/zarvo/notes.htm", "/files/notes.txt");
    page.web0->Navigate(site.address("/zarvo/notes.htm"));
    ASSERT_TRUE(WaitForPage(page.web0, "/zarvo/notes.htm"));

    QSignalSpy saved(&controller, &FinderDownloads::DownloadSaved);
    QSignalSpy settled(&controller, &FinderDownloads::DownloadSettled);
    ModalRecorder dialogs([&](QDialog&) {
        // While the first message is open the player clicks twice more.
        if (saved.count() == 1) {
            EXPECT_TRUE(ClickPage(page.web0));
            EXPECT_TRUE(ClickPage(page.web0));
            EXPECT_TRUE(QTest::qWaitFor([&] { return saved.count() == 3; }, kWait));
            QTest::qWait(300);
        }
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(ClickPage(page.web0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled.count() == 3; }, kWait)) << settled.count();
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith("notes.txt has been downloaded")) << dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(dialogs.shown[1].text.contains("notes (1).txt has been downloaded")) << dialogs.shown[1].text.toStdString();
    EXPECT_TRUE(dialogs.shown[1].text.contains("notes (2).txt has been downloaded")) << dialogs.shown[1].text.toStdString();
    EXPECT_EQ(EntriesOf(downloads()), (QStringList{"notes (1).txt", "notes (2).txt", "notes.txt"}));
}

// A page full of hidden frames gives one question.
TEST_F(UntrustedSiteTest, ManyDownloadsFromOnePageGiveOneQuestion)
{
    // Enough frames to show a pile of questions, few enough that the engine
    // (six connections to a host) gets through them quickly.
    constexpr int kFrames = 12;
    QByteArray frames;
    for (int i = 0; i < kFrames; ++i) {
        site.serveDownload(QStringLiteral("/files/many%1.bin").arg(i), QByteArray(1024, 'm'));
        frames += "<iframe style=\"display:none\" src=\"/files/many" + QByteArray::number(i) + ".bin\"></iframe>";
    }
    site.serve("/zarvo/many.htm", Page("Many", frames));

    QSignalSpy refused(&controller, &FinderDownloads::DownloadRefused);
    ModalRecorder dialogs(PressEnter);
    page.web0->Navigate(site.address("/zarvo/many.htm"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.count() >= kFrames; }, kWait)) << refused.count() << " dialogs " << dialogs.shown.size();
    QTest::qWait(300);
    EXPECT_EQ(refused.count(), kFrames);
    EXPECT_EQ(dialogs.shown.size(), 1);
    int asked = 0;
    for (const QList<QVariant>& call : refused)
        asked += call.at(1).toBool();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(EntriesOf(downloads()), QStringList());
}

// A download larger than its limit: refused at once when its size is
// announced; stopped at the limit when it never ends. Nothing is left.
TEST_F(UntrustedSiteTest, ADownloadPastTheLimitStopsWithAMessageAndLeavesNothing)
{
    SetDownloadLimitMB("3");
    site.serveEndlessDownload("/files/endless.bin");
    site.serveDownload("/files/big.bin", QByteArray(4 << 20, 'b'));
    const struct
    {
        const char* file;
        QString message;
    } cases[] = {
        {"endless.bin", "The download of endless.bin was stopped: it grew past the 3.0 MB a download may take."},
        {"big.bin", "The download of big.bin was stopped: it is 4.0 MB, more than the 3.0 MB a download may take."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString pagePath = QStringLiteral("/zarvo/get-%1.htm").arg(c.file);
        site.servePageWithLink(pagePath, QStringLiteral("/files/") + c.file);
        QSignalSpy settled(&controller, &FinderDownloads::DownloadSettled);
        ModalRecorder dialogs;
        page.web0->Navigate(site.address(pagePath));
        ASSERT_TRUE(WaitForPage(page.web0, pagePath));
        ASSERT_TRUE(ClickPage(page.web0));
        ASSERT_TRUE(settled.wait(kWait));
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_TRUE(dialogs.shown[0].text.startsWith(c.message)) << dialogs.shown[0].text.toStdString();
        EXPECT_EQ(EntriesOf(downloads()), QStringList());
    }
    // The endless one was stopped, not left running.
    const qint64 sent = site.endlessBytesSent;
    QTest::qWait(500);
    EXPECT_LT(site.endlessBytesSent - sent, 4 << 20);
}

TEST(DownloadLimits, TheLimitSettingAndTheReserve)
{
    const struct
    {
        const char* stored;
        qint64 bytes;
    } limits[] = {{"", 2048LL << 20}, {"100", 100LL << 20}, {" 7 ", 7LL << 20}, {"0", 2048LL << 20},
                  {"-5", 2048LL << 20}, {"lots", 2048LL << 20}, {"99999999999999", 2048LL << 20}};
    for (const auto& c : limits) {
        SCOPED_TRACE(c.stored);
        SetDownloadLimitMB(QString::fromLatin1(c.stored));
        EXPECT_EQ(DownloadLimitBytes(), c.bytes);
    }
    SetDownloadLimitMB(QString());
    // 5 % of the drive, at most 256 MB.
    EXPECT_EQ(KeptFreeBytes(100LL << 20), 5LL << 20);
    EXPECT_EQ(KeptFreeBytes(100LL << 30), 256LL << 20);
    const qint64 limit = 2048LL << 20;
    const DriveRoom room{50LL << 20, 100LL << 20}; // 50 MB free, 5 MB kept
    EXPECT_EQ(DownloadStartRefusal(40LL << 20, limit, room), "");
    EXPECT_NE(DownloadStartRefusal(46LL << 20, limit, room), ""); // fits, but eats into the reserve
    EXPECT_EQ(DownloadStartRefusal(-1, limit, room), "");
    EXPECT_NE(DownloadStartRefusal(-1, limit, {4LL << 20, 100LL << 20}), "");
    EXPECT_EQ(DownloadStopReason(limit, limit, room), "");
    EXPECT_NE(DownloadStopReason(limit + 1, limit, room), "");
    EXPECT_NE(DownloadStopReason(1, limit, {4LL << 20, 100LL << 20}), "");
}

// A drive with too little room refuses the download before a byte is
// written. The test runs itself again as a program of its own, in a private
// mount namespace with a small tmpfs as the downloads drive.
TEST(FullDrive, ADownloadThatWouldNotLeaveTheReserveIsRefusedBeforeWriting)
{
    const QString childFolder = qEnvironmentVariable("VELMORA_TEST_CHILD_DOWNLOADS");
    if (!childFolder.isEmpty()) {
        const QUrl address(qEnvironmentVariable("VELMORA_TEST_CHILD_PAGE"));
        SetDownloadsFolder(childFolder);
        FinderDownloads controller([](const QString&) {});
        WebBrowser web;
        web.resize(400, 300);
        web.show();
        QSignalSpy settled(&controller, &FinderDownloads::DownloadSettled);
        ModalRecorder dialogs;
        web.Navigate(address.toString());
        ASSERT_TRUE(WaitForPage(&web, address.path(), kWait));
        ASSERT_TRUE(ClickPage(&web));
        ASSERT_TRUE(settled.wait(kWait));
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_TRUE(dialogs.shown[0].text.startsWith("The download of fill.bin was stopped: it is 7.7 MB, and the drive has "))
            << dialogs.shown[0].text.toStdString();
        EXPECT_TRUE(dialogs.shown[0].text.contains("is kept free")) << dialogs.shown[0].text.toStdString();
        EXPECT_EQ(EntriesOf(childFolder), QStringList());
        return;
    }

    QTemporaryDir mount;
    // 8 MB of tmpfs keeps 410 KB free: a file that leaves less is refused.
    const qint64 drive = 8 << 20;
    LoopbackSite site;
    site.serveDownload("/files/fill.bin", QByteArray(drive - 300 * 1024, 'f'));
    site.servePageWithLink("/zarvo/fill.htm", "/files/fill.bin");

    const QString script = QStringLiteral(
        "touch \"$MARK\"\n"
        "mount -t tmpfs -o size=%1,mode=0700 tmpfs \"$MNT\" 2>/dev/null || exit 99\n"
        "mkdir \"$MNT/Velmora\" && \"$@\"\n")
                               .arg(drive);
    QTemporaryDir marks;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MARK", marks.filePath("namespace"));
    env.insert("MNT", mount.path());
    env.insert("VELMORA_TEST_CHILD_DOWNLOADS", mount.path() + "/Velmora");
    env.insert("VELMORA_TEST_CHILD_PAGE", site.address("/zarvo/fill.htm"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QSignalSpy finished(&child, &QProcess::finished);
    child.start("unshare", {"-m", "--propagation", "private", "sh", "-c", script, "sh",
                            QCoreApplication::applicationFilePath(),
                            "--gtest_filter=FullDrive.ADownloadThatWouldNotLeaveTheReserveIsRefusedBeforeWriting"});
    if (!child.waitForStarted())
        GTEST_SKIP() << "unshare cannot be run here";
    ASSERT_TRUE(finished.wait(kWait * 2));
    if (!QFile::exists(marks.filePath("namespace")) || child.exitCode() == 99)
        GTEST_SKIP() << "no private mount namespace, or no tmpfs in it, here";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    // Refused on the announced size: the file itself was asked for once, by
    // the click, and never written.
    EXPECT_EQ(site.requests.count("/files/fill.bin"), 1);
}

// Records the addresses handed to the desktop through Qt.
class DesktopOpens : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// A click on a link of another scheme hands nothing to the desktop: a fake
// opener first on PATH records any call, and so does Qt's own hand-over
// (which, on the offscreen platform, reaches no opener at all).
TEST_F(UntrustedSiteTest, ALinkToAnotherSchemeStartsNothing)
{
    DesktopOpens opens;
    for (const char* scheme : {"steam", "mailto", "gplsetup"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &opens, "open");

    QTemporaryDir bin;
    const QString log = bin.filePath("calls.log");
    for (const char* opener : {"xdg-open", "xdg-email", "gio", "kde-open", "kde-open5", "gnome-open"}) {
        QFile script(bin.filePath(QString::fromLatin1(opener)));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho \"$0 $*\" >> '" + log.toUtf8() + "'\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ':' + oldPath);
    const QByteArray oldBrowser = qgetenv("BROWSER");
    qunsetenv("BROWSER");

    for (const char* href : {"steam://run/12345", "mailto:player@example.org", "gplsetup:install"}) {
        SCOPED_TRACE(href);
        const QString pagePath = QStringLiteral("/zarvo/scheme-%1.htm").arg(QString::fromLatin1(href).section(':', 0, 0));
        site.servePageWithLink(pagePath, QString::fromLatin1(href));
        page.web0->Navigate(site.address(pagePath));
        ASSERT_TRUE(WaitForPage(page.web0, pagePath));
        ASSERT_TRUE(ClickPage(page.web0));
        // Time for the engine to hand the address on, were it going to.
        QTest::qWait(1500);
        EXPECT_FALSE(QFile::exists(log)) << ReadHostFile(log).toStdString();
        EXPECT_EQ(opens.urls, QList<QUrl>());
        QFile::remove(log);
        opens.urls.clear();
    }
    for (const char* scheme : {"steam", "mailto", "gplsetup"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    qputenv("PATH", oldPath);
    if (!oldBrowser.isEmpty())
        qputenv("BROWSER", oldBrowser);
}

// What a page asks for is answered No at once, not left waiting. (The camera
// and microphone cannot be asked for here: with no such device the engine
// answers NotFoundError before any question.)
TEST_F(UntrustedSiteTest, PermissionRequestsAreDeniedAtOnce)
{
    const struct
    {
        const char* what;
        QByteArray script;
        QString answer;
    } cases[] = {
        {"notifications", "Notification.requestPermission().then(p => document.title = 'answer:' + p);",
         "answer:denied"},
        {"location",
         "navigator.geolocation.getCurrentPosition(() => document.title = 'answer:granted',"
         " e => document.title = 'answer:' + e.code);",
         "answer:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString pagePath = QStringLiteral("/zarvo/ask-%1.htm").arg(QString::fromLatin1(c.what));
        site.serve(pagePath, Page("asking", "<script>" + c.script + "</script>"));
        page.web0->Navigate(site.address(pagePath));
        ASSERT_TRUE(WaitForPage(page.web0, pagePath));
        // Never answered, the page would wait for ever; ten seconds tell the two apart.
        EXPECT_TRUE(QTest::qWaitFor([&] { return page.web0->title().startsWith("answer:"); }, 10000));
        EXPECT_EQ(page.web0->title(), c.answer);
    }
}

// A page opened from disk (a downloaded one) cannot read other local files.
TEST_F(UntrustedSiteTest, APageOnDiskReadsNoOtherFile)
{
    QTemporaryDir folder;
    QFile secret(folder.filePath("secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("the player's secret");
    secret.close();
    QFile html(folder.filePath("page.html"));
    ASSERT_TRUE(html.open(QIODevice::WriteOnly));
    html.write("<html><head><title>reading</title><script>"
               "const r = new XMLHttpRequest(); r.open('GET', 'secret.txt');"
               "r.onload = () => document.title = 'read:' + r.responseText;"
               "r.onerror = () => document.title = 'blocked';"
               "r.send();</script></head><body></body></html>");
    html.close();

    QWidget* view = page.web0->MakeView();
    ASSERT_NE(view, nullptr);
    view->setProperty("url", QUrl::fromLocalFile(html.fileName()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.web0->title() == "blocked" || page.web0->title().startsWith("read:"); },
                                kWait));
    EXPECT_EQ(page.web0->title(), "blocked");
}

// Only web pages are opened by the program, and an address without a
// scheme is taken as https.
TEST_F(UntrustedSiteTest, OnlyWebAddressesAreOpened)
{
    site.serve("/zarvo/start.htm", Page("Start", "<p>start</p>"));
    page.web0->Navigate(site.address("/zarvo/start.htm"));
    ASSERT_TRUE(WaitForPage(page.web0, "/zarvo/start.htm"));

    for (const char* address : {"javascript:document.title='ran'", "file:///etc/passwd", "data:text/html,<title>ran</title>"}) {
        SCOPED_TRACE(address);
        QSignalSpy finished(page.web0, &WebBrowser::loadFinished);
        page.web0->Navigate(QString::fromLatin1(address));
        ASSERT_EQ(finished.count(), 1);
        EXPECT_FALSE(finished.first().first().toBool());
        QTest::qWait(300);
        EXPECT_EQ(page.web0->title(), "Start");
        EXPECT_EQ(page.web0->url().path(), "/zarvo/start.htm");
    }

    EXPECT_EQ(WebAddressFor("www.example.org/zarvo"), QUrl("https://www.example.org/zarvo"));
    EXPECT_EQ(WebAddressFor("127.0.0.1:8080/zarvo"), QUrl("https://127.0.0.1:8080/zarvo"));
    EXPECT_EQ(WebAddressFor("http://www.example.org/zarvo"), QUrl("http://www.example.org/zarvo"));
    EXPECT_EQ(WebAddressFor(""), QUrl());
}

} // namespace

#include "test_untrusted.moc"
