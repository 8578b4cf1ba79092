#include "FileSystem.h"

#include "Ansi.h"
#include "VbError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <cerrno>
#include <sys/stat.h>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

bool endsWithSeparator(const QString& path)
{
    return !path.isEmpty() && isSeparator(path.back());
}

QString joinHost(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

fs::path toStd(const QString& host)
{
    return fs::path(QFile::encodeName(host).toStdString());
}

int errorNumber(const std::error_code& ec, int notFound)
{
    switch (ec.value()) {
    case ENOENT: case ENOTDIR: return notFound;
    case EACCES: case EPERM: case EROFS: case ETXTBSY: case EBUSY: return VbErr::PermissionDenied;
    case ENOSPC: case EDQUOT: return VbErr::DiskFull;
    case EEXIST: case ENOTEMPTY: return VbErr::FileExists;
    case ENAMETOOLONG: case EINVAL: return VbErr::BadFileName;
    default: return VbErr::PathFileAccess;
    }
}

[[noreturn]] void fail(const std::error_code& ec, int notFound)
{
    throw VbError(errorNumber(ec, notFound));
}

// A name beside the target that no one else uses, for write-then-rename.
QString siblingTemp(const QString& hostTarget)
{
    const QFileInfo info(hostTarget);
    return joinHost(info.absolutePath(),
                    QStringLiteral(".%1.vlm-%2.tmp")
                        .arg(info.fileName())
                        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
}

bool readOnly(const QString& host)
{
    return !(QFileInfo(host).permissions() & QFileDevice::WriteOwner);
}

// Copies one file with the source's permissions, but writable by us, as a copy
// on the game's file system would be.
void copyFilePlain(const fs::path& source, const fs::path& target, mode_t sourceMode)
{
    std::error_code ec;
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    if (ec)
        fail(ec, VbErr::PathNotFound);
    if (!(sourceMode & S_IWUSR))
        ::chmod(target.c_str(), (sourceMode & 07777) | S_IWUSR);
}

void copyFilePlain(const QString& hostSource, const QString& hostTarget)
{
    struct stat st {};
    if (::stat(QFile::encodeName(hostSource).constData(), &st) != 0)
        fail(std::error_code(errno, std::generic_category()), VbErr::PathNotFound);
    copyFilePlain(toStd(hostSource), toStd(hostTarget), st.st_mode);
}

// Copies one file completely or not at all: into a sibling, then renamed over.
void copyFileAtomic(const QString& hostSource, const QString& hostTarget)
{
    const QString temp = siblingTemp(hostTarget);
    try {
        copyFilePlain(hostSource, temp);
    } catch (...) {
        std::error_code ignored;
        fs::remove(toStd(temp), ignored);
        throw;
    }
    std::error_code ec;
    fs::rename(toStd(temp), toStd(hostTarget), ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(toStd(temp), ignored);
        fail(ec, VbErr::PathNotFound);
    }
}

void removeTree(const QString& host)
{
    std::error_code ec;
    fs::remove_all(toStd(host), ec);
    if (ec)
        fail(ec, VbErr::PathNotFound);
}

// Copies the tree under hostSource into hostTarget. A fresh target is ours
// alone, so its files need no write-beside step of their own. The walk reads
// each entry's type from the listing and each file's size with one stat, so a
// tree of small files costs little beyond the copying itself.
void copyTree(const QString& hostSource, const QString& hostTarget, bool fresh, bool overwrite,
              const FileSystem::Progress& progress)
{
    const fs::path source = toStd(hostSource);
    const fs::path target = toStd(hostTarget);
    const std::string& sourceText = source.native();
    const std::size_t prefix = sourceText.size() + (sourceText.ends_with('/') ? 0 : 1);
    qint64 files = 0;
    qint64 bytes = 0;
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec)
        fail(ec, VbErr::PathNotFound);
    fs::recursive_directory_iterator it(source, ec);
    if (ec)
        fail(ec, VbErr::PathNotFound);
    for (const fs::recursive_directory_iterator end; it != end;) {
        const fs::path& from = it->path();
        const fs::path to = target / from.native().substr(prefix);
        if (it->is_directory(ec) && !it->is_symlink(ec)) {
            fs::create_directories(to, ec);
            if (ec)
                fail(ec, VbErr::PathNotFound);
        } else {
            struct stat st {};
            if (::stat(from.c_str(), &st) != 0) // a link to nowhere fails here
                fail(std::error_code(errno, std::generic_category()), VbErr::PathNotFound);
            if (fresh) {
                copyFilePlain(from, to, st.st_mode);
            } else {
                const QString toHost = QFile::decodeName(to.c_str());
                if (QFileInfo::exists(toHost)) {
                    if (!overwrite)
                        throw VbError(VbErr::FileExists);
                    if (readOnly(toHost))
                        throw VbError(VbErr::PermissionDenied);
                }
                copyFileAtomic(QFile::decodeName(from.c_str()), toHost);
            }
            ++files;
            bytes += st.st_size;
            if (progress)
                progress(files, bytes);
        }
        it.increment(ec);
        if (ec)
            fail(ec, VbErr::PathNotFound);
    }
}

} // namespace

