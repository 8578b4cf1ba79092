// SPDX-License-Identifier: GPL-3.0-or-later
// gpl.exe is patched in place: the same file, owner and links afterwards, and
// a write that fails part-way puts the original bytes back.
#include "FontPatcher.h"
#include "SyntheticGpl.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FieldTexts allTexts(const QString& text)
{
    FieldTexts t;
    t.fill(text);
    return t;
}

struct stat statOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

QByteArray fieldAt(const QByteArray& bytes, GplRelease release, Field f)
{
    return bytes.mid(positionsOf(release)[f] - 1, kFieldLength);
}

// The user the patch runs as: ourselves, or nobody when we are root (root
// writes anywhere, so only another user shows whether the folder is needed).
constexpr uid_t kNobody = 65534;

struct InPlaceCase {
    const char* name;
    bool folderReadOnly;
    bool hardLink;
};

// Failure messages name the case.
void PrintTo(const InPlaceCase& c, std::ostream* out)
{
    *out << c.name;
}

class PatchedInPlace : public ::testing::TestWithParam<InPlaceCase> {};

TEST_P(PatchedInPlace, SameFileOwnerAndLinks)
{
    const InPlaceCase& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const bool asRoot = ::geteuid() == 0;
    const uid_t user = asRoot ? kNobody : ::geteuid();
    const gid_t group = asRoot ? kNobody : ::getegid();
    ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);

    const QString game = root.filePath("game");
    const QString spare = root.filePath("spare");
    ASSERT_TRUE(QDir().mkpath(game));
    ASSERT_TRUE(QDir().mkpath(spare));
    const QByteArray before = synthetic::gplContent(GplRelease::V1202);
    const QString gpl = synthetic::writeFile(game, before);
    const QString link = QDir(spare).filePath("gpl-1202.exe");
    if (c.hardLink) {
        ASSERT_EQ(::link(QFile::encodeName(gpl).constData(), QFile::encodeName(link).constData()), 0);
    }
    for (const QString& path : {game, spare, gpl})
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), user, group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(gpl).constData(), 0640), 0);
    if (c.folderReadOnly) {
        ASSERT_EQ(::chmod(QFile::encodeName(game).constData(), 0555), 0);
    }
    const struct stat was = statOf(gpl);

    QProcess patch;
    patch.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList arguments{game, QStringLiteral("16")};
    if (asRoot) {
        patch.start(QStringLiteral("setpriv"),
                    QStringList{QStringLiteral("--reuid=%1").arg(user), QStringLiteral("--regid=%1").arg(group),
                                QStringLiteral("--clear-groups"), QStringLiteral(TYPHRA_PATCH_ONCE)}
                        + arguments);
    } else {
        patch.start(QStringLiteral(TYPHRA_PATCH_ONCE), arguments);
    }
    ASSERT_TRUE(patch.waitForFinished(30000));
    const QString said = QString::fromUtf8(patch.readAll());
    EXPECT_EQ(patch.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(patch.exitCode(), 0) << said.toStdString();

    const struct stat is = statOf(gpl);
    EXPECT_EQ(is.st_ino, was.st_ino);
    EXPECT_EQ(is.st_dev, was.st_dev);
    EXPECT_EQ(is.st_uid, user);
    EXPECT_EQ(is.st_gid, group);
    EXPECT_EQ(is.st_mode, was.st_mode);
    EXPECT_EQ(is.st_nlink, c.hardLink ? 2u : 1u);

    QStringList names{gpl};
    if (c.hardLink)
        names << link;
    for (const QString& name : names) {
        const QByteArray after = synthetic::readFile(name);
        ASSERT_EQ(after.size(), before.size()) << name.toStdString();
        for (int f = 0; f < kFieldCount; ++f)
            EXPECT_EQ(fieldAt(after, GplRelease::V1202, Field(f)), synthetic::field("optx16b"))
                << name.toStdString() << " field " << f;
    }
    ::chmod(QFile::encodeName(game).constData(), 0755); // so the folder can be cleaned up
}

