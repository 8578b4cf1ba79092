// SPDX-License-Identifier: GPL-3.0-or-later
#include "ArchiveExtractor.h"

#include "BoundedChild.h"
#include "DownloadFiles.h"
#include "DownloadNaming.h"
#include "platform/AtomicFile.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStorageInfo>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

#ifdef Q_OS_UNIX
#include <iconv.h>
#endif

namespace {

const QString kDescriptor = QStringLiteral("zarvcar.zarv");

// Names are checked on their raw bytes before anything is kept of them: a
// header may claim a name of any length, and the checks themselves must not
// cost more than the name.
constexpr qsizetype kMaxPathBytes = PATH_MAX - 1;
constexpr int kMaxDepth = 64;
// What the table of names may hold in all; a package of 100,000 files with
// names of ordinary length needs a fraction of it.
constexpr qint64 kMaxNameTableBytes = 24ll << 20;
// Beside its data blocks, each file and folder costs its folder entry and,
// on file systems that make them as needed, its node.
constexpr qint64 kEntryOverheadBytes = 512;
constexpr size_t kReadBlock = 64 * 1024;

struct ArchiveCloser
{
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveCloser>;

// The formats packages come in. Left out: "empty" (which reads any empty file
// as an archive), mtree (a list of files elsewhere), warc, ar.
ArchivePtr newReader()
{
    ArchivePtr a(archive_read_new());
    archive_read_support_filter_all(a.get());
    archive_read_support_format_7zip(a.get());
    archive_read_support_format_cab(a.get());
    archive_read_support_format_cpio(a.get());
    archive_read_support_format_iso9660(a.get());
    archive_read_support_format_lha(a.get());
    archive_read_support_format_rar(a.get());
    archive_read_support_format_rar5(a.get());
    archive_read_support_format_tar(a.get());
    archive_read_support_format_xar(a.get());
    archive_read_support_format_zip(a.get());
    return a;
}

// Opens the archive for reading (libarchive's recognition only); null when
// libarchive cannot.
ArchivePtr openArchive(const QString& hostPath)
{
    ArchivePtr a = newReader();
    if (archive_read_open_filename(a.get(), QFile::encodeName(hostPath).constData(), kReadBlock) != ARCHIVE_OK)
        return nullptr;
    return a;
}

QString libraryError(archive* a)
{
    const char* text = archive_error_string(a);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
}

// A name as messages quote it: whole when short, else its start.
QString quoted(const QString& name)
{
    constexpr qsizetype kShown = 80;
    if (name.size() <= kShown)
        return QStringLiteral("\"%1\"").arg(name);
    return QStringLiteral("\"%1...\" (%2 characters)").arg(name.left(kShown)).arg(name.size());
}

QString quotedBytes(const QByteArray& raw)
{
    return quoted(QString::fromUtf8(raw.left(4 * 80)));
}

// ---- The zip directory ----------------------------------------------------
//
// A zip names each entry twice, with a stated length; libarchive hands the
// name on as C text, so a NUL in it would silently cut the name short. The
// directory is read here, entry by entry, only for its names.

quint32 le16(const char* p)
{
    return quint32(uchar(p[0])) | quint32(uchar(p[1])) << 8;
}
quint32 le32(const char* p)
{
    return le16(p) | le16(p + 2) << 16;
}
quint64 le64(const char* p)
{
    return quint64(le32(p)) | quint64(le32(p + 4)) << 32;
}

struct ZipDirectory
{
    enum class State { NotZip, Missing, Fine, NulInName };
    State state = State::NotZip;
    QByteArray badName;
};

ZipDirectory scanZipDirectory(const QString& hostPath)
{
    ZipDirectory result;
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const qint64 size = file.size();
    const bool localHeaderFirst = file.read(4) == QByteArray("PK\x03\x04", 4);

    // The end record lies in the last 64 KB + 22 bytes (its comment comes after it).
    const qint64 tailStart = std::max<qint64>(0, size - (65535 + 22));
    file.seek(tailStart);
    const QByteArray tail = file.read(size - tailStart);
    qsizetype end = tail.size() - 22;
    for (; end >= 0; --end)
        if (tail.at(end) == 'P' && tail.mid(end, 4) == QByteArray("PK\x05\x06", 4))
            break;
    if (end < 0) {
        result.state = localHeaderFirst ? ZipDirectory::State::Missing : ZipDirectory::State::NotZip;
        return result;
    }
    result.state = ZipDirectory::State::Missing;
    const char* record = tail.constData() + end;
    qint64 endPos = tailStart + end;
    quint64 directorySize = le32(record + 12);
    quint64 entries = le16(record + 10);
    if (directorySize == 0xffffffffu || entries == 0xffff || le32(record + 16) == 0xffffffffu) {
        // Zip64: a locator just before the end record names the larger one.
        if (end < 20 || tail.mid(end - 20, 4) != QByteArray("PK\x06\x07", 4))
            return result;
        endPos -= 20 + 56;
        if (endPos < 0 || !file.seek(endPos))
            return result;
        const QByteArray zip64 = file.read(56);
        if (zip64.size() != 56 || !zip64.startsWith(QByteArray("PK\x06\x06", 4)))
            return result;
        entries = le64(zip64.constData() + 32);
        directorySize = le64(zip64.constData() + 40);
    }
    // Counted back from its end, the directory is found also behind a
    // self-extracting program.
    if (directorySize > quint64(endPos))
        return result;
    if (!file.seek(endPos - qint64(directorySize)))
        return result;
    qint64 left = qint64(directorySize);
    while (left > 0) {
        const QByteArray header = file.read(46);
        if (header.size() != 46 || !header.startsWith(QByteArray("PK\x01\x02", 4)))
            return result;
        const qint64 nameLength = le16(header.constData() + 28);
        const qint64 rest = le16(header.constData() + 30) + le16(header.constData() + 32);
        const QByteArray name = file.read(nameLength);
        if (name.size() != nameLength)
            return result;
        if (name.contains('\0')) {
            result.state = ZipDirectory::State::NulInName;
            result.badName = name;
            result.badName.replace('\0', "\\0");
            return result;
        }
        if (!file.seek(file.pos() + rest))
            return result;
        left -= 46 + nameLength + rest;
    }
    Q_UNUSED(entries);
    result.state = left == 0 ? ZipDirectory::State::Fine : ZipDirectory::State::Missing;
    return result;
}

// ---- Names ----------------------------------------------------------------

// Zip names without the UTF-8 flag come from the DOS code page of Windows
// tools, or are UTF-8 written by Unix tools that never set the flag.
QString fromCodePage437(const QByteArray& raw)
{
#ifdef Q_OS_UNIX
    iconv_t cd = ::iconv_open("UTF-8", "CP437");
    if (cd == iconv_t(-1))
        return QString();
    QByteArray in = raw;
    QByteArray out(raw.size() * 3 + 1, Qt::Uninitialized);
    char* inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    const size_t r = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    ::iconv_close(cd);
    if (r == size_t(-1))
        return QString();
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
#else
    return QString::fromLatin1(raw);
#endif
}

struct EntryPath
{
    QStringList parts;
    QString shown; // the name as messages quote it
    QString refusal;
};

EntryPath checkName(archive_entry* entry, bool zip, qsizetype pathRoom)
{
    EntryPath result;
    const char* mbs = archive_entry_pathname(entry);
    QByteArray raw = mbs ? QByteArray(mbs) : QByteArray();
    if (!mbs) {
        const char* utf8 = archive_entry_pathname_utf8(entry);
        if (!utf8) {
            result.refusal = QStringLiteral("an entry has no name that is valid text");
            return result;
        }
        raw = QByteArray(utf8);
    }
    // The cheap checks first, on the bytes as they are.
    if (raw.size() > pathRoom) {
        result.refusal = QStringLiteral("the entry name %1 is longer than the file system allows")
                             .arg(quotedBytes(raw));
        return result;
    }
    if (raw.count('/') + raw.count('\\') >= kMaxDepth) {
        result.refusal = QStringLiteral("the entry %1 lies more than %2 folders deep").arg(quotedBytes(raw)).arg(kMaxDepth);
        return result;
    }

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = utf8(raw);
    if (utf8.hasError()) {
        name = zip ? fromCodePage437(raw) : QString();
        if (name.isEmpty()) {
            result.refusal = QStringLiteral("the entry name %1 is not valid text").arg(quoted(QString::fromLatin1(raw)));
            return result;
        }
    }
    result.shown = name;

    // Archives made on Windows may separate with backslashes.
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.startsWith(QLatin1Char('/'))) {
        result.refusal = QStringLiteral("the entry %1 has an absolute path").arg(quoted(name));
        return result;
    }
    if (path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter()) {
        result.refusal = QStringLiteral("the entry %1 starts with a drive letter").arg(quoted(name));
        return result;
    }
    qsizetype bytes = 0;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            result.refusal = QStringLiteral("the entry %1 leads out of its folder (\"..\")").arg(quoted(name));
            return result;
        }
        if (const QString broken = NameRuleBroken(part); !broken.isEmpty()) {
            result.refusal = QStringLiteral("the entry name %1 has a part that %2").arg(quoted(name), broken);
            return result;
        }
        bytes += part.toUtf8().size() + 1;
        result.parts.append(part);
    }
    if (bytes > pathRoom) {
        result.refusal = QStringLiteral("the entry name %1 is longer than the file system allows").arg(quoted(name));
        result.parts.clear();
    }
    return result;
}

