// SPDX-License-Identifier: GPL-3.0-or-later
// Recognising gpl.exe, reading its sizes and writing new ones, with no window.
#include "FontPatcher.h"
#include "FieldValue.h"
#include "SyntheticGpl.h"

#include <QFile>
#include <functional>
#include <sys/stat.h>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using synthetic::field;

namespace {

class FontPatcherTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString writeGpl(GplRelease release, const FieldValues& values = synthetic::distinctValues())
    {
        content = synthetic::gplContent(release, values);
        return path = synthetic::writeFile(dir.path(), content);
    }

    // A patcher that went through the start steps on the folder.
    FontPatcher started(std::vector<Notice>* notices = nullptr)
    {
        FontPatcher patcher(dir.path());
        std::vector<Notice> shown = patcher.start();
        if (notices)
            *notices = shown;
        return patcher;
    }

    QByteArray fieldAt(const QByteArray& bytes, GplRelease release, Field f) const
    {
        return bytes.mid(positionsOf(release)[f] - 1, kFieldLength);
    }

    QTemporaryDir dir;
    QByteArray content;
    QString path;
};

FieldTexts texts(const QString& all)
{
    FieldTexts t;
    t.fill(all);
    return t;
}

} // namespace

TEST_F(FontPatcherTest, Release1202IsRecognisedAtTheFirstTry)
{
    writeGpl(GplRelease::V1202);
    FontPatcher patcher(dir.path());
    patcher.setPositions(GplRelease::V1202);
    EXPECT_EQ(patcher.Get_FromGpl_To_Text_Check(), 1);

    std::vector<Notice> notices;
    FontPatcher loaded = started(&notices);
    EXPECT_EQ(loaded.GplFound, 1);
    EXPECT_EQ(loaded.GplVersion, 2);
    EXPECT_EQ(loaded.positions, positionsOf(GplRelease::V1202));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], notices::detected1202());
}

TEST_F(FontPatcherTest, Release1201IsRecognisedOnlyAtTheSecondTry)
{
    writeGpl(GplRelease::V1201);
    FontPatcher patcher(dir.path());
    patcher.setPositions(GplRelease::V1202);
    EXPECT_EQ(patcher.Get_FromGpl_To_Text_Check(), 0);
    patcher.setPositions(GplRelease::V1201);
    EXPECT_EQ(patcher.Get_FromGpl_To_Text_Check(), 1);

    std::vector<Notice> notices;
    FontPatcher loaded = started(&notices);
    EXPECT_EQ(loaded.GplVersion, 1);
    EXPECT_EQ(loaded.positions, positionsOf(GplRelease::V1201));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], notices::detected1201());
}

TEST_F(FontPatcherTest, CheckNeedsAllEightFieldsAndLetterCase)
{
    for (Field broken : {Chat, OilTemp}) {
        for (const QByteArray& value : {field("OPTX10b"), field("optw10b")}) {
            FieldValues values = synthetic::distinctValues();
            values[broken] = value;
            writeGpl(GplRelease::V1202, values);
            std::vector<Notice> notices;
            FontPatcher loaded = started(&notices);
            EXPECT_EQ(loaded.GplVersion, 0) << int(broken) << value.constData();
            EXPECT_EQ(loaded.CheckOK, 0);
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0], notices::unsupported());
        }
    }
}

TEST_F(FontPatcherTest, ForeignOrTruncatedExecutableIsUnsupported)
{
    writeGpl(GplRelease::Unsupported);
    EXPECT_EQ(started().GplVersion, 0);

    // Cut just inside the last field of either release.
    writeGpl(GplRelease::V1202);
    synthetic::writeFile(dir.path(), content.left(positionsOf(GplRelease::V1202)[Chat] + 2));
    std::vector<Notice> notices;
    EXPECT_EQ(started(&notices).GplVersion, 0);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], notices::unsupported());
}

TEST_F(FontPatcherTest, SizesAreShownPerField)
{
    writeGpl(GplRelease::V1201);
    FontPatcher patcher = started();
    const FieldTexts shown = patcher.readSizeTexts();
    const FieldValues expected = synthetic::distinctValues();
    for (int f = 0; f < kFieldCount; ++f)
        EXPECT_EQ(shown[f], sizeTextOf(expected[f])) << f;
    EXPECT_EQ(shown[Chat], "10");
    EXPECT_EQ(shown[OilPress], "9");
}

enum class EntryKind { File, Directory, Pipe };

struct FolderCase {
    const char* testName;
    const char* name;
    EntryKind kind;
    bool found;
};

// Failure messages name the case.
void PrintTo(const FolderCase& c, std::ostream* out)
{
    *out << c.testName;
}

class GplSearch : public ::testing::TestWithParam<FolderCase> {};

