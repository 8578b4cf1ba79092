#include "ArchiveExtractor.h"

#include "DownloadNaming.h"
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

#include <cerrno>
#include <memory>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

const QString kDescriptor = QStringLiteral("zarvcar.zarv");

struct ArchiveCloser
{
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveCloser>;

// Opens the archive for reading; null when libarchive cannot open it.
ArchivePtr openArchive(const QString& hostPath)
{
    ArchivePtr a(archive_read_new());
    archive_read_support_filter_all(a.get());
    archive_read_support_format_all(a.get());
    // Zip names without the UTF-8 flag were written in the DOS code page by
    // the Windows tools packages are made with.
    archive_read_set_options(a.get(), "zip:hdrcharset=CP437");
    if (archive_read_open_filename(a.get(), QFile::encodeName(hostPath).constData(), 64 * 1024) != ARCHIVE_OK)
        return nullptr;
    return a;
}

QString libraryError(archive* a)
{
    const char* text = archive_error_string(a);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
}

QString quoted(const QString& name)
{
    return QStringLiteral("\"%1\"").arg(name);
}

// The entry's path as a list of folder and file names, or a reason to refuse it.
struct EntryPath
{
    QStringList parts;
    QString refusal;
};

EntryPath checkName(archive_entry* entry)
{
    const char* raw = archive_entry_pathname_utf8(entry);
    if (!raw)
        raw = archive_entry_pathname(entry);
    if (!raw)
        return {{}, QStringLiteral("an entry has no name that is valid text")};
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString name = utf8(QByteArray(raw));
    if (utf8.hasError())
        return {{}, QStringLiteral("the entry name %1 is not valid text").arg(quoted(QString::fromLatin1(raw)))};

    // Archives made on Windows may separate with backslashes.
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.startsWith(QLatin1Char('/')))
        return {{}, QStringLiteral("the entry %1 has an absolute path").arg(quoted(name))};
    if (path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter())
        return {{}, QStringLiteral("the entry %1 starts with a drive letter").arg(quoted(name))};

    EntryPath result;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            return {{}, QStringLiteral("the entry %1 leads out of its folder (\"..\")").arg(quoted(name))};
        for (QChar c : part) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("<>:\"|?*").contains(c))
                return {{}, QStringLiteral("the entry name %1 holds a character the game's file system does not allow")
                                .arg(quoted(name))};
        }
        if (part.endsWith(QLatin1Char(' ')) || part.endsWith(QLatin1Char('.')))
            return {{}, QStringLiteral("the entry name %1 ends a name with a blank or a dot, which the game's file "
                                       "system cannot hold").arg(quoted(name))};
        result.parts.append(part);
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

QString displayName(archive_entry* entry)
{
    const char* raw = archive_entry_pathname_utf8(entry);
    return raw ? QString::fromUtf8(raw) : QString();
}

// Every name seen so far, ignoring letter case: which are files and which folders.
class NameTable
{
public:
    // Empty text when the entry fits with what came before, else the reason.
    QString add(const QStringList& parts, bool isFolder, const QString& name)
    {
        QString key;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            key += (i ? QStringLiteral("/") : QString()) + parts[i].toCaseFolded();
            const bool last = i == parts.size() - 1;
            const auto seen = m_kinds.constFind(key);
            if (seen != m_kinds.constEnd()) {
                // A folder may be named again (explicitly and by the files in it); a file never.
                if (*seen == Kind::File || (last && !isFolder))
                    return QStringLiteral("the name %1 appears twice in the archive (letter case aside)")
                        .arg(quoted(name));
                continue;
            }
            m_kinds.insert(key, last && !isFolder ? Kind::File : Kind::Folder);
        }
        return QString();
    }

private:
    enum class Kind { File, Folder };
    QHash<QString, Kind> m_kinds;
};

struct Budget
{
    qint64 archiveBytes = 0;
    qint64 ratioLimit = 0;
    qint64 freeBytes = 0;
    double maxRatio = 100.0;
    qint64 maxEntries = 100000;

