// SPDX-License-Identifier: GPL-3.0-or-later
// The build installed into a temporary DESTDIR, as a packager stages it: the
// files a desktop expects, the manual pages, licence and changelog, the web
// module found in its private folder, the installed program started on a
// game (also without the finder's component), the command line with no
// display, and the desktop entry and AppStream data as their validators see
// them.
#include "finder/WebEngineModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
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

std::unique_ptr<Staged> Install(const QStringList& extraArguments)
{
    auto s = std::make_unique<Staged>();
    QProcess install;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESTDIR"), s->dir.path());
    install.setProcessEnvironment(env);
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(VELMORA_CMAKE_COMMAND),
                  QStringList{QStringLiteral("--install"), QStringLiteral(VELMORA_BUILD_DIR),
                              QStringLiteral("--prefix"), kPrefix}
                      + extraArguments);
    install.waitForFinished(120000);
    s->installLog = QString::fromLocal8Bit(install.readAll());
    s->installed = install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
    return s;
}

// One staging tree for the whole program; installing takes a few seconds.
const Staged& StagedTree()
{
    static const std::unique_ptr<Staged> staged = Install({});
    return *staged;
}

// The "velmora" component alone: the velmora package without velmora-finder.
const Staged& StagedWithoutFinder()
{
    static const std::unique_ptr<Staged> staged =
        Install({QStringLiteral("--component"), QStringLiteral("velmora")});
    return *staged;
}

#define REQUIRE_TREE(tree)                                                                 \
    const Staged& staged = tree();                                                          \
    ASSERT_TRUE(staged.installed) << "cmake --install failed:\n" << staged.installLog.toStdString()
#define REQUIRE_STAGED() REQUIRE_TREE(StagedTree)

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