// ---- TextReader / TextWriter ----------------------------------------------

TextReader::TextReader(const QByteArray& content) : m_content(content) {}

bool TextReader::AtEndOfStream() const
{
    return m_pos >= m_content.size();
}

QString TextReader::ReadLine()
{
    if (AtEndOfStream())
        throw VbError(VbErr::InputPastEnd);
    qsizetype end = m_content.indexOf('\n', m_pos);
    qsizetype next = end < 0 ? m_content.size() : end + 1;
    if (end < 0)
        end = m_content.size();
    qsizetype lineEnd = end;
    if (lineEnd > m_pos && m_content[lineEnd - 1] == '\r')
        --lineEnd;
    const QByteArray line = m_content.mid(m_pos, lineEnd - m_pos);
    m_pos = next;
    return Ansi::decode(line);
}

TextWriter::TextWriter(const QString& hostPath) : m_file(std::make_unique<QSaveFile>(hostPath))
{
    if (!m_file->open(QIODevice::WriteOnly))
        throw VbError(QFileInfo(QFileInfo(hostPath).absolutePath()).isDir() ? VbErr::PermissionDenied
                                                                          : VbErr::PathNotFound);
}

TextWriter::~TextWriter()
{
    if (m_file && m_file->isOpen())
        m_file->cancelWriting();
}

TextWriter::TextWriter(TextWriter&& other) noexcept = default;

void TextWriter::WriteLine(const QString& line)
{
    const QByteArray bytes = Ansi::encode(line) + "\r\n";
    if (m_file->write(bytes) != bytes.size())
        throw VbError(VbErr::PathFileAccess);
}

void TextWriter::Close()
{
    if (!m_file->isOpen())
        return;
    if (!m_file->commit())
        throw VbError(m_file->error() == QFileDevice::ResourceError ? VbErr::DiskFull : VbErr::PathFileAccess);
}

// ---- FileSystem ------------------------------------------------------------

FileSystem::FileSystem() : m_drives(DriveTable::current()) {}

FileSystem::FileSystem(const DriveTable& drives) : m_drives(drives) {}

FileSystem::Resolved FileSystem::resolve(const QString& windowsPath) const
{
    if (windowsPath.size() < 2 || windowsPath[1] != QLatin1Char(':') || !windowsPath[0].isLetter())
        throw VbError(VbErr::BadFileName);
    const DriveTable::Drive* drive = m_drives.find(windowsPath[0]);
    if (!drive)
        throw VbError(VbErr::PathNotFound);
    if (!m_drives.isReady(drive->letter))
        throw VbError(VbErr::DiskNotReady);

    // Split into components; "." is dropped and ".." goes up, never above the drive root.
    QStringList parts;
    QString rest = windowsPath.mid(2);
    rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
    for (const QString& part : rest.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }

    Resolved r{drive->root, true};
    for (const QString& part : parts) {
        const QString exact = joinHost(r.host, part);
        if (!r.exists || QFileInfo::exists(exact)) {
            r.host = exact; // below a missing folder nothing exists, whatever the case
            continue;
        }
        QStringList matches;
        QDir dir(r.host);
        const QStringList names =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : names)
            if (name.compare(part, Qt::CaseInsensitive) == 0)
                matches.append(name);
        if (matches.isEmpty()) {
            r.host = exact; // new entries take the caller's spelling
            r.exists = false;
        } else {
            matches.sort();
            r.host = joinHost(r.host, matches.first());
            r.exists = QFileInfo::exists(r.host); // a dangling link is no entry to use
        }
    }
    return r;
}