INSTANTIATE_TEST_SUITE_P(Cases, PatchedInPlace, ::testing::Values(
    InPlaceCase{"PlainFile", false, false},
    InPlaceCase{"HardLinkInReadOnlyFolder", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A writer that goes wrong in a chosen way once the first byte has reached the
// file: a failing write puts the first half of its bytes in first. With every
// set, each later write fails too, without writing anything.
class FaultyWriter : public ByteWriter {
public:
    enum class Fault { WriteAfterFirstByte, WriteNothing, Sync, WrongBytes };
    FaultyWriter(Fault fault, int error, bool every) : m_fault(fault), m_error(error), m_every(every) {}

    qint64 writeAt(int fd, qint64 offset, const char* data, qint64 size) override
    {
        ++writes;
        if (!armed())
            return ByteWriter::writeAt(fd, offset, data, size);
        if (m_fault == Fault::WriteAfterFirstByte) {
            // A short write, as the system gives when it stops part-way; the
            // call that goes on from there fails.
            if (!m_halfDone) {
                m_halfDone = true;
                const qint64 n = ByteWriter::writeAt(fd, offset, data, size / 2);
                if (n == size / 2)
                    ++partialWrites;
                return n;
            }
            m_spent = true;
            errno = m_error;
            return -1;
        }
        if (m_fault == Fault::WriteNothing) {
            m_spent = true;
            errno = m_error;
            return -1;
        }
        if (m_fault == Fault::WrongBytes) {
            QByteArray wrong(data, size);
            wrong[0] = char(wrong[0] ^ 0x5a);
            m_spent = true;
            return ByteWriter::writeAt(fd, offset, wrong.constData(), size);
        }
        return ByteWriter::writeAt(fd, offset, data, size);
    }

    int sync(int fd) override
    {
        if (m_fault == Fault::Sync && armed()) {
            m_spent = true;
            errno = m_error;
            return -1;
        }
        return ByteWriter::sync(fd);
    }

    int writes = 0;
    int partialWrites = 0;

private:
    bool armed() const { return m_every || !m_spent; }

    Fault m_fault;
    int m_error;
    bool m_every;
    bool m_spent = false;
    bool m_halfDone = false;
};

struct FaultCase {
    const char* name;
    FaultyWriter::Fault fault;
    int error;
    bool every;       // the restore fails the same way
    const char* says; // in the report
    bool restored;
};

void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

class WriteFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(WriteFault, OriginalBytesPutBackAndReportedInFrench)
{
    const FaultCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray before = synthetic::gplContent(GplRelease::V1201);
    const QString gpl = synthetic::writeFile(dir.path(), before);
    FontPatcher patcher(dir.path());
    patcher.start();
    ASSERT_EQ(patcher.GplVersion, 1);

    FaultyWriter writer(c.fault, c.error, c.every);
    patcher.setWriter(writer);
    const Notice notice = patcher.apply(allTexts(QStringLiteral("20")));

    EXPECT_EQ(notice.icon, NoticeIcon::Exclamation);
    EXPECT_EQ(notice.title, "Erreur");
    EXPECT_TRUE(notice.text.contains(QString::fromUtf8(c.says))) << notice.text.toStdString();
    EXPECT_FALSE(notice.text.contains("Unknown error")) << notice.text.toStdString();
    EXPECT_GE(writer.writes, 1);
    const QByteArray after = synthetic::readFile(gpl);
    if (c.fault == FaultyWriter::Fault::WriteNothing) {
        EXPECT_EQ(writer.writes, 1) << "nothing was written, so nothing is put back";
        EXPECT_TRUE(after == before);
    } else if (c.restored) {
        EXPECT_GE(writer.writes, 2) << "the original bytes were not written back";
        EXPECT_TRUE(notice.text.contains(QString::fromUtf8("aucune modification n'a été faite")))
            << notice.text.toStdString();
        EXPECT_TRUE(after == before);
    } else {
        EXPECT_TRUE(notice.text.contains(QString::fromUtf8("n'ont pas pu être remis en place")))
            << notice.text.toStdString();
        EXPECT_FALSE(after == before); // what the failed write put in stayed
    }
    if (c.fault == FaultyWriter::Fault::WriteAfterFirstByte) {
        EXPECT_EQ(writer.partialWrites, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteFault, ::testing::Values(
    FaultCase{"WriteFailsAfterFirstByte", FaultyWriter::Fault::WriteAfterFirstByte, EIO, false,
              "L'écriture dans le fichier gpl.exe a échoué", true},
    FaultCase{"DiskFullAfterFirstByte", FaultyWriter::Fault::WriteAfterFirstByte, ENOSPC, false,
              "Le disque est plein", true},
    FaultCase{"DiskFullBeforeAnyByte", FaultyWriter::Fault::WriteNothing, ENOSPC, true,
              "Le disque est plein", true},
    FaultCase{"SyncFails", FaultyWriter::Fault::Sync, EIO, false,
              "L'écriture dans le fichier gpl.exe a échoué", true},
    FaultCase{"ReadBackDiffers", FaultyWriter::Fault::WrongBytes, 0, false,
              "L'écriture dans le fichier gpl.exe a échoué", true},
    FaultCase{"RestoreFailsToo", FaultyWriter::Fault::WriteAfterFirstByte, EIO, true,
              "L'écriture dans le fichier gpl.exe a échoué", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
