// SPDX-License-Identifier: GPL-3.0-or-later
// The Wine prefixes of a machine as the launchers keep them, over a home
// folder made for each test.
#include "TestFiles.h"
#include "platform/DriveTable.h"
#include "platform/FileSystem.h"
#include "platform/WinePrefixes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QStringList paths(const QList<WinePrefix>& prefixes)
{
    QStringList out;
    for (const WinePrefix& p : prefixes)
        out.append(p.path);
    return out;
}

TEST(WinePrefixes, LutrisGamePrefixReadsOnlyTheGameMappingsPrefix)
{
    const QString home = QStringLiteral("/home/player");
    struct Case { const char* what; QByteArray yml; QString expected; };
    const Case cases[] = {
        {"plain", "game:\n  exe: drive_c/gpl/gpl.exe\n  prefix: /home/player/Games/gpl\nname: GPL\n",
         QStringLiteral("/home/player/Games/gpl")},
        {"quoted, CR LF, comment before", "# made by hand\r\ngame:\r\n  prefix: '/data/it''s gpl'\r\n",
         QStringLiteral("/data/it's gpl")},
        {"double quotes", "game:\n    arch: win32\n    prefix: \"/data/gpl \\\"67\\\"\"\n", QStringLiteral("/data/gpl \"67\"")},
        {"home", "game:\n  prefix: ~/Games/gpl # the usual place\n", QStringLiteral("/home/player/Games/gpl")},
        {"outside game:", "system:\n  prefix: /elsewhere\ngame:\n  exe: gpl.exe\n", QString()},
        {"nested deeper", "game:\n  exe: gpl.exe\n  options:\n    prefix: /deeper\n", QString()},
        {"after game: ended", "game:\n  exe: gpl.exe\nwine:\n  prefix: /wine-section\n", QString()},
        {"relative", "game:\n  prefix: Games/gpl\n", QString()},
        {"unterminated quote", "game:\n  prefix: '/data/gpl\n", QString()},
        {"not text at all", QByteArray("\x00\xff\xfe game:", 10), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LutrisGamePrefix(c.yml, home), c.expected) << c.what;
}

TEST(WinePrefixes, SteamLibraryFoldersReadsBothFormsAndNothingElse)
{
    const QByteArray current = R"("libraryfolders"
{
	"0"
	{
		"path"		"/home/player/.local/share/Steam"
		"label"		""
		"apps"
		{
			"228980"		"247963842"
		}
	}
	"1"
	{
		"path"		"/mnt/games/Steam \"B\""
		"apps" { "12100" "1296185778" }
	}
	"2"
	{
		"path"		"E:\\Steam"
	}
}
)";
    EXPECT_EQ(SteamLibraryFolders(current),
              QStringList({QStringLiteral("/home/player/.local/share/Steam"), QStringLiteral("/mnt/games/Steam \"B\"")}));

    const QByteArray older = "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\"1561832478\"\n"
                             "\t\"ContentStatsID\"\t\"-4466\"\n\t\"1\"\t\t\"/media/disk/SteamLibrary\"\n}\n";
    EXPECT_EQ(SteamLibraryFolders(older), QStringList{QStringLiteral("/media/disk/SteamLibrary")});

    // Broken or foreign files give what was read before the fault, and never fail.
    EXPECT_EQ(SteamLibraryFolders("\"libraryfolders\" { \"0\" { \"path\" \"/a\" } } }}} { \"path\" \"/b\""),
              QStringList{QStringLiteral("/a")});
    EXPECT_TRUE(SteamLibraryFolders("\"other\" { \"0\" { \"path\" \"/x\" } }").isEmpty());
    EXPECT_TRUE(SteamLibraryFolders(QByteArray(5000, '{')).isEmpty());
    EXPECT_TRUE(SteamLibraryFolders("\"libraryfolders\" { \"0\" { \"path\"").isEmpty());
}