TEST_P(GplSearch, CountsOnlyTheExactName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString entry = QDir(dir.path()).filePath(GetParam().name);
    switch (GetParam().kind) {
    case EntryKind::File:
        synthetic::writeFile(dir.path(), synthetic::gplContent(GplRelease::V1202), GetParam().name);
        break;
    case EntryKind::Directory:
        ASSERT_TRUE(QDir(dir.path()).mkdir(GetParam().name));
        break;
    case EntryKind::Pipe:
        // Reading a pipe nobody writes to would hang the start.
        ASSERT_EQ(::mkfifo(QFile::encodeName(entry).constData(), 0644), 0);
        break;
    }
    EXPECT_EQ(findGplExe(dir.path()), GetParam().found);

    FontPatcher patcher(dir.path());
    const std::vector<Notice> notices = patcher.start();
    EXPECT_EQ(patcher.GplFound, GetParam().found ? 1 : 0);
    if (!GetParam().found) {
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0], notices::notInstalled());
    }
}

INSTANTIATE_TEST_SUITE_P(Names, GplSearch, ::testing::Values(
    FolderCase{"ExactName", "gpl.exe", EntryKind::File, true},
    FolderCase{"UpperCase", "GPL.EXE", EntryKind::File, false},
    FolderCase{"Capitalised", "Gpl.exe", EntryKind::File, false},
    FolderCase{"LongerName", "gpl.exe.bak", EntryKind::File, false},
    FolderCase{"Directory", "gpl.exe", EntryKind::Directory, false},
    FolderCase{"Pipe", "gpl.exe", EntryKind::Pipe, false}),
    [](const auto& info) { return std::string(info.param.testName); });

TEST_F(FontPatcherTest, EachSizeIsWrittenAsSevenBytes)
{
    const struct { const char* text; QByteArray bytes; } cases[] = {
        {"8", field("optx8b\0")},
        {"24", field("optx24b")},
        {"9", field("optx9b\0")},
    };
    for (const auto& c : cases) {
        writeGpl(GplRelease::V1202);
        FontPatcher patcher = started();
        EXPECT_EQ(patcher.apply(texts(c.text)), notices::applied()) << c.text;
        const QByteArray after = synthetic::readFile(path);
        for (int f = 0; f < kFieldCount; ++f)
            EXPECT_EQ(fieldAt(after, GplRelease::V1202, Field(f)), c.bytes) << c.text << " field " << f;
    }
}

TEST_F(FontPatcherTest, DefaultsWriteTenForChatAndNineElsewhere)
{
    for (GplRelease release : {GplRelease::V1201, GplRelease::V1202}) {
        writeGpl(release);
        FontPatcher patcher = started();
        EXPECT_EQ(patcher.apply(FontPatcher::defaultTexts()), notices::applied());
        const QByteArray after = synthetic::readFile(path);
        EXPECT_EQ(fieldAt(after, release, Chat), field("optx10b"));
        for (Field f : {Fps, Fuel, Gear, Rpm, Speed, OilPress, OilTemp})
            EXPECT_EQ(fieldAt(after, release, f), field("optx9b\0")) << int(f);
    }
}

TEST_F(FontPatcherTest, ApplyChangesOnlyTheEightFields)
{
    for (GplRelease release : {GplRelease::V1201, GplRelease::V1202}) {
        writeGpl(release);
        const QByteArray before = content;
        FontPatcher patcher = started();
        FieldTexts chosen = texts("16");
        chosen[Speed] = "8";
        ASSERT_EQ(patcher.apply(chosen), notices::applied());

        const QByteArray after = synthetic::readFile(path);
        ASSERT_EQ(after.size(), before.size());
        std::vector<bool> inField(before.size(), false);
        for (qint64 position : positionsOf(release))
            for (int i = 0; i < kFieldLength; ++i)
                inField[position - 1 + i] = true;
        qsizetype differing = 0;
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (!inField[i])
                ASSERT_EQ(after[i], before[i]) << "byte " << i << " changed";
            else if (after[i] != before[i])
                ++differing;
        }
        EXPECT_GT(differing, 0);
        EXPECT_EQ(fieldAt(after, release, Speed), field("optx8b\0"));
        EXPECT_EQ(fieldAt(after, release, OilTemp), field("optx16b"));
    }
}

TEST_F(FontPatcherTest, PatchedExecutableIsStillRecognised)
{
    writeGpl(GplRelease::V1201);
    FieldTexts chosen = texts("20");
    chosen[Chat] = "8";
    ASSERT_EQ(started().apply(chosen), notices::applied());

    FontPatcher again = started();
    EXPECT_EQ(again.GplVersion, 1);
    const FieldTexts shown = again.readSizeTexts();
    for (int f = 0; f < kFieldCount; ++f)
        EXPECT_EQ(shown[f], chosen[f]) << f;
}

