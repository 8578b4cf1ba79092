// The build installed into a temporary DESTDIR, as a packager stages it: the
// files a desktop expects, the web module found in its private folder, the
// installed program started on a game, the command line with no display, and
// the desktop entry and AppStream data as their validators see them.
#include "finder/WebEngineModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kPrefix = QStringLiteral("/usr");

struct Staged {
    QTemporaryDir dir;
    QString installLog;
    bool installed = false;
    QString path(const QString& relative) const { return dir.path() + kPrefix + QLatin1Char('/') + relative; }
};

// One staging tree for the whole program; installing takes a few seconds.
const Staged& StagedTree()
{
    static const std::unique_ptr<Staged> staged = [] {
        auto s = std::make_unique<Staged>();
        QProcess install;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESTDIR"), s->dir.path());
        install.setProcessEnvironment(env);
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(VELMORA_CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(VELMORA_BUILD_DIR), QStringLiteral("--prefix"),
                       kPrefix});
        install.waitForFinished(120000);
        s->installLog = QString::fromLocal8Bit(install.readAll());
        s->installed = install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
        return s;
    }();
    return *staged;
}

#define REQUIRE_STAGED()                                                                   \
    const Staged& staged = StagedTree();                                                    \
    ASSERT_TRUE(staged.installed) << "cmake --install failed:\n" << staged.installLog.toStdString()

// An environment with no display of any kind and no hint of one.
QProcessEnvironment NoDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

struct Outcome {
    int exitCode = -1;
    bool normalExit = false;
    QString out;
    QString err;
};

Outcome RunProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    process.waitForFinished(60000);
    return {process.exitCode(), process.exitStatus() == QProcess::NormalExit,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

TEST(InstalledTree, HoldsEveryFileWhereADesktopLooksForIt)
{
    REQUIRE_STAGED();
    struct Case {
        const char* path;
        bool executable;
    };
    const Case cases[] = {
        {"bin/velmora", true},
        {"bin/typhra", true},
        {VELMORA_INSTALL_MODULEDIR "/" VELMORA_WEBVIEW_MODULE_FILE, false},
        {"share/applications/velmora.desktop", false},
        {"share/metainfo/" VELMORA_APPSTREAM_ID ".metainfo.xml", false},
        {"share/doc/velmora/LICENSE.flag-icons", false},
    };
    for (const Case& c : cases) {
        const QFileInfo file(staged.path(QString::fromLatin1(c.path)));
        EXPECT_TRUE(file.isFile()) << c.path;
        if (c.executable) {
            EXPECT_TRUE(file.isExecutable()) << c.path;
        }
    }
    // The module is private to the program: not in bin/, not on the library path.
    EXPECT_FALSE(QFileInfo::exists(staged.path(QStringLiteral("bin/" VELMORA_WEBVIEW_MODULE_FILE))));
    EXPECT_FALSE(QFileInfo::exists(staged.path(QStringLiteral("lib/" VELMORA_WEBVIEW_MODULE_FILE))));
}

TEST(InstalledTree, HasTheProgramIconAtEveryThemeSize)
{
    REQUIRE_STAGED();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString path = staged.path(QStringLiteral("share/icons/hicolor/%1x%1/apps/velmora.png").arg(size));
        const QImage icon(path);
        ASSERT_FALSE(icon.isNull()) << path.toStdString();
        EXPECT_EQ(icon.size(), QSize(size, size)) << path.toStdString();
        // A drawn wheel on a clear ground: the corner is transparent, the centre is not.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << size;
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255) << size;
    }
}

TEST(InstalledTree, DesktopEntryAndMetainfoPassTheirValidators)
{
    REQUIRE_STAGED();
    struct Case {
        const char* tool;
        QStringList arguments;
        QString file;
    };
    const Case cases[] = {
        {"desktop-file-validate", {}, staged.path(QStringLiteral("share/applications/velmora.desktop"))},
        {"appstreamcli", {QStringLiteral("validate"), QStringLiteral("--no-net")},
         staged.path(QStringLiteral("share/metainfo/" VELMORA_APPSTREAM_ID ".metainfo.xml"))},
    };
    for (const Case& c : cases) {
        const QString tool = QStandardPaths::findExecutable(QString::fromLatin1(c.tool));
        ASSERT_FALSE(tool.isEmpty()) << c.tool << " is missing; scripts/install-deps.sh installs it";
        const Outcome run = RunProgram(tool, c.arguments + QStringList{c.file}, QProcessEnvironment::systemEnvironment());
        EXPECT_TRUE(run.normalExit && run.exitCode == 0)
            << c.tool << " rejects " << c.file.toStdString() << ":\n" << run.out.toStdString() << run.err.toStdString();
    }
}