// Starts the staged Velmora on a demo game and checks that it runs with its
// window and keeps its own files in the per-user data folder.
void StartOnAGameAndExpectOwnFilesPerUser(const Staged& staged)
{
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

// Runs first: once a test has loaded the module, it stays for the whole run.
TEST(WithoutFinder, TheFinderPageSaysWhereTheModuleWasLookedForAndWhatToInstall)
{
    REQUIRE_TREE(StagedWithoutFinder);
    ASSERT_FALSE(WebEngineModuleLoaded());
    EXPECT_FALSE(QFileInfo::exists(staged.path(QStringLiteral(VELMORA_INSTALL_MODULEDIR "/" VELMORA_WEBVIEW_MODULE_FILE))));
    QString error;
    EXPECT_TRUE(LoadWebEngineModule(staged.path(QStringLiteral("bin")), &error).isEmpty());
    const QString root = QDir(staged.dir.path()).canonicalPath() + kPrefix;
    const QString moduleFolder = root + QStringLiteral("/" VELMORA_INSTALL_MODULEDIR);
    const QString bin = root + QStringLiteral("/bin");
    EXPECT_EQ(error.toStdString(),
              (QStringLiteral(VELMORA_WEBVIEW_MODULE_FILE " was looked for in %1 and %2 and was not found.\n")
                   .arg(moduleFolder, bin)
               + QStringLiteral("To see the add-on pages here, install the package velmora-finder."))
                  .toStdString());
    EXPECT_FALSE(WebEngineModuleLoaded());
}

// The velmora package alone: the program is still an installed one.
TEST(WithoutFinder, InstalledVelmoraStartsOnAGameAndKeepsItsFilesInThePerUserDataFolder)
{
    REQUIRE_TREE(StagedWithoutFinder);
    StartOnAGameAndExpectOwnFilesPerUser(staged);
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
        {"share/man/man1/velmora.1.gz", false},
        {"share/man/man1/typhra.1.gz", false},
        {"share/doc/velmora/copyright", false},
        {"share/doc/velmora/changelog.gz", false},
        {"share/doc/velmora-finder/copyright", false},
        {"share/doc/velmora-finder/changelog.gz", false},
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
    // One main category, as the package's section says: the menu lists it once.
    EXPECT_EQ(keys.value(QStringLiteral("Categories")), QStringLiteral("Utility;"));
    // The desktop chooses the window system: the entry forces no platform
    // (no QT_QPA_PLATFORM, no -platform, no env wrapper), so Velmora runs on
    // Wayland where the plugin is installed and on X11 elsewhere.
    const QString command = keys.value(QStringLiteral("Exec"));
    EXPECT_FALSE(command.contains(QLatin1String("QT_QPA_PLATFORM")) || command.contains(QLatin1String("-platform"))
                 || command.startsWith(QLatin1String("env ")))
        << command.toStdString();
    for (const QString& key : keys.keys())
        EXPECT_FALSE(keys.value(key).contains(QLatin1String("QT_QPA_PLATFORM"))) << key.toStdString();
    const QString exec = command.section(QLatin1Char(' '), 0, 0);
    EXPECT_TRUE(QFileInfo(staged.path(QStringLiteral("bin/") + exec)).isExecutable()) << exec.toStdString();
    const QString icon = keys.value(QStringLiteral("Icon"));
    EXPECT_TRUE(QFileInfo::exists(staged.path(QStringLiteral("share/icons/hicolor/48x48/apps/%1.png").arg(icon))))
        << icon.toStdString();
}

// The manual pages read as man reads them, with its warnings on (lintian's
// check); a page with faults shows that the check finds them.
TEST(InstalledTree, ManualPagesReadWithoutWarnings)
{
    REQUIRE_STAGED();
    const QString man = QStandardPaths::findExecutable(QStringLiteral("man"));
    ASSERT_FALSE(man.isEmpty()) << "man is missing; scripts/install-deps.sh installs it";
    QTemporaryDir faulty;
    ASSERT_TRUE(faulty.isValid());
    QFile broken(faulty.filePath(QStringLiteral("broken.1")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(".TH BROKEN 1\n.SH NAME\nbroken \\- a page\n.XX undefined macro\n\\fBnever closed\n.BR\n");
    broken.close();
    struct Case {
        QString page;
        const char* nameLine; // the NAME section as shown; empty: the page is the faulty one
    };
    const Case cases[] = {
        {staged.path(QStringLiteral("share/man/man1/velmora.1.gz")), "velmora - car-set manager for the racing simulation GPL"},
        {staged.path(QStringLiteral("share/man/man1/typhra.1.gz")), "typhra - font-size patcher for the racing simulation GPL"},
        {broken.fileName(), ""},
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    env.insert(QStringLiteral("MANPAGER"), QStringLiteral("cat"));
    for (const Case& c : cases) {
        const Outcome run = RunProgram(man, {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"),
                                             QStringLiteral("-l"), c.page}, env);
        ASSERT_TRUE(run.normalExit) << c.page.toStdString();
        if (*c.nameLine) {
            EXPECT_TRUE(run.err.isEmpty()) << c.page.toStdString() << ":\n" << run.err.toStdString();
            EXPECT_TRUE(run.out.simplified().contains(QString::fromUtf8(c.nameLine))) << run.out.toStdString();
            EXPECT_TRUE(run.out.contains(QStringLiteral(VELMORA_VERSION_TEXT))) << c.page.toStdString();
        } else {
            EXPECT_TRUE(run.err.contains(QStringLiteral("warning"))) << "no warning for the faulty page:\n"
                                                                    << run.err.toStdString();
        }
    }
}

QString Gunzip(const QString& path)
{
    QProcess gzip;
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
    gzip.waitForFinished(30000);
    return QString::fromUtf8(gzip.readAllStandardOutput());
}

// The paragraphs of a Debian control-style file, each a map of its fields
// (continuation lines joined with "\n").
QList<QMap<QString, QString>> Paragraphs(const QString& text)
{
    QList<QMap<QString, QString>> paragraphs(1);
    QString field;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.isEmpty()) {
            if (!paragraphs.last().isEmpty())
                paragraphs.append(QMap<QString, QString>());
        } else if (line.startsWith(QLatin1Char(' '))) {
            paragraphs.last()[field] += QLatin1Char('\n') + line.mid(1);
        } else {
            field = line.section(QLatin1Char(':'), 0, 0);
            paragraphs.last()[field] = line.section(QLatin1Char(':'), 1).trimmed();
        }
    }
    if (paragraphs.last().isEmpty())
        paragraphs.removeLast();
    return paragraphs;
}

// Debian's machine-readable copyright, in each package's documents: the
// project under GPL-3+, the flags under the MIT (Expat) licence with its
// notice, and each licence named by a Files paragraph given in full.
TEST(InstalledTree, CopyrightNamesTheProjectsLicenceAndTheFlagsMitLicence)
{
    REQUIRE_STAGED();
    for (const char* package : {"velmora", "velmora-finder"}) {
        QFile file(staged.path(QStringLiteral("share/doc/%1/copyright").arg(QString::fromLatin1(package))));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << package;
        const QList<QMap<QString, QString>> paragraphs = Paragraphs(QString::fromUtf8(file.readAll()));
        ASSERT_GE(paragraphs.size(), 3) << package;
        EXPECT_EQ(paragraphs[0].value(QStringLiteral("Format")),
                  QStringLiteral("https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"));
        QMap<QString, QString> licenceOfFiles;
        QMap<QString, QString> licenceTexts;
        for (const auto& paragraph : paragraphs.mid(1)) {
            const QString licence = paragraph.value(QStringLiteral("License"));
            if (paragraph.contains(QStringLiteral("Files"))) {
                licenceOfFiles[paragraph.value(QStringLiteral("Files"))] = licence.section(QLatin1Char('\n'), 0, 0);
                EXPECT_FALSE(paragraph.value(QStringLiteral("Copyright")).isEmpty()) << package;
            } else {
                licenceTexts[licence.section(QLatin1Char('\n'), 0, 0)] = licence.section(QLatin1Char('\n'), 1);
            }
        }
        EXPECT_EQ(licenceOfFiles.value(QStringLiteral("*")), QStringLiteral("GPL-3+"));
        EXPECT_EQ(licenceOfFiles.value(QStringLiteral("manager/resources/images/flags/*")), QStringLiteral("Expat"));
        for (const QString& licence : licenceOfFiles)
            EXPECT_TRUE(licenceTexts.contains(licence)) << licence.toStdString() << " is not given";
        EXPECT_TRUE(licenceTexts.value(QStringLiteral("GPL-3+")).contains(QStringLiteral("/usr/share/common-licenses/GPL-3")));
        const QString mit = licenceTexts.value(QStringLiteral("Expat"));
        EXPECT_TRUE(mit.contains(QStringLiteral("Copyright (c) 2013 Panayiotis Lipiridis")));
        EXPECT_TRUE(mit.contains(QStringLiteral("The above copyright notice and this permission notice shall be included")));
    }
}

// The package's changelog is CHANGELOG.md in Debian's form (dpkg reads it),
// and the AppStream releases list the same items; both are compressed
// without a name or time stamp.
TEST(InstalledTree, ChangelogAndAppStreamReleasesComeFromChangelogMd)
{
    REQUIRE_STAGED();
    QFile source(QStringLiteral(VELMORA_SOURCE_DIR "/CHANGELOG.md"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The newest release's items, each with its lines joined by a space.
    QStringList items;
    QString newest;
    for (const QString& line : QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("## "))) {
            if (!newest.isEmpty())
                break;
            newest = line.mid(3).section(QLatin1Char(' '), 0, 0);
        } else if (!newest.isEmpty() && line.startsWith(QLatin1String("- "))) {
            items << line.mid(2);
        } else if (!newest.isEmpty() && line.startsWith(QLatin1String("  ")) && !items.isEmpty()) {
            items.last() += QLatin1Char(' ') + line.trimmed();
        }
    }
    ASSERT_EQ(newest, QStringLiteral(VELMORA_VERSION_TEXT));
    ASSERT_FALSE(items.isEmpty());

    for (const char* package : {"velmora", "velmora-finder"}) {
        const QString gz = staged.path(QStringLiteral("share/doc/%1/changelog.gz").arg(QString::fromLatin1(package)));
        QFile compressed(gz);
        ASSERT_TRUE(compressed.open(QIODevice::ReadOnly)) << package;
        const QByteArray header = compressed.read(10);
        ASSERT_EQ(header.size(), 10);
        EXPECT_EQ(header[3] & 0x08, 0) << "the gzip header holds a file name";
        EXPECT_EQ(header.mid(4, 4), QByteArray(4, '\0')) << "the gzip header holds a time stamp";

        QTemporaryDir dir;
        QFile plain(dir.filePath(QStringLiteral("changelog")));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.write(Gunzip(gz).toUtf8());
        plain.close();
        const QString parse = QStandardPaths::findExecutable(QStringLiteral("dpkg-parsechangelog"));
        ASSERT_FALSE(parse.isEmpty()) << "dpkg-parsechangelog is missing; scripts/install-deps.sh installs dpkg-dev";
        const Outcome fields = RunProgram(parse, {QStringLiteral("-l"), plain.fileName()},
                                          QProcessEnvironment::systemEnvironment());
        ASSERT_EQ(fields.exitCode, 0) << fields.err.toStdString();
        EXPECT_TRUE(fields.err.isEmpty()) << fields.err.toStdString();
        const QMap<QString, QString> entry = Paragraphs(fields.out).value(0);
        EXPECT_EQ(entry.value(QStringLiteral("Source")), QStringLiteral("velmora"));
        EXPECT_EQ(entry.value(QStringLiteral("Version")), QStringLiteral(VELMORA_VERSION_TEXT));
        EXPECT_EQ(entry.value(QStringLiteral("Distribution")), QStringLiteral("unstable"));
        const QString changes = entry.value(QStringLiteral("Changes")).simplified();
        for (const QString& item : items)
            EXPECT_TRUE(changes.contains(QStringLiteral("* ") + QString(item).remove(QLatin1Char('`')).simplified()))
                << item.toStdString();
    }

    QFile metainfo(staged.path(QStringLiteral("share/metainfo/" VELMORA_APPSTREAM_ID ".metainfo.xml")));
    ASSERT_TRUE(metainfo.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(metainfo.readAll());
    EXPECT_TRUE(xml.contains(QStringLiteral("<project_license>GPL-3.0-or-later</project_license>")));
    const qsizetype release = xml.indexOf(QStringLiteral("<release version=\"" VELMORA_VERSION_TEXT "\""));
    ASSERT_GE(release, 0);
    const QString notes = xml.mid(release, xml.indexOf(QStringLiteral("</release>"), release) - release);
    EXPECT_EQ(notes.count(QStringLiteral("<li>")), items.size());
    for (const QString& item : items) {
        QString escaped = QString(item).remove(QLatin1Char('`')).simplified().toHtmlEscaped();
        escaped.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        EXPECT_TRUE(notes.contains(QStringLiteral("<li>") + escaped + QStringLiteral("</li>"))) << item.toStdString();
    }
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
        {"typhra", "--version", 0, "Typhra " VELMORA_VERSION_TEXT "\n"},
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
    StartOnAGameAndExpectOwnFilesPerUser(staged);
}

} // namespace