// Every launcher's layout at once: the order is the search order, each
// prefix comes once, and folders that hold no prefix are passed over.
TEST(WinePrefixes, FindsEachLaunchersPrefixesInSearchOrder)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString games = home + QStringLiteral("/Games");
    const QString library = dir.filePath(QStringLiteral("disk/SteamLibrary"));

    MakeWinePrefix(home + QStringLiteral("/.wine"));
    MakeWinePrefix(games + QStringLiteral("/gpl-lutris"));
    WriteHostFile(home + QStringLiteral("/.config/lutris/games/grand-prix-legends-1700000000.yml"),
          "game:\n  exe: drive_c/gpl/gpl.exe\n  prefix: ~/Games/gpl-lutris\n");
    WriteHostFile(home + QStringLiteral("/.local/share/lutris/games/gone-1700000001.yml"),
          "game:\n  prefix: /no/such/prefix\n");
    WriteHostFile(home + QStringLiteral("/.local/share/lutris/games/native-1700000002.yml"), "game:\n  exe: /usr/bin/true\n");
    MakeWinePrefix(home + QStringLiteral("/.local/share/bottles/bottles/gpl"));
    QDir().mkpath(home + QStringLiteral("/.local/share/bottles/bottles/empty")); // no drive_c: no bottle
    MakeWinePrefix(home + QStringLiteral("/.var/app/com.usebottles.bottles/data/bottles/bottles/flat"));
    MakeWinePrefix(home + QStringLiteral("/.PlayOnLinux/wineprefix/GPL"));
    MakeWinePrefix(home + QStringLiteral("/.local/share/Steam/steamapps/compatdata/4000/pfx"));
    QDir().mkpath(home + QStringLiteral("/.local/share/Steam/steamapps/compatdata/4001")); // never started: no pfx
    QDir().mkpath(home + QStringLiteral("/.steam"));
    QFile::link(home + QStringLiteral("/.local/share/Steam"), home + QStringLiteral("/.steam/steam")); // the usual link
    WriteHostFile(home + QStringLiteral("/.local/share/Steam/steamapps/libraryfolders.vdf"),
          "\"libraryfolders\" { \"0\" { \"path\" \"" + home.toUtf8() + "/.local/share/Steam\" } \"1\" { \"path\" \""
              + library.toUtf8() + "\" } }");
    MakeWinePrefix(library + QStringLiteral("/steamapps/compatdata/2000000/pfx"));
    MakeWinePrefix(games + QStringLiteral("/Heroic/Prefixes/Sunless"));
    MakeWinePrefix(games + QStringLiteral("/Heroic/Prefixes/Proton/pfx"));
    MakeWinePrefix(games + QStringLiteral("/Heroic/Prefixes/default/observer"));
    MakeWinePrefix(games + QStringLiteral("/own"));
    QDir().mkpath(games + QStringLiteral("/half/drive_c")); // drive_c without dosdevices: not a prefix here

    const QString variable = dir.filePath(QStringLiteral("missing"));
    const QList<WinePrefix> found = FindWinePrefixes(home, variable);
    EXPECT_EQ(paths(found), QStringList({
                                variable,
                                home + QStringLiteral("/.wine"),
                                games + QStringLiteral("/gpl-lutris"),
                                QStringLiteral("/no/such/prefix"),
                                home + QStringLiteral("/.local/share/bottles/bottles/gpl"),
                                home + QStringLiteral("/.var/app/com.usebottles.bottles/data/bottles/bottles/flat"),
                                home + QStringLiteral("/.PlayOnLinux/wineprefix/GPL"),
                                home + QStringLiteral("/.steam/steam/steamapps/compatdata/4000/pfx"),
                                library + QStringLiteral("/steamapps/compatdata/2000000/pfx"),
                                games + QStringLiteral("/Heroic/Prefixes/Proton/pfx"),
                                games + QStringLiteral("/Heroic/Prefixes/Sunless"),
                                games + QStringLiteral("/Heroic/Prefixes/default/observer"),
                                games + QStringLiteral("/own"),
                            }));
    ASSERT_EQ(found.size(), 13);
    EXPECT_EQ(found[0].label(), QStringLiteral("WINEPREFIX"));
    EXPECT_EQ(found[2].label(), QStringLiteral("grand-prix-legends (Lutris)"));
    EXPECT_EQ(found[4].label(), QStringLiteral("gpl (Bottles)"));
    EXPECT_EQ(found[6].label(), QStringLiteral("GPL (PlayOnLinux)"));
    EXPECT_EQ(found[7].label(), QStringLiteral("4000 (Steam Play)"));

    // $WINEPREFIX naming ~/.wine lists it once, first.
    const QList<WinePrefix> same = FindWinePrefixes(home, home + QStringLiteral("/.wine/"));
    EXPECT_EQ(same[0].origin, QStringLiteral("WINEPREFIX"));
    EXPECT_EQ(same[1].path, games + QStringLiteral("/gpl-lutris"));
}

TEST(WinePrefixes, AnEmptyHomeNamesOnlyWinesOwnPrefix)
{
    QTemporaryDir home;
    EXPECT_EQ(paths(FindWinePrefixes(home.path(), QString())), QStringList{home.filePath(QStringLiteral(".wine"))});
    // A launcher's file too large to be one is passed over.
    WriteHostFile(home.filePath(QStringLiteral(".config/lutris/games/big.yml")),
          "game:\n  prefix: /big\n" + QByteArray(300 * 1024, '#'));
    EXPECT_EQ(FindWinePrefixes(home.path(), QString()).size(), 1);
    // Nor is a pipe in a file's place read: it would wait for a writer for ever.
    QDir(home.path()).mkpath(QStringLiteral(".steam/steam/steamapps"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(home.filePath(QStringLiteral(".steam/steam/steamapps/libraryfolders.vdf"))).constData(),
                       0600),
              0);
    EXPECT_EQ(FindWinePrefixes(home.path(), QString()).size(), 1);
}

TEST(WinePrefixes, PrefixOfAHostPathIsTheFolderAboveItsDriveC)
{
    EXPECT_EQ(PrefixOfHostPath(QStringLiteral("/home/p/Games/gpl/drive_c/sierra/gpl/driver.ini")),
              QStringLiteral("/home/p/Games/gpl"));
    EXPECT_EQ(PrefixOfHostPath(QStringLiteral("/home/p/Games/gpl/drive_c")), QStringLiteral("/home/p/Games/gpl"));
    EXPECT_EQ(PrefixOfHostPath(QStringLiteral("/a/drive_c/b/inner/drive_c/gpl")), QStringLiteral("/a/drive_c/b/inner"));
    EXPECT_EQ(PrefixOfHostPath(QStringLiteral("/home/p/gpl/driver.ini")), QString());
    EXPECT_EQ(PrefixOfHostPath(QStringLiteral("/home/p/Drive_C/gpl")), QString());
}

TEST(WinePrefixes, APrefixWithoutDosdevicesHasItsDriveCAsC)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("drive_c/sierra/gpl"));
    const DriveTable t = DriveTable::fromWinePrefix(dir.path());
    EXPECT_EQ(t.prefix(), QDir::cleanPath(dir.path()));
    ASSERT_NE(t.find(QLatin1Char('C')), nullptr);
    EXPECT_TRUE(FileSystem(t).FolderExists(QStringLiteral("C:\\sierra\\gpl")));
    EXPECT_EQ(t.find(QLatin1Char('Z'))->root, QStringLiteral("/"));
}

} // namespace