QString entryKind(archive_entry* entry, const QString& name, bool* isFolder)
{
    *isFolder = false;
    if (archive_entry_hardlink(entry) || archive_entry_symlink(entry))
        return QStringLiteral("the entry %1 is a link").arg(quoted(name));
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
        return QString();
    case AE_IFDIR:
        *isFolder = true;
        return QString();
    case AE_IFLNK:
        return QStringLiteral("the entry %1 is a link").arg(quoted(name));
    default:
        return QStringLiteral("the entry %1 is a device or another special file").arg(quoted(name));
    }
}

// Every name seen so far, as a case-insensitive file system keeps them: one
// node per folder and file, keyed by its folder and its case-folded name, so
// a folder's key is kept once however many entries lie in it. A folder keeps
// the spelling it was first seen with, and every later path is written under
// that spelling.
class NameTable
{
public:
    struct Added
    {
        QString refusal;
        QStringList spelled; // the path under the first spellings of its folders
        int newFolders = 0;  // folders this entry makes
        bool isNew = true;   // false for a folder named again
    };

    Added add(const QStringList& parts, bool isFolder, const QString& shown)
    {
        Added added;
        qint32 parent = 0;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const bool last = i == parts.size() - 1;
            const bool folder = !last || isFolder;
            Key key{parent, parts[i].toCaseFolded()};
            const auto seen = m_nodes.constFind(key);
            if (seen != m_nodes.constEnd()) {
                // A folder may be named again (explicitly and by the files in it); a file never.
                if (!seen->folder || !folder) {
                    added.refusal = QStringLiteral("the name %1 appears twice in the archive (letter case aside)")
                                        .arg(quoted(shown));
                    return added;
                }
                added.spelled.append(seen->spelling);
                parent = seen->id;
                if (last)
                    added.isNew = false;
                continue;
            }
            m_bytes += 64 + 2 * key.folded.size() + (folder ? 2 * parts[i].size() : 0);
            if (m_bytes > kMaxNameTableBytes) {
                added.refusal = QStringLiteral("its entry names are too long in all");
                return added;
            }
            Node node{++m_lastId, folder, folder ? parts[i] : QString()};
            m_nodes.insert(std::move(key), node);
            added.spelled.append(parts[i]);
            parent = node.id;
            if (folder)
                ++added.newFolders;
        }
        return added;
    }