QString FileSystem::hostPath(const QString& windowsPath) const
{
    return resolve(windowsPath).host;
}

QString FileSystem::windowsPath(const QString& hostPath) const
{
    const QString clean = QDir::cleanPath(QFileInfo(hostPath).absoluteFilePath());
    const DriveTable::Drive* best = nullptr;
    for (const DriveTable::Drive& d : m_drives.drives()) {
        const QString root = d.root;
        const bool under = clean == root || root == QLatin1String("/")
            || clean.startsWith(root + QLatin1Char('/'));
        if (under && (!best || root.size() > best->root.size()))
            best = &d;
    }
    if (!best)
        return QDir::toNativeSeparators(clean);
    QString rest = clean.mid(best->root == QLatin1String("/") ? 1 : best->root.size() + 1);
    if (clean == best->root)
        rest.clear();
    return QString(best->letter) + QStringLiteral(":\\") + rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QList<QChar> FileSystem::Drives() const
{
    QList<QChar> letters;
    for (const DriveTable::Drive& d : m_drives.drives())
        letters.append(d.letter);
    return letters;
}

bool FileSystem::DriveReady(QChar letter) const
{
    return m_drives.isReady(letter);
}

QString FileSystem::GetFile(const QString& path) const
{
    const Resolved r = resolve(path);
    if (!r.exists || !QFileInfo(r.host).isFile())
        throw VbError(VbErr::FileNotFound);
    return windowsPath(r.host);
}

bool FileSystem::FileExists(const QString& path) const noexcept
{
    try {
        const Resolved r = resolve(path);
        return r.exists && QFileInfo(r.host).isFile();
    } catch (...) {
        return false;
    }
}

bool FileSystem::FolderExists(const QString& path) const noexcept
{
    try {
        const Resolved r = resolve(path);
        return r.exists && QFileInfo(r.host).isDir();
    } catch (...) {
        return false;
    }
}

QStringList FileSystem::GetFiles(const QString& folder) const
{
    const Resolved r = resolve(folder);
    if (!r.exists || !QFileInfo(r.host).isDir())
        throw VbError(VbErr::PathNotFound);
    return QDir(r.host).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
}

QStringList FileSystem::GetSubFolders(const QString& folder) const
{
    const Resolved r = resolve(folder);
    if (!r.exists || !QFileInfo(r.host).isDir())
        throw VbError(VbErr::PathNotFound);
    return QDir(r.host).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Unsorted);
}

bool FileSystem::IsReadOnly(const QString& path) const
{
    const Resolved r = resolve(path);
    if (!r.exists)
        throw VbError(VbErr::FileNotFound);
    return readOnly(r.host);
}

QByteArray FileSystem::ReadAll(const QString& path) const
{
    const Resolved r = resolve(path);
    if (!r.exists || !QFileInfo(r.host).isFile())
        throw VbError(VbErr::FileNotFound);
    QFile file(r.host);
    if (!file.open(QIODevice::ReadOnly))
        throw VbError(VbErr::PermissionDenied);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw VbError(VbErr::PathFileAccess);
    return bytes;
}

TextReader FileSystem::OpenTextFile(const QString& path) const
{
    return TextReader(ReadAll(path));
}

TextWriter FileSystem::CreateTextFile(const QString& path) const
{
    const Resolved r = resolve(path);
    if (r.exists && readOnly(r.host))
        throw VbError(VbErr::PermissionDenied);
    return TextWriter(r.host);
}

void FileSystem::WriteAllAtomic(const QString& path, const QByteArray& bytes) const
{
    const Resolved r = resolve(path);
    if (r.exists && readOnly(r.host))
        throw VbError(VbErr::PermissionDenied);
    QSaveFile file(r.host);
    if (!file.open(QIODevice::WriteOnly))
        throw VbError(QFileInfo(QFileInfo(r.host).absolutePath()).isDir() ? VbErr::PermissionDenied
                                                                         : VbErr::PathNotFound);
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw VbError(file.error() == QFileDevice::ResourceError ? VbErr::DiskFull : VbErr::PathFileAccess);
}

