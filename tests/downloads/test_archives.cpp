// SPDX-License-Identifier: GPL-3.0-or-later
// Unpacking downloaded archives: packages in the formats sites use, and
// archives built to break out of their folder or to fill the disk.
#include "TestFiles.h"
#include "ArchiveFixture.h"

#include "downloads/ArchiveExtractor.h"
#include "downloads/BoundedChild.h"
#include "downloads/DownloadNaming.h"
#include "platform/Prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Readable paths in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QByteArray kDescriptor = "[Package]\r\nTeam=lotus\r\n";

// Bytes that pack about as well as a car's shapes do.
QByteArray modelBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (char& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = char(x % 7 == 0 ? x >> 8 : 'L');
    }
    return bytes;
}

class ArchiveTest : public ::testing::Test
{
protected:
    QString archivePath(const QString& name) const { return downloads.filePath(name); }
    QTemporaryDir downloads;
    QTemporaryDir outside; // where an escaping entry would land
};

TEST_F(ArchiveTest, PackagesAreUnpackedWholeInEveryFormat)
{
    const QList<ArchiveEntry> flat{
        {"zarvcar.zarv", kDescriptor},
        {"Complete Lotus/", {}, ArchiveEntry::Folder},
        {"Complete Lotus/lotus.3do", modelBytes(70000)},
        {"Complete Lotus/zarv.bmp", "BMpicture"},
        {"zarvlotus1.zarv", "A complete Lotus 49."},
    };
    QList<ArchiveEntry> nested;
    for (const ArchiveEntry& e : flat)
        nested.append({"Lotus 49/" + e.name, e.bytes, e.kind});
    // Made on Windows: backslashes, and an upper-case descriptor name.
    const QList<ArchiveEntry> windowsMade{{"Lotus 49\\ZARVCAR.ZARV", kDescriptor},
                                          {"Lotus 49\\Complete Lotus\\lotus.3do", "3do"}};
    const QList<ArchiveEntry> noDescriptor{{"readme.txt", "just a skin"}, {"skins/car.bmp", "BM"}};

    const struct
    {
        const char* name;
        ArchiveFormat format;
        QList<ArchiveEntry> entries;
        QString packageSubFolder; // null: no package
    } cases[] = {
        {"flat-zip.zip", ArchiveFormat::Zip, flat, ""},
        {"nested-zip.zip", ArchiveFormat::Zip, nested, "Lotus 49"},
        {"flat-7z.7z", ArchiveFormat::SevenZip, flat, ""},
        {"nested-tgz.tar.gz", ArchiveFormat::TarGz, nested, "Lotus 49"},
        {"windows.zip", ArchiveFormat::Zip, windowsMade, "Lotus 49"},
        {"skin.zip", ArchiveFormat::Zip, noDescriptor, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteArchive(archivePath(c.name), c.format, c.entries);
        ASSERT_TRUE(IsReadableArchive(archivePath(c.name)));

        const ExtractionResult result = ExtractArchive(archivePath(c.name));
        ASSERT_TRUE(result.extracted()) << result.refusal.toStdString();
        const QString expectedFolder = downloads.filePath(ArchiveFolderName(c.name));
        EXPECT_EQ(result.folder, expectedFolder);

        QMap<QString, QByteArray> expected;
        for (const ArchiveEntry& e : c.entries)
            if (e.kind == ArchiveEntry::File)
                expected.insert(QString::fromUtf8(e.name).replace('\\', '/'), e.bytes);
        EXPECT_EQ(FilesUnder(result.folder), expected);
        EXPECT_EQ(result.files, expected.size());

        if (c.packageSubFolder.isNull())
            EXPECT_EQ(result.packageFolder, QString());
        else
            EXPECT_EQ(result.packageFolder, QDir::cleanPath(expectedFolder + "/" + c.packageSubFolder));
    }
    // Nothing of our own work is left beside the archives and their folders.
    for (const QString& name : EntriesOf(downloads.path()))
        EXPECT_FALSE(name.startsWith('.')) << name.toStdString();
}

TEST_F(ArchiveTest, ASecondUnpackGetsAFolderOfItsOwn)
{
    WriteArchive(archivePath("pack.zip"), ArchiveFormat::Zip, {{"zarvcar.zarv", kDescriptor}});
    QDir(downloads.path()).mkdir("PACK"); // the game's file system sees "pack" as taken
    const ExtractionResult first = ExtractArchive(archivePath("pack.zip"));
    const ExtractionResult second = ExtractArchive(archivePath("pack.zip"));
    EXPECT_EQ(first.folder, downloads.filePath("pack (1)"));
    EXPECT_EQ(second.folder, downloads.filePath("pack (2)"));
    EXPECT_EQ(EntriesOf(downloads.filePath("PACK")), QStringList());
}

TEST_F(ArchiveTest, HostileArchivesAreRefusedWithNothingWritten)
{
    const QByteArray escape = QDir(downloads.path()).relativeFilePath(outside.filePath("evil.txt")).toUtf8();
    const ArchiveEntry good{"pkg/zarvcar.zarv", kDescriptor};
    const struct
    {
        const char* name;
        ArchiveFormat format;
        QList<ArchiveEntry> entries;
        const char* reason;
    } cases[] = {
        {"traversal.zip", ArchiveFormat::Zip, {good, {"../evil.txt", "x"}}, "leads out of its folder"},
        {"deep-traversal.zip", ArchiveFormat::Zip, {good, {"pkg/../../" + escape, "x"}}, "leads out of its folder"},
        {"backslash-traversal.zip", ArchiveFormat::Zip, {good, {"pkg\\..\\..\\evil.txt", "x"}}, "leads out of its folder"},
        {"traversal.tar.gz", ArchiveFormat::TarGz, {good, {"../" + escape, "x"}}, "leads out of its folder"},
        {"absolute.tar.gz", ArchiveFormat::TarGz, {good, {outside.filePath("evil.txt").toUtf8(), "x"}}, "absolute path"},
        {"drive.zip", ArchiveFormat::Zip, {good, {"C:\\windows\\evil.txt", "x"}}, "drive letter"},
        {"drive-relative.zip", ArchiveFormat::Zip, {good, {"c:evil.txt", "x"}}, "drive letter"},
        {"symlink.tar.gz", ArchiveFormat::TarGz, {good, {"pkg/cars", outside.path().toUtf8(), ArchiveEntry::Symlink}}, "is a link"},
        {"symlink.zip", ArchiveFormat::Zip, {good, {"pkg/cars", "../..", ArchiveEntry::Symlink}}, "is a link"},
        {"hardlink.tar.gz", ArchiveFormat::TarGz, {good, {"pkg/copy", "pkg/zarvcar.zarv", ArchiveEntry::Hardlink}}, "is a link"},
        {"device.tar.gz", ArchiveFormat::TarGz, {good, {"pkg/null", {}, ArchiveEntry::CharDevice}}, "device"},
        {"not-text.tar.gz", ArchiveFormat::TarGz, {good, {"pkg/bad\xff\xfe.txt", "x"}}, "not valid text"},
        {"control.tar.gz", ArchiveFormat::TarGz, {good, {"pkg/bell\x07.txt", "x"}}, "does not allow"},
        {"twice.zip", ArchiveFormat::Zip, {good, {"pkg/Lotus.3do", "a"}, {"PKG/lotus.3DO", "b"}}, "appears twice"},
        {"file-then-folder.zip", ArchiveFormat::Zip, {good, {"pkg/cars", "a"}, {"pkg/cars/x", "b"}}, "appears twice"},
        // 8 MB of zeros packs into a few kilobytes.
        {"bomb.zip", ArchiveFormat::Zip, {good, {"pkg/zeros.bin", QByteArray(8 << 20, '\0')}}, "100 times its own size"},
        {"bomb.tar.gz", ArchiveFormat::TarGz, {good, {"pkg/zeros.bin", QByteArray(8 << 20, '\0')}}, "100 times its own size"},
        {"bomb.7z", ArchiveFormat::SevenZip, {good, {"pkg/zeros.bin", QByteArray(8 << 20, '\0')}}, "100 times its own size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteArchive(archivePath(c.name), c.format, c.entries);
        const QStringList before = EntriesOf(downloads.path());

        const ExtractionResult result = ExtractArchive(archivePath(c.name));
        EXPECT_FALSE(result.extracted());
        EXPECT_TRUE(result.refusal.contains(QLatin1String(c.reason))) << result.refusal.toStdString();
        EXPECT_EQ(result.folder, QString());
        EXPECT_EQ(EntriesOf(downloads.path()), before);
        EXPECT_EQ(EntriesOf(outside.path()), QStringList());
    }
}

TEST_F(ArchiveTest, TooManyEntriesOrTooLittleSpaceIsRefused)
{
    QList<ArchiveEntry> many;
    for (int i = 0; i < 12; ++i)
        many.append({QStringLiteral("pkg/file%1.txt").arg(i).toUtf8(), "some text of the package"});
    WriteArchive(archivePath("many.zip"), ArchiveFormat::Zip, many);
    const qint64 unpacked = 12 * 24;

    const struct
    {
        const char* name;
        ExtractionLimits limits;
        const char* reason; // null: extracted
    } cases[] = {
        {"eleven entries allowed", {100.0, 11}, "more than 11 entries"},
        {"twelve entries allowed", {100.0, 12}, nullptr},
        // Twelve files and a folder of a block each, and a reserve of 1 MB.
        {"one block short of room", {100.0, 100000, (1 << 20) + 13 * (4096 + 512) - 1, 20 << 20, 4096},
         "room on its drive"},
        {"room to the block", {100.0, 100000, (1 << 20) + 13 * (4096 + 512), 20 << 20, 4096}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = EntriesOf(downloads.path());
        const ExtractionResult result = ExtractArchive(archivePath("many.zip"), c.limits);
        if (!c.reason) {
            EXPECT_TRUE(result.extracted()) << result.refusal.toStdString();
            EXPECT_EQ(result.bytes, unpacked);
            QDir(result.folder).removeRecursively();
            continue;
        }
        EXPECT_TRUE(result.refusal.contains(QLatin1String(c.reason))) << result.refusal.toStdString();
        EXPECT_EQ(EntriesOf(downloads.path()), before);
    }
}

TEST_F(ArchiveTest, WhatIsNoArchiveIsNotOffered)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"page.htm", "<html><body>Not an archive</body></html>"},
        {"empty.zip", ""},
        {"cut.zip", ArchiveBytes(ArchiveFormat::Zip, {{"a.txt", QByteArray(5000, 'a')}}).left(20)},
        {"cut-before-its-directory.zip", ArchiveBytes(ArchiveFormat::Zip, {{"a.txt", modelBytes(50000)}}).left(2000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(archivePath(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        EXPECT_FALSE(IsReadableArchive(archivePath(c.name)));
    }
}


// The same tree in every format libarchive reads here comes out byte for byte.
TEST_F(ArchiveTest, GoodArchivesComeOutByteForByteInEveryFormat)
{
    const QList<ArchiveEntry> tree{
        {"Lotus 49/", {}, ArchiveEntry::Folder},
        {"Lotus 49/zarvcar.zarv", kDescriptor},
        {"Lotus 49/Complete Lotus/lotus.3do", modelBytes(300000)},
        {"Lotus 49/Complete Lotus/empty.txt", {}},
        {"Lotus 49/Fahrer \xe2\x80\x93 \xc3\xbc\xc3\x9f.txt", "Fahrer"},
        {"Lotus 49/seven.t", "1234567"},
        {"Lotus 49/zz.bin", QByteArray(5000, 'z')},
    };
    QList<ArchiveEntry> filesOnly;
    for (const ArchiveEntry& e : tree)
        if (e.kind == ArchiveEntry::File)
            filesOnly.append(e);
    QMap<QString, QByteArray> expected;
    for (const ArchiveEntry& e : filesOnly)
        expected.insert(QString::fromUtf8(e.name), e.bytes);

    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"libarchive.zip", ArchiveBytes(ArchiveFormat::Zip, tree)},
        // Info-ZIP leaves the UTF-8 flag unset; Python's zipfile sets it.
        {"info-zip.zip", StoredZipBytes(filesOnly, false)},
        {"python.zip", StoredZipBytes(filesOnly, true)},
        {"pack.7z", ArchiveBytes(ArchiveFormat::SevenZip, tree)},
        {"pack.tar.gz", ArchiveBytes(ArchiveFormat::TarGz, tree)},
        {"pack.tar.xz", ArchiveBytes(ArchiveFormat::TarXz, tree)},
        {"pack.tar.zst", ArchiveBytes(ArchiveFormat::TarZst, tree)},
        {"pack.tar.bz2", ArchiveBytes(ArchiveFormat::TarBz2, tree)},
        {"pack.cpio", ArchiveBytes(ArchiveFormat::Cpio, filesOnly)},
        {"pack.iso", ArchiveBytes(ArchiveFormat::Iso9660, tree)},
        {"pack.xar", ArchiveBytes(ArchiveFormat::Xar, tree)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(archivePath(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        ASSERT_TRUE(IsReadableArchive(archivePath(c.name)));

        const ExtractionResult result = ExtractArchive(archivePath(c.name));
        ASSERT_TRUE(result.extracted()) << result.refusal.toStdString();
        EXPECT_EQ(FilesUnder(result.folder), expected);
        EXPECT_EQ(result.packageFolder, QDir(result.folder).filePath("Lotus 49"));
        QDir(result.folder).removeRecursively();
    }
}

TEST_F(ArchiveTest, ZipNamesAreReadInTheEncodingTheyWereWrittenIn)
{
    const struct
    {
        const char* name;
        QByteArray stored;
        bool flag;
        QString expected;
    } cases[] = {
        {"unix-utf8.zip", "Fahrer \xe2\x80\x93 \xc3\xbc\xc3\x9f.txt", false, QString::fromUtf8("Fahrer – üß.txt")},
        {"flagged-utf8.zip", "Fahrer \xe2\x80\x93 \xc3\xbc\xc3\x9f.txt", true, QString::fromUtf8("Fahrer – üß.txt")},
        // Code page 437: 0x81 is "ü", 0xE1 is "ß".
        {"dos.zip", "Fahrer \x81\xe1.txt", false, QString::fromUtf8("Fahrer üß.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(archivePath(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(StoredZipBytes({{c.stored, "text"}}, c.flag));
        file.close();
        const ExtractionResult result = ExtractArchive(archivePath(c.name));
        ASSERT_TRUE(result.extracted()) << result.refusal.toStdString();
        EXPECT_EQ(EntriesOf(result.folder), QStringList{c.expected});
    }
}

TEST_F(ArchiveTest, FoldersDifferingInCaseBecomeOneUnderTheirFirstSpelling)
{
    WriteArchive(archivePath("cases.zip"), ArchiveFormat::Zip,
                 {{"Car 49/zarvcar.zarv", kDescriptor},
                  {"CAR 49/cars/lotus.3do", "3do"},
                  {"car 49/CARS/lotus.bmp", "bmp"},
                  {"CAR 49/", {}, ArchiveEntry::Folder}});
    const ExtractionResult result = ExtractArchive(archivePath("cases.zip"));
    ASSERT_TRUE(result.extracted()) << result.refusal.toStdString();
    const QMap<QString, QByteArray> expected{{"Car 49/zarvcar.zarv", kDescriptor},
                                             {"Car 49/cars/lotus.3do", "3do"},
                                             {"Car 49/cars/lotus.bmp", "bmp"}};
    EXPECT_EQ(FilesUnder(result.folder), expected);
    EXPECT_EQ(result.packageFolder, QDir(result.folder).filePath("Car 49"));
}

// Archives built to cost the program memory, time or disk, or to come out
// wrong: each is refused for its reason, with nothing written, and the whole
// unpacking runs within a memory ceiling that fails the case when passed.
TEST_F(ArchiveTest, CostlyOrMisleadingArchivesAreRefusedWithinBoundedMemory)
{
    const ArchiveEntry good{"pkg/zarvcar.zarv", kDescriptor};
    QByteArray longTarName;
    for (int i = 0; i < 50000; ++i)
        longTarName += "a/";
    longTarName += "x";
    QByteArray longZipName;
    for (int i = 0; i < 32000; ++i)
        longZipName += "a/";
    longZipName += "x";
    QByteArray deepName;
    for (int i = 0; i < 100; ++i)
        deepName += "d/";
    deepName += "x";
    QByteArray longPath;
    while (longPath.size() < 5000)
        longPath += QByteArray(100, 'p') + "/";
    longPath += "x";
    QByteArray accents;
    for (int i = 0; i < 150; ++i)
        accents += "\xc3\xa9";

    // A folder entry (GNU type D) carrying 64 MB of zeros, compressed whole.
    const qint64 folderData = 64 << 20;
    const QByteArray folderWithData = Compressed(
        TarHeader("pkg/zarvcar.zarv", '0', kDescriptor.size()) + kDescriptor.leftJustified(512, '\0')
            + TarHeader("pkg/dump/", 'D', folderData) + QByteArray(folderData, '\0') + QByteArray(1024, '\0'),
        "gzip");

    // A zip whose name holds a NUL where libarchive would end it.
    QByteArray nulZip = ArchiveBytes(ArchiveFormat::Zip, {good, {"pkg/aQb.txt", "hidden"}});
    nulZip.replace("pkg/aQb.txt", QByteArray("pkg/a\0b.txt", 11));

    QList<ArchiveEntry> ones;
    for (int i = 0; i < 2000; ++i)
        ones.append({QStringLiteral("pkg/f%1").arg(i).toUtf8(), "1"});

    ExtractionLimits smallDrive;
    smallDrive.freeBytes = 8 << 20;
    smallDrive.driveBytes = 20 << 20;
    smallDrive.blockBytes = 4096;
    ExtractionLimits toTheByte = smallDrive;
    toTheByte.freeBytes = 4096 * 2 + 2 * 512; // the file and its folder fit, the reserve does not

    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* reason;
        ExtractionLimits limits = {};
    } cases[] = {
        {"long-name.tar.gz", ArchiveBytes(ArchiveFormat::GnuTarGz, {good, {longTarName, "x"}}), "longer than the file system allows"},
        {"long-name.zip", ArchiveBytes(ArchiveFormat::Zip, {good, {longZipName, "x"}}), "longer than the file system allows"},
        {"deep.zip", ArchiveBytes(ArchiveFormat::Zip, {good, {deepName, "x"}}), "folders deep"},
        {"long-component.zip", ArchiveBytes(ArchiveFormat::Zip, {good, {"pkg/" + QByteArray(256, 'n'), "x"}}), "longer than the file system allows"},
        {"accents.zip", ArchiveBytes(ArchiveFormat::Zip, {good, {"pkg/" + accents, "x"}}), "longer than the file system allows"},
        {"long-path.zip", ArchiveBytes(ArchiveFormat::Zip, {good, {longPath, "x"}}), "longer than the file system allows"},
        {"folder-with-data.tar.gz", folderWithData, "100 times its own size"},
        {"ones.tar.xz", ArchiveBytes(ArchiveFormat::TarXz, ones), "room on its drive", smallDrive},
        {"to-the-byte.zip", ArchiveBytes(ArchiveFormat::Zip, {{"pkg/full.bin", modelBytes(4096)}}), "room on its drive", toTheByte},
        {"longer-than-said.xar", XarBytes("seven.t", "1234567890123", 7), "damaged"},
        {"shorter-than-said.xar", XarBytes("seven.t", "1234", 7), "damaged"},
        {"con.zip", ArchiveBytes(ArchiveFormat::Zip, {good, {"CON", "x"}}), "Windows device"},
        {"aux.zip", ArchiveBytes(ArchiveFormat::Zip, {good, {"pkg/aux.txt", "x"}}), "Windows device"},
        {"nul.zip", ArchiveBytes(ArchiveFormat::Zip, {good, {"nul.mip", "x"}}), "Windows device"},
        {"com1.tar.gz", ArchiveBytes(ArchiveFormat::TarGz, {good, {"com1", "x"}}), "Windows device"},
        {"lpt1.7z", ArchiveBytes(ArchiveFormat::SevenZip, {good, {"LPT1.dat", "x"}}), "Windows device"},
        {"con-folder.zip", ArchiveBytes(ArchiveFormat::Zip, {good, {"pkg/Con/x.txt", "x"}}), "Windows device"},
        {"nul-in-name.zip", nulZip, "NUL character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(archivePath(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        const QStringList before = EntriesOf(downloads.path());

        // 512 MB of address space beyond what the test has mapped: the
        // faults this guards against took gigabytes.
        const ExtractionLimits limits = c.limits;
        const QString path = archivePath(c.name);
        const ChildOutcome outcome = RunBounded(
            [&] { return ExtractArchive(path, limits).refusal.toUtf8(); }, ChildLimits{512ll << 20, 120});
        ASSERT_EQ(int(outcome.end), int(ChildOutcome::End::Answered));
        const QString refusal = QString::fromUtf8(outcome.answer);
        EXPECT_TRUE(refusal.contains(QLatin1String(c.reason))) << refusal.toStdString();
        EXPECT_FALSE(refusal.contains(QLatin1String(".velmora-"))) << refusal.toStdString();
        EXPECT_EQ(EntriesOf(downloads.path()), before);
    }
}

// A 7z header can list millions of entries in a few kilobytes, and libarchive
// allocates for each before the first is returned: the survey's child runs
// out of its memory and the archive is refused, the program untouched. Only
// recognising the archive costs nothing of the sort.
TEST_F(ArchiveTest, AHeaderThatClaimsTooMuchMemoryIsRefusedByTheSurvey)
{
    QList<ArchiveEntry> many;
    for (int i = 0; i < 60000; ++i)
        many.append({QStringLiteral("pkg/%1/%2").arg(QString(120, 'n')).arg(i).toUtf8(), {}});
    WriteArchive(archivePath("many.7z"), ArchiveFormat::SevenZip, many);
    EXPECT_LT(QFileInfo(archivePath("many.7z")).size(), 200000);

    const QString path = archivePath("many.7z");
    const ChildOutcome recognised =
        RunBounded([&] { return QByteArray(IsReadableArchive(path) ? "yes" : "no"); }, ChildLimits{8 << 20, 10});
    EXPECT_EQ(recognised.answer, "yes");

    ExtractionLimits limits;
    limits.surveyMemoryBytes = 16 << 20;
    const ExtractionResult result = ExtractArchive(path, limits);
    EXPECT_TRUE(result.refusal.contains("more memory than a download may")) << result.refusal.toStdString();
    EXPECT_EQ(result.folder, QString());
}

TEST_F(ArchiveTest, AStoppedUnpackingLeavesNothing)
{
    QList<ArchiveEntry> files{{"pkg/zarvcar.zarv", kDescriptor}};
    for (int i = 0; i < 20; ++i)
        files.append({QStringLiteral("pkg/part%1.bin").arg(i).toUtf8(), modelBytes(100000)});
    WriteArchive(archivePath("big.zip"), ArchiveFormat::Zip, files);
    const QStringList before = EntriesOf(downloads.path());

    StopRequest stop;
    qint64 reports = 0;
    qint64 filesWhenStopped = 0;
    const ExtractionResult result = ExtractArchive(archivePath("big.zip"), {}, [&](qint64 files, qint64) {
        if (++reports == 5) {
            filesWhenStopped = files;
            stop.request();
        }
    }, &stop);
    EXPECT_TRUE(result.stopped);
    EXPECT_FALSE(result.extracted());
    EXPECT_EQ(result.refusal, QString());
    EXPECT_GT(filesWhenStopped, 0);
    EXPECT_EQ(EntriesOf(downloads.path()), before);
}

} // namespace