    // Empty text while the unpacked total stays within both limits.
    QString check(qint64 total) const
    {
        if (total > ratioLimit)
            return QStringLiteral("it would unpack to more than %1 times its own size").arg(maxRatio);
        if (total > freeBytes)
            return QStringLiteral("it would unpack to more than the free space (%1)")
                .arg(QLocale::c().formattedDataSize(freeBytes));
        return QString();
    }
};

// The checks both passes make on each entry, in the same order, so that the
// second pass refuses whatever the first would have.
struct CheckedEntry
{
    QString refusal;   // empty when the entry may be written
    QStringList parts; // below the root; empty for a folder entry of empty name, which is skipped
    QString name;      // as messages show it
    bool isFolder = false;
};

class EntryChecks
{
public:
    explicit EntryChecks(qint64 maxEntries) : m_maxEntries(maxEntries) {}

    CheckedEntry check(archive_entry* entry)
    {
        CheckedEntry c;
        if (++m_entries > m_maxEntries) {
            c.refusal = QStringLiteral("it holds more than %1 entries").arg(QLocale::c().toString(m_maxEntries));
            return c;
        }
        const EntryPath path = checkName(entry);
        c.refusal = path.refusal;
        if (!c.refusal.isEmpty())
            return c;
        c.name = displayName(entry);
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
        c.refusal = m_names.add(path.parts, c.isFolder, c.name);
        if (c.refusal.isEmpty())
            c.parts = path.parts;
        return c;
    }
    qint64 count() const { return m_entries; }

private:
    qint64 m_maxEntries;
    qint64 m_entries = 0;
    NameTable m_names;
};

// The first pass: reads every header, writes nothing. Empty text when the
// whole archive may be extracted.
QString survey(const QString& archivePath, const Budget& budget)
{
    ArchivePtr a = openArchive(archivePath);
    if (!a)
        return QStringLiteral("it is not an archive that can be read");
    EntryChecks checks(budget.maxEntries);
    qint64 declared = 0;
    archive_entry* entry = nullptr;
    int r;
    while ((r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        const CheckedEntry c = checks.check(entry);
        if (!c.refusal.isEmpty())
            return c.refusal;
        if (c.parts.isEmpty())
            continue;
        if (!c.isFolder && archive_entry_size_is_set(entry)) {
            declared += std::max<qint64>(0, archive_entry_size(entry));
            if (const QString over = budget.check(declared); !over.isEmpty())
                return over;
        }
        if (archive_read_data_skip(a.get()) != ARCHIVE_OK)
            return QStringLiteral("it is damaged: %1").arg(libraryError(a.get()));
    }
    if (r != ARCHIVE_EOF)
        return QStringLiteral("it is damaged: %1").arg(libraryError(a.get()));
    if (checks.count() == 0)
        return QStringLiteral("it is empty");
    return QString();
}

[[noreturn]] void writeFailure(const QFile& file, int error)
{
    const QString where = QDir::toNativeSeparators(file.fileName());
    if (error == ENOSPC || error == EDQUOT)
        throw VbError(VbErr::DiskFull, QStringLiteral("Disk full while writing %1").arg(where));
    if (error == EACCES || error == EPERM || error == EROFS)
        throw VbError(VbErr::PermissionDenied, QStringLiteral("Permission denied: %1").arg(where));
    throw VbError(VbErr::PathFileAccess, QStringLiteral("Path/File access error: %1 (%2)").arg(where, file.errorString()));
}

void syncFile(QFile& file)
{
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0)
        writeFailure(file, errno);
#else
    Q_UNUSED(file);
#endif
}