QString FileSystem::targetFilePath(const QString& source, const QString& target) const
{
    if (!endsWithSeparator(target))
        return hostPath(target);
    const Resolved folder = resolve(target);
    if (!folder.exists || !QFileInfo(folder.host).isDir())
        throw VbError(VbErr::PathNotFound);
    const QString name = QFileInfo(hostPath(source)).fileName();
    return hostPath(windowsPath(folder.host) + QLatin1Char('\\') + name);
}

void FileSystem::CopyFile(const QString& source, const QString& target, bool overwrite) const
{
    const Resolved src = resolve(source);
    if (!src.exists || !QFileInfo(src.host).isFile())
        throw VbError(VbErr::FileNotFound);
    const QString dst = targetFilePath(source, target);
    const QFileInfo dstInfo(dst);
    if (dstInfo.exists()) {
        if (!overwrite || dstInfo.isDir())
            throw VbError(VbErr::FileExists);
        if (readOnly(dst))
            throw VbError(VbErr::PermissionDenied);
        if (QFileInfo(src.host).canonicalFilePath() == dstInfo.canonicalFilePath())
            throw VbError(VbErr::PermissionDenied);
    } else if (!QFileInfo(dstInfo.absolutePath()).isDir()) {
        throw VbError(VbErr::PathNotFound);
    }
    copyFileAtomic(src.host, dst);
}

void FileSystem::MoveFile(const QString& source, const QString& target) const
{
    const Resolved src = resolve(source);
    if (!src.exists || !QFileInfo(src.host).isFile())
        throw VbError(VbErr::FileNotFound);
    const QString dst = targetFilePath(source, target);
    if (QFileInfo::exists(dst))
        throw VbError(VbErr::FileExists);
    if (!QFileInfo(QFileInfo(dst).absolutePath()).isDir())
        throw VbError(VbErr::PathNotFound);
    std::error_code ec;
    fs::rename(toStd(src.host), toStd(dst), ec);
    if (ec.value() == EXDEV) {
        // Another file system: the source goes only once the copy is complete.
        copyFileAtomic(src.host, dst);
        fs::remove(toStd(src.host), ec);
    }
    if (ec)
        fail(ec, VbErr::FileNotFound);
}

void FileSystem::DeleteFile(const QString& path, bool force) const
{
    const Resolved r = resolve(path);
    if (!r.exists || !QFileInfo(r.host).isFile())
        throw VbError(VbErr::FileNotFound);
    if (!force && readOnly(r.host))
        throw VbError(VbErr::PermissionDenied);
    std::error_code ec;
    fs::remove(toStd(r.host), ec);
    if (ec)
        fail(ec, VbErr::FileNotFound);
}

void FileSystem::RenameFile(const QString& path, const QString& newName) const
{
    if (newName.isEmpty() || newName.contains(QLatin1Char('\\')) || newName.contains(QLatin1Char('/'))
        || newName == QLatin1String(".") || newName == QLatin1String(".."))
        throw VbError(VbErr::BadFileName);
    const Resolved r = resolve(path);
    if (!r.exists)
        throw VbError(VbErr::FileNotFound);
    const QString dst = joinHost(QFileInfo(r.host).absolutePath(), newName);
    const bool sameEntry = QFileInfo(r.host).fileName().compare(newName, Qt::CaseInsensitive) == 0;
    if (!sameEntry && FileExists(windowsPath(QFileInfo(r.host).absolutePath()) + QLatin1Char('\\') + newName))
        throw VbError(VbErr::FileExists);
    std::error_code ec;
    fs::rename(toStd(r.host), toStd(dst), ec);
    if (ec)
        fail(ec, VbErr::FileNotFound);
}

void FileSystem::CreateFolder(const QString& path) const
{
    const Resolved r = resolve(path);
    if (r.exists)
        throw VbError(VbErr::FileExists);
    const QString parent = QFileInfo(r.host).absolutePath();
    if (!QFileInfo(parent).isDir())
        throw VbError(VbErr::PathNotFound);
    std::error_code ec;
    if (!fs::create_directory(toStd(r.host), ec) || ec)
        fail(ec ? ec : std::make_error_code(std::errc::file_exists), VbErr::PathNotFound);
}