private:
    struct Key
    {
        qint32 parent;
        QString folded;
        bool operator==(const Key& other) const { return parent == other.parent && folded == other.folded; }
    };
    friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.parent, key.folded); }
    struct Node
    {
        qint32 id;
        bool folder;
        QString spelling;
    };
    QHash<Key, Node> m_nodes;
    qint32 m_lastId = 0;
    qint64 m_bytes = 0;
};

// What the archive may cost: decompressed bytes against its own size, and
// room on the drive in blocks, a reserve kept free.
struct Budget
{
    double maxRatio = 100.0;
    qint64 ratioLimit = 0;
    qint64 maxEntries = 100000;
    qint64 room = 0; // bytes of the drive the unpacked files may take
    qint64 block = 4096;
    qint64 pathRoom = kMaxPathBytes;

    QString checkDecompressed(qint64 total) const
    {
        if (total > ratioLimit)
            return QStringLiteral("it would unpack to more than %1 times its own size").arg(maxRatio);
        return QString();
    }
    QString checkRoom(qint64 used) const
    {
        if (used > room)
            return QStringLiteral("it would unpack to more than the room on its drive (%1, a reserve kept free)")
                .arg(QLocale::c().formattedDataSize(std::max<qint64>(0, room)));
        return QString();
    }
    qint64 blocksOf(qint64 bytes) const { return (bytes + block - 1) / block * block; }
};