void syncFolder(const QString& folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

// The second pass: writes every entry below root. The checks run again, so a
// refusal here (sizes that lied in the headers) still leaves nothing.
QString unpack(const QString& archivePath, const QString& root, const Budget& budget, ExtractionResult& result)
{
    ArchivePtr a = openArchive(archivePath);
    if (!a)
        return QStringLiteral("it is not an archive that can be read");
    EntryChecks checks(budget.maxEntries);
    qint64 written = 0;
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    archive_entry* entry = nullptr;
    int r;
    while ((r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        const CheckedEntry c = checks.check(entry);
        if (!c.refusal.isEmpty())
            return c.refusal;
        if (c.parts.isEmpty())
            continue;

        const QString target = root + QLatin1Char('/') + c.parts.join(QLatin1Char('/'));
        if (c.isFolder) {
            if (!QDir().mkpath(target))
                throw VbError(VbErr::PathFileAccess,
                              QStringLiteral("The folder %1 could not be made.").arg(QDir::toNativeSeparators(target)));
            continue;
        }
        const QString parent = QFileInfo(target).path();
        if (!QDir().mkpath(parent))
            throw VbError(VbErr::PathFileAccess,
                          QStringLiteral("The folder %1 could not be made.").arg(QDir::toNativeSeparators(parent)));
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            writeFailure(file, errno);
        for (;;) {
            const la_ssize_t n = archive_read_data(a.get(), buffer.data(), size_t(buffer.size()));
            if (n == 0)
                break;
            if (n < 0)
                return QStringLiteral("it is damaged at %1: %2").arg(quoted(c.name), libraryError(a.get()));
            written += n;
            if (const QString over = budget.check(written); !over.isEmpty())
                return over;
            errno = 0;
            if (file.write(buffer.constData(), n) != n)
                writeFailure(file, errno);
        }
        if (!file.flush())
            writeFailure(file, errno);
        syncFile(file);
        file.close();
        ++result.files;
    }
    if (r != ARCHIVE_EOF)
        return QStringLiteral("it is damaged: %1").arg(libraryError(a.get()));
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

} // namespace

bool IsReadableArchive(const QString& hostPath)
{
    ArchivePtr a = openArchive(hostPath);
    if (!a)
        return false;
    archive_entry* entry = nullptr;
    const int r = archive_read_next_header(a.get(), &entry);
    return r == ARCHIVE_OK || r == ARCHIVE_WARN;
}

ExtractionResult ExtractArchive(const QString& archiveHostPath, const ExtractionLimits& limits)
{
    ExtractionResult result;
    const QFileInfo archiveInfo(archiveHostPath);
    if (!archiveInfo.isFile())
        throw VbError(VbErr::FileNotFound,
                      QStringLiteral("File not found: %1").arg(QDir::toNativeSeparators(archiveHostPath)));
    const QString folder = archiveInfo.absolutePath();

    Budget budget;
    budget.archiveBytes = archiveInfo.size();
    budget.maxRatio = limits.maxRatio;
    budget.ratioLimit = qint64(double(budget.archiveBytes) * limits.maxRatio);
    budget.maxEntries = limits.maxEntries;
    budget.freeBytes = limits.freeBytes >= 0 ? limits.freeBytes : QStorageInfo(folder).bytesAvailable();

    result.refusal = survey(archiveHostPath, budget);
    if (!result.refusal.isEmpty())
        return result;

    QTemporaryDir work(QDir(folder).filePath(ExtractionWorkPattern()));
    if (!work.isValid())
        throw VbError(VbErr::PermissionDenied,
                      QStringLiteral("No folder can be made in %1.").arg(QDir::toNativeSeparators(folder)));
    result.refusal = unpack(archiveHostPath, work.path(), budget, result);
    if (!result.refusal.isEmpty()) {
        result.files = 0;
        result.bytes = 0;
        return result; // the work folder goes with its guard
    }
    QFile::setPermissions(work.path(), QFile::permissions(folder) | QFileDevice::ReadOwner
                                           | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    syncFolder(work.path());

    // The new folder takes its name only now, complete.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = FreeName(folder, ArchiveFolderName(archiveInfo.fileName()));
        const QString target = QDir(folder).filePath(name);
        if (QDir().rename(work.path(), target)) {
            work.setAutoRemove(false);
            syncFolder(folder);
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