TEST(InstalledTree, DesktopEntryStartsTheInstalledProgramWithItsIcon)
{
    REQUIRE_STAGED();
    QFile file(staged.path(QStringLiteral("share/applications/velmora.desktop")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QMap<QString, QString> keys;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            keys.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    for (const char* key : {"Name", "GenericName", "Comment"})
        EXPECT_FALSE(keys.value(QString::fromLatin1(key)).isEmpty()) << key;
    EXPECT_EQ(keys.value(QStringLiteral("Categories")), QStringLiteral("Game;Utility;"));
    const QString exec = keys.value(QStringLiteral("Exec")).section(QLatin1Char(' '), 0, 0);
    EXPECT_TRUE(QFileInfo(staged.path(QStringLiteral("bin/") + exec)).isExecutable()) << exec.toStdString();
    const QString icon = keys.value(QStringLiteral("Icon"));
    EXPECT_TRUE(QFileInfo::exists(staged.path(QStringLiteral("share/icons/hicolor/48x48/apps/%1.png").arg(icon))))
        << icon.toStdString();
}

TEST(InstalledTree, CommandLineAnswersWithNoDisplay)
{
    REQUIRE_STAGED();
    struct Case {
        const char* program;
        const char* argument;
        int exitCode;
        const char* outStart; // empty: nothing on standard output
    };
    const Case cases[] = {
        {"velmora", "--version", 0, "Velmora " VELMORA_VERSION_TEXT "\n"},
        {"velmora", "--help", 0, "Usage: velmora"},
        {"velmora", "--no-such-option", 2, ""},
        {"typhra", "--version", 0, "Typhra 2.0\n"},
        {"typhra", "--help", 0, "Usage: typhra"},
        {"typhra", "/no/such/game/folder", 2, ""},
    };
    for (const Case& c : cases) {
        const Outcome run = RunProgram(staged.path(QStringLiteral("bin/") + QString::fromLatin1(c.program)),
                                   {QString::fromLatin1(c.argument)}, NoDisplay());
        ASSERT_TRUE(run.normalExit) << c.program << ' ' << c.argument << ": " << run.err.toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << c.program << ' ' << c.argument << ": " << run.err.toStdString();
        if (*c.outStart) {
            EXPECT_TRUE(run.out.startsWith(QString::fromLatin1(c.outStart)))
                << c.program << ' ' << c.argument << ": " << run.out.toStdString();
        } else {
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
            EXPECT_FALSE(run.err.isEmpty()) << c.program << ' ' << c.argument;
        }
    }
}

// Runs last among the tests of this program that touch the module: once
// loaded, a module stays for the rest of the run.
TEST(InstalledTree, WebModuleIsLoadedFromItsPrivateFolderByTheProgramsLoader)
{
    REQUIRE_STAGED();
    ASSERT_FALSE(WebEngineModuleLoaded());
    QString error;
    const QString loaded = LoadWebEngineModule(staged.path(QStringLiteral("bin")), &error);
    ASSERT_FALSE(loaded.isEmpty()) << error.toStdString();
    EXPECT_EQ(QFileInfo(loaded).canonicalFilePath(),
              QFileInfo(staged.path(QStringLiteral(VELMORA_INSTALL_MODULEDIR "/" VELMORA_WEBVIEW_MODULE_FILE))).canonicalFilePath());
    // The view comes from the module just loaded.
    QWidget parent;
    QWidget* view = CreateWebView(&parent, &error);
    ASSERT_NE(view, nullptr) << error.toStdString();
    EXPECT_TRUE(view->inherits("QWebEngineView"));
}

TEST(InstalledTree, InstalledVelmoraStartsOnAGameAndKeepsItsFilesInThePerUserDataFolder)
{
    REQUIRE_STAGED();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString prefix = home.filePath(QStringLiteral("prefix"));
    const Outcome demo = RunProgram(QStringLiteral("bash"),
                                {QStringLiteral(VELMORA_SOURCE_DIR "/scripts/make-demo-prefix.sh"), prefix},
                                QProcessEnvironment::systemEnvironment());
    ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("WINEPREFIX"), prefix);
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

    QProcess velmora;
    velmora.setProcessEnvironment(env);
    velmora.setWorkingDirectory(home.path());
    velmora.start(staged.path(QStringLiteral("bin/velmora")), {});
    ASSERT_TRUE(velmora.waitForStarted());

    // The working copy is the start's last step before the main window shows.
    const QString working = home.filePath(QStringLiteral("data/Zarvolab/Velmora/driver.zarv"));
    for (int i = 0; i < 600 && !QFileInfo::exists(working) && velmora.state() == QProcess::Running; ++i)
        velmora.waitForFinished(100);
    EXPECT_TRUE(QFileInfo::exists(working)) << QString::fromLocal8Bit(velmora.readAllStandardError()).toStdString();
    // Still running with its window, not ended by an error report.
    EXPECT_FALSE(velmora.waitForFinished(2000)) << QString::fromLocal8Bit(velmora.readAllStandardError()).toStdString();
    velmora.terminate();
    velmora.waitForFinished(30000);
    if (velmora.state() != QProcess::NotRunning) {
        velmora.kill();
        velmora.waitForFinished();
    }

    // The program's own folder can be written here (the staging tree is ours),
    // and still nothing of Velmora's lands beside the installed program.
    const QStringList beside = QDir(staged.path(QStringLiteral("bin"))).entryList(QDir::Files);
    EXPECT_EQ(beside.join(QLatin1Char(' ')).toStdString(), "typhra velmora");
    // The game was found in the prefix and remembered in the per-user settings.
    QFile settings(home.filePath(QStringLiteral("config/Zarvolab/Zarvolab.conf")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("sierra")) << "no game path in the settings";
}

} // namespace