// The checks both passes make on each entry, in the same order, so that the
// second pass refuses whatever the first would have.
struct CheckedEntry
{
    QString refusal;     // empty when the entry may be written
    QStringList spelled; // below the root, as it is written; empty for a nameless folder, which is skipped
    QString name;        // as messages show it
    bool isFolder = false;
    int newFolders = 0;
};

class EntryChecks
{
public:
    EntryChecks(const Budget& budget, bool zip) : m_budget(budget), m_zip(zip) {}

    CheckedEntry check(archive_entry* entry)
    {
        CheckedEntry c;
        if (++m_entries > m_budget.maxEntries) {
            c.refusal = QStringLiteral("it holds more than %1 entries").arg(QLocale::c().toString(m_budget.maxEntries));
            return c;
        }
        const EntryPath path = checkName(entry, m_zip, m_budget.pathRoom);
        c.refusal = path.refusal;
        c.name = path.shown;
        if (!c.refusal.isEmpty())
            return c;
        c.refusal = entryKind(entry, c.name, &c.isFolder);
        if (!c.refusal.isEmpty())
            return c;
        if (archive_entry_is_encrypted(entry)) {
            c.refusal = QStringLiteral("the entry %1 is protected by a password").arg(quoted(c.name));
            return c;
        }
        if (path.parts.isEmpty()) {
            if (!c.isFolder)
                c.refusal = QStringLiteral("an entry has an empty name");
            return c;
        }
        NameTable::Added added = m_names.add(path.parts, c.isFolder, c.name);
        c.refusal = added.refusal;
        if (c.refusal.isEmpty()) {
            c.spelled = std::move(added.spelled);
            c.newFolders = added.newFolders;
        }
        return c;
    }
    qint64 count() const { return m_entries; }

private:
    const Budget& m_budget;
    bool m_zip;
    qint64 m_entries = 0;
    NameTable m_names;
};

// An entry's data as libarchive's blocks give it: a gap before a block is a
// run of zeros, and counts like data. An empty block only marks the end.
struct DataBlock
{
    const char* bytes = nullptr;
    qint64 size = 0;
    qint64 hole = 0; // zeros before the bytes
};

enum class Read { Block, End, Failed };

Read nextBlock(archive* a, qint64 position, DataBlock* block)
{
    const void* buffer = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    const int r = archive_read_data_block(a, &buffer, &size, &offset);
    if (r == ARCHIVE_EOF)
        return Read::End;
    if (r < ARCHIVE_WARN || offset < position)
        return Read::Failed;
    if (size == 0) {
        // The end as some readers mark it (xar gives its position in the heap);
        // what matters is the data before it.
        block->size = 0;
        block->hole = 0;
        block->bytes = nullptr;
        return Read::Block;
    }
    block->bytes = static_cast<const char*>(buffer);
    block->size = qint64(size);
    block->hole = offset - position;
    return Read::Block;
}

QString damaged(archive* a)
{
    const char* text = archive_error_string(a);
    if (archive_errno(a) == ENOMEM || (text && std::strstr(text, "allocate memory")))
        return QStringLiteral("reading it would take more memory than a download may");
    return QStringLiteral("it is damaged: %1").arg(libraryError(a));
}

QString sizeMismatch(const QString& name)
{
    return QStringLiteral("it is damaged: the data of %1 is not as long as the archive says").arg(quoted(name));
}

