// Unpacking downloaded archives: packages in the formats sites use, and
// archives built to break out of their folder or to fill the disk.
#include "ArchiveFixture.h"

#include "downloads/ArchiveExtractor.h"
#include "downloads/DownloadNaming.h"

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

QStringList entriesOf(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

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
    for (const QString& name : entriesOf(downloads.path()))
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
    EXPECT_EQ(entriesOf(downloads.filePath("PACK")), QStringList());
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
        const QStringList before = entriesOf(downloads.path());

        const ExtractionResult result = ExtractArchive(archivePath(c.name));
        EXPECT_FALSE(result.extracted());
        EXPECT_TRUE(result.refusal.contains(QLatin1String(c.reason))) << result.refusal.toStdString();
        EXPECT_EQ(result.folder, QString());
        EXPECT_EQ(entriesOf(downloads.path()), before);
        EXPECT_EQ(entriesOf(outside.path()), QStringList());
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
        {"eleven entries allowed", {100.0, 11, -1}, "more than 11 entries"},
        {"twelve entries allowed", {100.0, 12, -1}, nullptr},
        {"one byte short of space", {100.0, 100000, unpacked - 1}, "free space"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = entriesOf(downloads.path());
        const ExtractionResult result = ExtractArchive(archivePath("many.zip"), c.limits);
        if (!c.reason) {
            EXPECT_TRUE(result.extracted()) << result.refusal.toStdString();
            EXPECT_EQ(result.bytes, unpacked);
            QDir(result.folder).removeRecursively();
            continue;
        }
        EXPECT_TRUE(result.refusal.contains(QLatin1String(c.reason))) << result.refusal.toStdString();
        EXPECT_EQ(entriesOf(downloads.path()), before);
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

} // namespace