void FileSystem::CopyFolder(const QString& source, const QString& target, bool overwrite,
                            const Progress& progress) const
{
    const Resolved src = resolve(source);
    if (!src.exists || !QFileInfo(src.host).isDir())
        throw VbError(VbErr::PathNotFound);
    QString dst;
    if (endsWithSeparator(target)) {
        const Resolved into = resolve(target);
        if (!into.exists || !QFileInfo(into.host).isDir())
            throw VbError(VbErr::PathNotFound);
        dst = hostPath(windowsPath(into.host) + QLatin1Char('\\') + QFileInfo(src.host).fileName());
    } else {
        dst = hostPath(target);
    }
    const QString srcClean = QFileInfo(src.host).canonicalFilePath();
    const QString dstClean = QDir::cleanPath(QFileInfo(dst).absoluteFilePath());
    if (dstClean == srcClean || dstClean.startsWith(srcClean + QLatin1Char('/')))
        throw VbError(VbErr::PermissionDenied); // a folder cannot be copied into itself
    if (!QFileInfo(QFileInfo(dst).absolutePath()).isDir())
        throw VbError(VbErr::PathNotFound);
    if (QFileInfo(dst).isFile())
        throw VbError(VbErr::FileExists);

    // A new target arrives whole: the tree is copied beside it and renamed into
    // place, so a failed copy leaves no half folder behind.
    const bool fresh = !QFileInfo::exists(dst);
    const QString into = fresh ? siblingTemp(dst) : dst;
    try {
        copyTree(src.host, into, fresh, overwrite, progress);
        if (fresh) {
            std::error_code ec;
            fs::rename(toStd(into), toStd(dst), ec);
            if (ec)
                fail(ec, VbErr::PathNotFound);
        }
    } catch (...) {
        if (fresh) {
            std::error_code ignored;
            fs::remove_all(toStd(into), ignored); // the partial copy is ours alone
        }
        throw;
    }
}

void FileSystem::MoveFolder(const QString& source, const QString& target, const Progress& progress) const
{
    const Resolved src = resolve(source);
    if (!src.exists || !QFileInfo(src.host).isDir())
        throw VbError(VbErr::PathNotFound);
    QString dst;
    if (endsWithSeparator(target)) {
        const Resolved into = resolve(target);
        if (!into.exists || !QFileInfo(into.host).isDir())
            throw VbError(VbErr::PathNotFound);
        dst = hostPath(windowsPath(into.host) + QLatin1Char('\\') + QFileInfo(src.host).fileName());
    } else {
        dst = hostPath(target);
    }
    if (QFileInfo::exists(dst))
        throw VbError(VbErr::FileExists);
    if (!QFileInfo(QFileInfo(dst).absolutePath()).isDir())
        throw VbError(VbErr::PathNotFound);
    const QString srcClean = QFileInfo(src.host).canonicalFilePath();
    const QString dstClean = QDir::cleanPath(QFileInfo(dst).absoluteFilePath());
    if (dstClean.startsWith(srcClean + QLatin1Char('/')))
        throw VbError(VbErr::PermissionDenied);

    std::error_code ec;
    fs::rename(toStd(src.host), toStd(dst), ec);
    if (!ec)
        return;
    if (ec.value() != EXDEV)
        fail(ec, VbErr::PathNotFound);
    // Another file system: copy the whole tree, and only then delete the source.
    // The target is new, so the copy arrives whole or not at all.
    CopyFolder(windowsPath(src.host), windowsPath(dst), false, progress);
    removeTree(src.host);
}

void FileSystem::DeleteFolder(const QString& path, bool force) const
{
    const Resolved r = resolve(path);
    if (!r.exists || !QFileInfo(r.host).isDir())
        throw VbError(VbErr::PathNotFound);
    if (!force) {
        // Refuse before removing anything, rather than leave half a tree.
        QDirIterator it(r.host, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            if (readOnly(it.next()))
                throw VbError(VbErr::PermissionDenied);
        }
    }
    removeTree(r.host);
}