// What an archive says before its entries are read: zip's own checks.
QString zipRefusal(const QString& archivePath, archive* a)
{
    if ((archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) != ARCHIVE_FORMAT_ZIP)
        return QString();
    const ZipDirectory directory = scanZipDirectory(archivePath);
    if (directory.state == ZipDirectory::State::NulInName)
        return QStringLiteral("the entry name %1 holds a NUL character, which the game's file system does not allow")
            .arg(quotedBytes(directory.badName));
    if (directory.state != ZipDirectory::State::Fine)
        return QStringLiteral("it is damaged: its list of entries is missing");
    return QString();
}

// The first pass: reads every header and every byte of data, writes nothing.
// Empty text when the whole archive may be extracted.
QString survey(const QString& archivePath, const Budget& budget)
{
    ArchivePtr a = openArchive(archivePath);
    if (!a)
        return QStringLiteral("it is not an archive that can be read");
    std::unique_ptr<EntryChecks> checks;
    qint64 decompressed = 0;
    qint64 room = 0;
    archive_entry* entry = nullptr;
    int r;
    while ((r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        if (!checks) {
            if (const QString refusal = zipRefusal(archivePath, a.get()); !refusal.isEmpty())
                return refusal;
            checks = std::make_unique<EntryChecks>(
                budget, (archive_format(a.get()) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP);
        }
        const CheckedEntry c = checks->check(entry);
        if (!c.refusal.isEmpty())
            return c.refusal;
        room += c.newFolders * (budget.block + kEntryOverheadBytes);

        // Every entry's data is read, whatever the entry is: what it costs is
        // what it decompresses to.
        qint64 length = 0;
        DataBlock block;
        Read read;
        while ((read = nextBlock(a.get(), length, &block)) == Read::Block) {
            length += block.hole + block.size;
            decompressed += block.hole + block.size;
            if (const QString over = budget.checkDecompressed(decompressed); !over.isEmpty())
                return over;
        }
        if (read == Read::Failed)
            return damaged(a.get());
        if (c.isFolder || c.spelled.isEmpty())
            continue;
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) != length)
            return sizeMismatch(c.name);
        room += budget.blocksOf(length) + kEntryOverheadBytes;
        if (const QString over = budget.checkRoom(room); !over.isEmpty())
            return over;
    }
    if (r != ARCHIVE_EOF)
        return damaged(a.get());
    if (!checks || checks->count() == 0)
        return QStringLiteral("it is empty");
    return QString();
}

// The survey in a child process: its memory and time cannot grow with what
// the headers claim. Empty text when the archive may be extracted.
QString boundedSurvey(const QString& archivePath, const Budget& budget, const ExtractionLimits& limits,
                      const StopRequest* stop, bool* stopped)
{
    if (limits.surveyMemoryBytes <= 0)
        return survey(archivePath, budget);
    // The answer starts with a mark, so that an empty answer cannot pass for "no refusal".
    const ChildOutcome outcome = RunBounded(
        [&] { return QByteArray("=") + survey(archivePath, budget).toUtf8(); },
        ChildLimits{limits.surveyMemoryBytes, limits.surveyCpuSeconds}, stop);
    switch (outcome.end) {
    case ChildOutcome::End::Answered:
        if (outcome.answer.startsWith('='))
            return QString::fromUtf8(outcome.answer.mid(1));
        break;
    case ChildOutcome::End::OutOfMemory:
        return QStringLiteral("reading it would take more memory than a download may");
    case ChildOutcome::End::OutOfTime:
        return QStringLiteral("reading it would take longer than a download may");
    case ChildOutcome::End::Stopped:
        *stopped = true;
        return QString();
    case ChildOutcome::End::Failed:
        break;
    }
    return QStringLiteral("it could not be read to its end");
}

// A failure to write names the entry and the downloads folder, never the
// hidden folder the files go into first, which is gone by the time it is told.
[[noreturn]] void writeFailure(int error, const QString& entryName, const QString& downloadsFolder)
{
    const QString where = QStringLiteral("%1 (unpacking into %2)").arg(quoted(entryName),
                                                                     QDir::toNativeSeparators(downloadsFolder));
    if (error == ENOSPC || error == EDQUOT)
        throw VbError(VbErr::DiskFull, QStringLiteral("Disk full while writing %1").arg(where));
    if (error == EACCES || error == EPERM || error == EROFS)
        throw VbError(VbErr::PermissionDenied, QStringLiteral("Permission denied: %1").arg(where));
    throw VbError(VbErr::PathFileAccess, QStringLiteral("Path/File access error: %1 (%2)")
                                             .arg(where, QString::fromLocal8Bit(std::strerror(error))));
}