TEST_F(FontPatcherTest, ApplyKeepsThePermissions)
{
    writeGpl(GplRelease::V1202);
    const QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ExeGroup;
    ASSERT_TRUE(QFile::setPermissions(path, mode));
    ASSERT_EQ(started().apply(texts("12")), notices::applied());
    EXPECT_EQ(QFile::permissions(path) & 0x7077, mode);
}

// Whatever blocks a write: the user is told and the file keeps every byte.
TEST_F(FontPatcherTest, RefusalsLeaveTheFileAsItWas)
{
    struct Case {
        const char* what;
        FieldTexts chosen;
        QString expectedStart;
    };
    FieldTexts oneEmpty = texts("9");
    oneEmpty[Gear].clear();
    FieldTexts tooLong = texts("9");
    tooLong[Rpm] = "120";
    FieldTexts notLatin = texts("9");
    notLatin[Chat] = QString::fromUtf8("€");
    const Case cases[] = {
        {"one empty box", oneEmpty, notices::noSizeChosen().text},
        {"all empty", texts(""), notices::noSizeChosen().text},
        {"three characters", tooLong, QString::fromUtf8("La taille « 120 » choisie pour « Régime Moteur » est trop longue")},
        {"not 8-bit", notLatin, QString::fromUtf8("La taille « € » choisie pour « Chat Message »")},
    };
    for (const Case& c : cases) {
        writeGpl(GplRelease::V1202);
        const Notice notice = started().apply(c.chosen);
        EXPECT_EQ(notice.icon, NoticeIcon::Exclamation) << c.what;
        EXPECT_EQ(notice.title, "Erreur") << c.what;
        EXPECT_TRUE(notice.text.startsWith(c.expectedStart)) << c.what << ": " << notice.text.toStdString();
        EXPECT_TRUE(synthetic::readFile(path) == content) << c.what;
    }
}

TEST_F(FontPatcherTest, ApplyWithoutASupportedExecutableWritesNothing)
{
    FontPatcher missing = started();
    EXPECT_EQ(missing.apply(FontPatcher::defaultTexts()), notices::notInstalled());
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("gpl.exe")));

    writeGpl(GplRelease::Unsupported);
    FontPatcher foreign = started();
    EXPECT_EQ(foreign.apply(FontPatcher::defaultTexts()), notices::unsupported());
    EXPECT_TRUE(synthetic::readFile(path) == content);
}

TEST_F(FontPatcherTest, ReadOnlyFileIsReportedAndUnchanged)
{
    writeGpl(GplRelease::V1202);
    FontPatcher patcher = started();
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const Notice notice = patcher.apply(FontPatcher::defaultTexts());
    EXPECT_EQ(notice.icon, NoticeIcon::Exclamation);
    EXPECT_EQ(notice.title, "Erreur");
    EXPECT_TRUE(notice.text.contains(QString::fromUtf8("lecture seule"))) << notice.text.toStdString();
    EXPECT_TRUE(notice.text.contains(QString::fromUtf8("Aucune modification n'a été faite.")));
    EXPECT_TRUE(synthetic::readFile(path) == content);
    EXPECT_EQ(QFile::permissions(path) & 0x7077, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

// The file changes under the program between start and Apply.
TEST_F(FontPatcherTest, FileChangedAfterStartIsReportedNotPatched)
{
    struct Case {
        const char* what;
        std::function<void(const QString& folder, const QString& path, const QByteArray& content)> change;
        QString expected;
    };
    const Case cases[] = {
        {"vanished", [](const QString&, const QString& path, const QByteArray&) { QFile::remove(path); }, QString::fromUtf8("introuvable")},
        {"truncated", [](const QString& folder, const QString&, const QByteArray& content) {
             synthetic::writeFile(folder, content.left(positionsOf(GplRelease::V1202)[Fps]));
         }, QString::fromUtf8("trop court")},
        {"replaced by 1.2.0.1", [](const QString& folder, const QString&, const QByteArray&) {
             synthetic::writeFile(folder, synthetic::gplContent(GplRelease::V1201));
         }, QString::fromUtf8("a changé")},
    };
    for (const Case& c : cases) {
        writeGpl(GplRelease::V1202);
        FontPatcher patcher = started();
        ASSERT_EQ(patcher.GplVersion, 2);
        c.change(dir.path(), path, content);
        const QByteArray before = synthetic::readFile(path);
        const bool existed = QFile::exists(path);
        const Notice notice = patcher.apply(FontPatcher::defaultTexts());
        EXPECT_EQ(notice.icon, NoticeIcon::Exclamation) << c.what;
        EXPECT_TRUE(notice.text.contains(c.expected)) << c.what << ": " << notice.text.toStdString();
        EXPECT_TRUE(notice.text.contains(QString::fromUtf8("Aucune modification n'a été faite."))) << c.what;
        EXPECT_TRUE(synthetic::readFile(path) == before) << c.what;
        EXPECT_EQ(QFile::exists(path), existed) << c.what;
    }
}