struct UnpackTarget
{
    QString root;            // the hidden work folder
    QString downloadsFolder; // where it lies, as failures name it
};

// The second pass: writes every entry below the work folder. The checks run
// again, so a refusal here (an archive that changed since the survey) still
// leaves nothing. Empty text when every file is written; stopped is set when
// the user stopped it.
QString unpack(const QString& archivePath, const UnpackTarget& target, const Budget& budget, ExtractionResult& result,
               const FileSystem::Progress& progress, const StopRequest* stop)
{
    ArchivePtr a = openArchive(archivePath);
    if (!a)
        return QStringLiteral("it is not an archive that can be read");
    std::unique_ptr<EntryChecks> checks;
    qint64 decompressed = 0;
    qint64 room = 0;
    qint64 written = 0;
    const QByteArray zeros(qsizetype(kReadBlock), '\0');
    archive_entry* entry = nullptr;
    int r;
    while ((r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        if (stop && stop->requested()) {
            result.stopped = true;
            return QString();
        }
        if (!checks) {
            if (const QString refusal = zipRefusal(archivePath, a.get()); !refusal.isEmpty())
                return refusal;
            checks = std::make_unique<EntryChecks>(
                budget, (archive_format(a.get()) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP);
        }
        const CheckedEntry c = checks->check(entry);
        if (!c.refusal.isEmpty())
            return c.refusal;
        room += c.newFolders * (budget.block + kEntryOverheadBytes);

        std::unique_ptr<QFile> file;
        if (!c.spelled.isEmpty()) {
            const QString path = target.root + QLatin1Char('/') + c.spelled.join(QLatin1Char('/'));
            const QString folder = c.isFolder ? path : QFileInfo(path).path();
            if (c.newFolders > 0 && !QDir().mkpath(folder))
                writeFailure(errno ? errno : EACCES, c.name, target.downloadsFolder);
            if (!c.isFolder) {
                file = std::make_unique<QFile>(path);
                errno = 0;
                if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
                    writeFailure(errno ? errno : EACCES, c.name, target.downloadsFolder);
            }
        }

        qint64 length = 0;
        DataBlock block;
        Read read;
        while ((read = nextBlock(a.get(), length, &block)) == Read::Block) {
            if (stop && stop->requested()) {
                result.stopped = true;
                return QString();
            }
            length += block.hole + block.size;
            decompressed += block.hole + block.size;
            if (const QString over = budget.checkDecompressed(decompressed); !over.isEmpty())
                return over;
            if (!file)
                continue;
            if (const QString over = budget.checkRoom(room + budget.blocksOf(length)); !over.isEmpty())
                return over;
            for (qint64 hole = block.hole; hole > 0;) {
                const qint64 n = std::min<qint64>(hole, zeros.size());
                errno = 0;
                if (file->write(zeros.constData(), n) != n)
                    writeFailure(errno ? errno : EIO, c.name, target.downloadsFolder);
                hole -= n;
            }
            errno = 0;
            if (block.size > 0 && file->write(block.bytes, block.size) != block.size)
                writeFailure(errno ? errno : EIO, c.name, target.downloadsFolder);
            written += block.hole + block.size;
            if (progress)
                progress(result.files, written);
        }
        if (read == Read::Failed)
            return damaged(a.get());
        if (!file)
            continue;
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) != length)
            return sizeMismatch(c.name);
        room += budget.blocksOf(length) + kEntryOverheadBytes;
        if (const QString over = budget.checkRoom(room); !over.isEmpty())
            return over;
        errno = 0;
        if (!file->flush())
            writeFailure(errno ? errno : EIO, c.name, target.downloadsFolder);
        file->close();
        ++result.files;
        if (progress)
            progress(result.files, written);
    }
    if (r != ARCHIVE_EOF)
        return damaged(a.get());
    result.bytes = written;
    return QString();
}

// Whether the folder holds the descriptor as a file, ignoring letter case.
bool holdsDescriptor(const QDir& folder)
{
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        if (name.compare(kDescriptor, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Budget budgetFor(const QString& folder, qint64 archiveBytes, const ExtractionLimits& limits)
{
    Budget budget;
    budget.maxRatio = limits.maxRatio;
    budget.ratioLimit = qint64(double(archiveBytes) * limits.maxRatio);
    budget.maxEntries = limits.maxEntries;
    const QStorageInfo storage(folder);
    const qint64 free = limits.freeBytes >= 0 ? limits.freeBytes : storage.bytesAvailable();
    const qint64 drive = limits.driveBytes >= 0 ? limits.driveBytes : storage.bytesTotal();
    budget.block = limits.blockBytes > 0 ? limits.blockBytes : std::max(512, storage.blockSize());
    budget.room = free - KeptFreeBytes(drive);
    // The whole path of a file must fit the host's limit, under the longest
    // name the folder could take.
    budget.pathRoom = kMaxPathBytes - QFile::encodeName(folder).size() - 1 - MaxNameBytes - 1;
    return budget;
}

} // namespace

bool IsReadableArchive(const QString& hostPath)
{
    if (!QFileInfo(hostPath).isFile() || !openArchive(hostPath))
        return false;
    // A zip cut short lacks its directory; libarchive's streaming reader
    // would still take it.
    return scanZipDirectory(hostPath).state != ZipDirectory::State::Missing;
}

ExtractionResult ExtractArchive(const QString& archiveHostPath, const ExtractionLimits& limits,
                                const FileSystem::Progress& progress, const StopRequest* stop)
{
    ExtractionResult result;
    const QFileInfo archiveInfo(archiveHostPath);
    if (!archiveInfo.isFile())
        throw VbError(VbErr::FileNotFound,
                      QStringLiteral("File not found: %1").arg(QDir::toNativeSeparators(archiveHostPath)));
    const QString folder = archiveInfo.absolutePath();
    const Budget budget = budgetFor(folder, archiveInfo.size(), limits);

    result.refusal = boundedSurvey(archiveHostPath, budget, limits, stop, &result.stopped);
    if (!result.refusal.isEmpty() || result.stopped)
        return result;

    QTemporaryDir work(QDir(folder).filePath(ExtractionWorkPattern()));
    if (!work.isValid())
        throw VbError(VbErr::PermissionDenied,
                      QStringLiteral("No folder can be made in %1.").arg(QDir::toNativeSeparators(folder)));
    result.refusal = unpack(archiveHostPath, {work.path(), folder}, budget, result, progress, stop);
    if (!result.refusal.isEmpty() || result.stopped) {
        result.files = 0;
        result.bytes = 0;
        return result; // the work folder goes with its guard
    }
    QFile::setPermissions(work.path(), QFile::permissions(folder) | QFileDevice::ReadOwner
                                           | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Every file lasts before the folder takes its name: one sync of the
    // file system, not one per file.
    AtomicFile::syncFileSystem(work.path());

    // The new folder takes its name only now, complete.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = FreeName(folder, ArchiveFolderName(archiveInfo.fileName()));
        const QString target = QDir(folder).filePath(name);
        if (QDir().rename(work.path(), target)) {
            work.setAutoRemove(false);
            AtomicFile::syncFolder(folder);
            result.folder = target;
            result.packageFolder = PackageFolderIn(target);
            return result;
        }
        if (QFileInfo::exists(target))
            continue; // taken meanwhile: the next free name
        break;
    }
    throw VbError(VbErr::PathFileAccess,
                  QStringLiteral("The extracted files could not be moved to their folder in %1.")
                      .arg(QDir::toNativeSeparators(folder)));
}

QString PackageFolderIn(const QString& hostFolder)
{
    const QDir folder(hostFolder);
    if (holdsDescriptor(folder))
        return folder.absolutePath();
    const QStringList subFolders = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    if (subFolders.size() == 1 && holdsDescriptor(QDir(folder.filePath(subFolders.first()))))
        return QDir(folder.filePath(subFolders.first())).absolutePath();
    return QString();
}
