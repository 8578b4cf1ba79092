#include "FileSystem.h"

#include "Ansi.h"
#include "AtomicFile.h"
#include "VbError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>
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

QString parentOf(const QString& host)
{
    return QFileInfo(host).absolutePath();
}

fs::path toStd(const QString& host)
{
    return fs::path(QFile::encodeName(host).toStdString());
}

// Failures below name host paths; the file-system object shows them in the
// Windows form (see mapped()).
[[noreturn]] void fail(const std::error_code& ec, int notFound, const QString& host)
{
    throw VbError::onPath(AtomicFile::errorNumber(ec.value(), notFound), host);
}

[[noreturn]] void failErrno(int notFound, const QString& host)
{
    throw VbError::onPath(AtomicFile::errorNumber(errno, notFound), host);
}

// Runs body; a failure that names a host path names it in the Windows form.
template <class Body>
auto mapped(const FileSystem& fs, Body&& body)
{
    try {
        return body();
    } catch (VbError& e) {
        if (e.path().startsWith(QLatin1Char('/')))
            e.setPath(fs.windowsPath(e.path()));
        throw;
    }
}

// Our own temporaries are never the user's files: a listing leaves them out,
// so nothing copies, moves or shows a half-written file.
QStringList withoutOwnTemporaries(QStringList names)
{
    names.removeIf([](const QString& name) { return AtomicFile::isOwnTempName(name); });
    return names;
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
    if (ec) {
        std::error_code ignored;
        const bool sourceThere = fs::exists(source, ignored);
        fail(ec, VbErr::PathNotFound, QFile::decodeName((sourceThere ? target : source).c_str()));
    }
    if (!(sourceMode & S_IWUSR))
        ::chmod(target.c_str(), (sourceMode & 07777) | S_IWUSR);
}

void copyFilePlain(const QString& hostSource, const QString& hostTarget)
{
    struct stat st {};
    if (::stat(QFile::encodeName(hostSource).constData(), &st) != 0)
        failErrno(VbErr::FileNotFound, hostSource);
    copyFilePlain(toStd(hostSource), toStd(hostTarget), st.st_mode);
}

// Copies one file completely or not at all: into a sibling, synced, renamed over.
void copyFileAtomic(const QString& hostSource, const QString& hostTarget)
{
    AtomicFile::removeLeftovers(parentOf(hostTarget));
    const QString temp = AtomicFile::tempPathFor(hostTarget);
    const AtomicFile::TempInUse inUse(temp);
    try {
        copyFilePlain(hostSource, temp);
    } catch (VbError& e) {
        std::error_code ignored;
        fs::remove(toStd(temp), ignored);
        if (e.path() == temp)
            e.setPath(hostTarget); // the temporary is ours; the user knows the target
        throw;
    }
    AtomicFile::commit(temp, hostTarget);
}

void removeTree(const QString& host)
{
    std::error_code ec;
    fs::remove_all(toStd(host), ec);
    if (ec)
        fail(ec, VbErr::PathNotFound, host);
}

// Copies one file of a folder copy as it is: its bytes, its permissions (a
// read-only file stays read-only) and its modification time.
void copyFileKeepingMode(const fs::path& source, const fs::path& target, const struct stat& st)
{
    std::error_code ec;
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        std::error_code ignored;
        const bool sourceThere = fs::exists(source, ignored);
        fail(ec, VbErr::PathNotFound, QFile::decodeName((sourceThere ? target : source).c_str()));
    }
    if (::chmod(target.c_str(), st.st_mode & 07777) != 0)
        failErrno(VbErr::PathNotFound, QFile::decodeName(target.c_str()));
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::utimensat(AT_FDCWD, target.c_str(), times, 0) != 0)
        failErrno(VbErr::PathNotFound, QFile::decodeName(target.c_str()));
}

// The same, into a sibling first and renamed over the target, for a target
// that exists already.
void copyFileKeepingModeAtomic(const fs::path& source, const fs::path& target, const struct stat& st)
{
    const QString hostTarget = QFile::decodeName(target.c_str());
    AtomicFile::removeLeftovers(parentOf(hostTarget));
    const QString temp = AtomicFile::tempPathFor(hostTarget);
    const AtomicFile::TempInUse inUse(temp);
    try {
        copyFileKeepingMode(source, toStd(temp), st);
    } catch (VbError& e) {
        std::error_code ignored;
        fs::remove(toStd(temp), ignored);
        if (e.path() == temp)
            e.setPath(hostTarget); // the temporary is ours; the user knows the target
        throw;
    }
    AtomicFile::commit(temp, hostTarget);
}

// Whether a symbolic link in the tree under root can be recreated as it is in
// a copy: a relative link whose target stays inside the tree.
bool linkStaysInside(const fs::path& link, const fs::path& root)
{
    std::error_code ec;
    const fs::path target = fs::read_symlink(link, ec);
    if (ec || target.empty() || target.is_absolute())
        return false;
    const fs::path base = root.lexically_normal();
    const fs::path lexical = (link.parent_path() / target).lexically_normal();
    const fs::path relative = lexical.lexically_relative(base);
    if (relative.empty() || *relative.begin() == "..")
        return false;
    // Through other links on the way it must stay inside too.
    const fs::path real = fs::weakly_canonical(link.parent_path() / target, ec);
    const fs::path realRoot = fs::weakly_canonical(root, ec);
    if (ec)
        return false;
    const fs::path realRelative = real.lexically_relative(realRoot);
    return !realRelative.empty() && *realRelative.begin() != "..";
}

// The first symbolic link under the host folder that a copy could not
// recreate as it is; empty when there is none.
QString firstForeignLink(const QString& hostRoot)
{
    const fs::path root = toStd(hostRoot);
    std::error_code ec;
    fs::recursive_directory_iterator it(root, ec);
    if (ec)
        fail(ec, VbErr::PathNotFound, hostRoot);
    for (const fs::recursive_directory_iterator end; it != end;) {
        if (it->is_symlink(ec) && !linkStaysInside(it->path(), root))
            return QFile::decodeName(it->path().c_str());
        it.increment(ec);
        if (ec)
            fail(ec, VbErr::PathNotFound, hostRoot);
    }
    return QString();
}

// Copies the tree under hostSource into hostTarget: each file with its
// permissions and modification time, each folder with its modification time,
// and each link inside the tree as the same relative link. A fresh target is
// ours alone, so its files need no write-beside step of their own. The walk
// reads each entry's type from the listing and each file's size with one
// stat, so a tree of small files costs little beyond the copying itself.
void copyTree(const QString& hostSource, const QString& hostTarget, bool fresh, bool overwrite,
              const FileSystem::Progress& progress)
{
    const fs::path source = toStd(hostSource);
    const fs::path target = toStd(hostTarget);
    const std::string& sourceText = source.native();
    const std::size_t prefix = sourceText.size() + (sourceText.ends_with('/') ? 0 : 1);
    qint64 files = 0;
    qint64 bytes = 0;
    std::vector<std::pair<fs::path, struct timespec>> folderTimes;
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec)
        fail(ec, VbErr::PathNotFound, hostTarget);
    fs::recursive_directory_iterator it(source, ec);
    if (ec)
        fail(ec, VbErr::PathNotFound, hostSource);
    for (const fs::recursive_directory_iterator end; it != end;) {
        const fs::path& from = it->path();
        const fs::path to = target / from.native().substr(prefix);
        const QString fromHost = QFile::decodeName(from.c_str());
        const QString toHost = QFile::decodeName(to.c_str());
        struct stat st {};
        if (::lstat(from.c_str(), &st) != 0)
            failErrno(VbErr::PathNotFound, fromHost);
        if (S_ISLNK(st.st_mode)) {
            if (!linkStaysInside(from, source))
                throw VbError::onPath(VbErr::BadFileName, fromHost);
            const fs::path link = fs::read_symlink(from, ec);
            if (ec)
                fail(ec, VbErr::PathNotFound, fromHost);
            if (!fresh && fs::is_symlink(fs::symlink_status(to, ec))) {
                if (!overwrite)
                    throw VbError::onPath(VbErr::FileExists, toHost);
                fs::remove(to, ec);
            }
            fs::create_symlink(link, to, ec);
            if (ec)
                fail(ec, VbErr::PathNotFound, toHost);
            ++files;
            if (progress)
                progress(files, bytes);
        } else if (S_ISDIR(st.st_mode)) {
            fs::create_directories(to, ec);
            if (ec)
                fail(ec, VbErr::PathNotFound, toHost);
            folderTimes.emplace_back(to, st.st_mtim);
        } else {
            if (fresh) {
                copyFileKeepingMode(from, to, st);
            } else {
                if (QFileInfo::exists(toHost)) {
                    if (!overwrite)
                        throw VbError::onPath(VbErr::FileExists, toHost);
                    if (readOnly(toHost))
                        throw VbError::onPath(VbErr::PermissionDenied, toHost);
                }
                copyFileKeepingModeAtomic(from, to, st);
            }
            ++files;
            bytes += st.st_size;
            if (progress)
                progress(files, bytes);
        }
        it.increment(ec);
        if (ec)
            fail(ec, VbErr::PathNotFound, hostSource);
    }
    // Folder times last, deepest first: writing into a folder changes its time.
    for (auto folder = folderTimes.rbegin(); folder != folderTimes.rend(); ++folder) {
        const struct timespec times[2] = {folder->second, folder->second};
        ::utimensat(AT_FDCWD, folder->first.c_str(), times, 0);
    }
    struct stat rootStat {};
    if (::stat(source.c_str(), &rootStat) == 0) {
        const struct timespec times[2] = {rootStat.st_atim, rootStat.st_mtim};
        ::utimensat(AT_FDCWD, target.c_str(), times, 0);
    }
}

} // namespace

// ---- FileFaults -------------------------------------------------------------

namespace {
FileFaults::Hook& faultHook()
{
    static FileFaults::Hook hook;
    return hook;
}
}

void FileFaults::check(Op op, const QString& windowsPath)
{
    if (faultHook())
        faultHook()(op, windowsPath);
}

FileFaults::Scoped::Scoped(Hook hook) : m_previous(std::move(faultHook()))
{
    faultHook() = std::move(hook);
}

FileFaults::Scoped::~Scoped()
{
    faultHook() = std::move(m_previous);
}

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

TextWriter::TextWriter(const QString& hostPath, const QString& shownPath)
    : m_hostPath(hostPath), m_shownPath(shownPath)
{
}

void TextWriter::WriteLine(const QString& line)
{
    if (!m_open)
        throw VbError::onPath(VbErr::BadFileName, m_shownPath);
    m_content += Ansi::encode(line);
    m_content += "\r\n";
}

void TextWriter::Close()
{
    if (!m_open)
        return;
    m_open = false;
    try {
        AtomicFile::replace(m_hostPath, m_content);
    } catch (VbError& e) {
        e.setPath(m_shownPath);
        throw;
    }
}

// ---- FileSystem ------------------------------------------------------------

FileSystem::FileSystem() : m_drives(DriveTable::current()) {}

FileSystem::FileSystem(const DriveTable& drives) : m_drives(drives) {}

FileSystem::Resolved FileSystem::resolve(const QString& windowsPath) const
{
    if (windowsPath.size() < 2 || windowsPath[1] != QLatin1Char(':') || !windowsPath[0].isLetter())
        throw VbError::onPath(VbErr::BadFileName, windowsPath);
    const DriveTable::Drive* drive = m_drives.find(windowsPath[0]);
    if (!drive)
        throw VbError::onPath(VbErr::PathNotFound, windowsPath);
    if (!m_drives.isReady(drive->letter))
        throw VbError::onPath(VbErr::DiskNotReady, windowsPath);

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
        throw VbError::onPath(VbErr::FileNotFound, path);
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
    FileFaults::check(FileFaults::Op::List, folder);
    const Resolved r = resolve(folder);
    if (!r.exists || !QFileInfo(r.host).isDir())
        throw VbError::onPath(VbErr::PathNotFound, folder);
    // Read straight from the directory, so that a name whose bytes are not
    // valid text is listed too (with replacement characters) rather than
    // passed over: the caller can then refuse it.
    QStringList names;
    std::error_code ec;
    fs::directory_iterator it(toStd(r.host), ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError))
            continue;
        names.append(QFile::decodeName(QByteArray::fromStdString(it->path().filename().native())));
    }
    if (ec)
        fail(ec, VbErr::PathNotFound, folder);
    return withoutOwnTemporaries(names);
}

QStringList FileSystem::GetSubFolders(const QString& folder) const
{
    const Resolved r = resolve(folder);
    if (!r.exists || !QFileInfo(r.host).isDir())
        throw VbError::onPath(VbErr::PathNotFound, folder);
    return withoutOwnTemporaries(
        QDir(r.host).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted));
}

bool FileSystem::IsReadOnly(const QString& path) const
{
    const Resolved r = resolve(path);
    if (!r.exists)
        throw VbError::onPath(VbErr::FileNotFound, path);
    return readOnly(r.host);
}

bool FileSystem::FolderWritable(const QString& folder) const noexcept
{
    try {
        const Resolved r = resolve(folder);
        const QFileInfo info(r.host);
        return r.exists && info.isDir() && info.isWritable();
    } catch (...) {
        return false;
    }
}

bool FileSystem::IsReadable(const QString& path) const noexcept
{
    try {
        FileFaults::check(FileFaults::Op::Read, path);
        const Resolved r = resolve(path);
        if (!r.exists || !QFileInfo(r.host).isFile())
            return false;
        QFile file(r.host);
        return file.open(QIODevice::ReadOnly);
    } catch (...) {
        return false;
    }
}

qint64 FileSystem::FileLen(const QString& path) const
{
    const Resolved r = resolve(path);
    const QFileInfo info(r.host);
    if (!r.exists || !info.isFile())
        throw VbError::onPath(VbErr::FileNotFound, path);
    return info.size();
}

qint64 FileSystem::FreeBytes(const QString& folder) const
{
    const Resolved r = resolve(folder);
    if (!r.exists || !QFileInfo(r.host).isDir())
        throw VbError::onPath(VbErr::PathNotFound, folder);
    return QStorageInfo(r.host).bytesAvailable();
}

QByteArray FileSystem::ReadAll(const QString& path) const
{
    FileFaults::check(FileFaults::Op::Read, path);
    const Resolved r = resolve(path);
    if (!r.exists || !QFileInfo(r.host).isFile())
        throw VbError::onPath(VbErr::FileNotFound, path);
    QFile file(r.host);
    if (!file.open(QIODevice::ReadOnly))
        throw VbError::onPath(VbErr::PermissionDenied, path);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw VbError::onPath(VbErr::PathFileAccess, path);
    return bytes;
}

TextReader FileSystem::OpenTextFile(const QString& path) const
{
    return TextReader(ReadAll(path));
}

TextWriter FileSystem::CreateTextFile(const QString& path) const
{
    FileFaults::check(FileFaults::Op::Write, path);
    const Resolved r = resolve(path);
    if (r.exists && readOnly(r.host))
        throw VbError::onPath(VbErr::PermissionDenied, path);
    if (!QFileInfo(parentOf(r.host)).isDir())
        throw VbError::onPath(VbErr::PathNotFound, path);
    return TextWriter(r.host, windowsPath(r.host));
}

void FileSystem::WriteAllAtomic(const QString& path, const QByteArray& bytes) const
{
    FileFaults::check(FileFaults::Op::Write, path);
    const Resolved r = resolve(path);
    if (r.exists && readOnly(r.host))
        throw VbError::onPath(VbErr::PermissionDenied, path);
    if (!QFileInfo(parentOf(r.host)).isDir())
        throw VbError::onPath(VbErr::PathNotFound, path);
    mapped(*this, [&] { AtomicFile::replace(r.host, bytes); });
}

QString FileSystem::targetFilePath(const QString& source, const QString& target) const
{
    if (!endsWithSeparator(target))
        return hostPath(target);
    const Resolved folder = resolve(target);
    if (!folder.exists || !QFileInfo(folder.host).isDir())
        throw VbError::onPath(VbErr::PathNotFound, target);
    const QString name = QFileInfo(hostPath(source)).fileName();
    return hostPath(windowsPath(folder.host) + QLatin1Char('\\') + name);
}

void FileSystem::CopyFile(const QString& source, const QString& target, bool overwrite) const
{
    FileFaults::check(FileFaults::Op::Read, source);
    FileFaults::check(FileFaults::Op::Write, target);
    const Resolved src = resolve(source);
    if (!src.exists || !QFileInfo(src.host).isFile())
        throw VbError::onPath(VbErr::FileNotFound, source);
    const QString dst = targetFilePath(source, target);
    const QFileInfo dstInfo(dst);
    if (dstInfo.exists()) {
        if (!overwrite || dstInfo.isDir())
            throw VbError::onPath(VbErr::FileExists, windowsPath(dst));
        if (readOnly(dst))
            throw VbError::onPath(VbErr::PermissionDenied, windowsPath(dst));
        if (QFileInfo(src.host).canonicalFilePath() == dstInfo.canonicalFilePath())
            throw VbError::onPath(VbErr::PermissionDenied, windowsPath(dst));
    } else if (!QFileInfo(dstInfo.absolutePath()).isDir()) {
        throw VbError::onPath(VbErr::PathNotFound, windowsPath(dst));
    }
    mapped(*this, [&] { copyFileAtomic(src.host, dst); });
}

void FileSystem::MoveFile(const QString& source, const QString& target) const
{
    FileFaults::check(FileFaults::Op::Move, source);
    const Resolved src = resolve(source);
    if (!src.exists || !QFileInfo(src.host).isFile())
        throw VbError::onPath(VbErr::FileNotFound, source);
    const QString dst = targetFilePath(source, target);
    if (QFileInfo::exists(dst))
        throw VbError::onPath(VbErr::FileExists, windowsPath(dst));
    if (!QFileInfo(parentOf(dst)).isDir())
        throw VbError::onPath(VbErr::PathNotFound, windowsPath(dst));
    mapped(*this, [&] {
        AtomicFile::removeLeftovers(parentOf(src.host)); // a move changes both folders
        AtomicFile::removeLeftovers(parentOf(dst));
        std::error_code ec;
        fs::rename(toStd(src.host), toStd(dst), ec);
        if (ec.value() == EXDEV) {
            // Another file system: the source goes only once the copy is complete.
            copyFileAtomic(src.host, dst);
            fs::remove(toStd(src.host), ec);
            if (ec)
                fail(ec, VbErr::FileNotFound, src.host);
            AtomicFile::syncFolder(parentOf(src.host));
            return;
        }
        if (ec)
            fail(ec, VbErr::FileNotFound, src.host);
        AtomicFile::syncFolder(parentOf(dst));
        if (parentOf(dst) != parentOf(src.host))
            AtomicFile::syncFolder(parentOf(src.host));
    });
}

void FileSystem::DeleteFile(const QString& path, bool force) const
{
    FileFaults::check(FileFaults::Op::Delete, path);
    const Resolved r = resolve(path);
    if (!r.exists || !QFileInfo(r.host).isFile())
        throw VbError::onPath(VbErr::FileNotFound, path);
    if (!force && readOnly(r.host))
        throw VbError::onPath(VbErr::PermissionDenied, path);
    AtomicFile::removeLeftovers(parentOf(r.host));
    std::error_code ec;
    fs::remove(toStd(r.host), ec);
    if (ec)
        throw VbError::onPath(AtomicFile::errorNumber(ec.value(), VbErr::FileNotFound), path);
    AtomicFile::syncFolder(parentOf(r.host));
}

void FileSystem::RenameFile(const QString& path, const QString& newName) const
{
    FileFaults::check(FileFaults::Op::Move, path);
    if (newName.isEmpty() || newName.contains(QLatin1Char('\\')) || newName.contains(QLatin1Char('/'))
        || newName == QLatin1String(".") || newName == QLatin1String(".."))
        throw VbError::onPath(VbErr::BadFileName, newName);
    const Resolved r = resolve(path);
    if (!r.exists)
        throw VbError::onPath(VbErr::FileNotFound, path);
    const QString dst = joinHost(parentOf(r.host), newName);
    const bool sameEntry = QFileInfo(r.host).fileName().compare(newName, Qt::CaseInsensitive) == 0;
    if (!sameEntry && FileExists(windowsPath(parentOf(r.host)) + QLatin1Char('\\') + newName))
        throw VbError::onPath(VbErr::FileExists, windowsPath(dst));
    AtomicFile::removeLeftovers(parentOf(r.host));
    std::error_code ec;
    fs::rename(toStd(r.host), toStd(dst), ec);
    if (ec)
        throw VbError::onPath(AtomicFile::errorNumber(ec.value(), VbErr::FileNotFound), path);
    AtomicFile::syncFolder(parentOf(r.host));
}

void FileSystem::CreateFolder(const QString& path) const
{
    FileFaults::check(FileFaults::Op::Write, path);
    const Resolved r = resolve(path);
    if (r.exists)
        throw VbError::onPath(VbErr::FileExists, path);
    const QString parent = parentOf(r.host);
    if (!QFileInfo(parent).isDir())
        throw VbError::onPath(VbErr::PathNotFound, path);
    AtomicFile::removeLeftovers(parent);
    std::error_code ec;
    if (!fs::create_directory(toStd(r.host), ec) || ec)
        throw VbError::onPath(
            AtomicFile::errorNumber(ec ? ec.value() : EEXIST, VbErr::PathNotFound), path);
    AtomicFile::syncFolder(parent);
}

void FileSystem::CopyFolder(const QString& source, const QString& target, bool overwrite,
                            const Progress& progress) const
{
    const Resolved src = resolve(source);
    if (!src.exists || !QFileInfo(src.host).isDir())
        throw VbError::onPath(VbErr::PathNotFound, source);
    QString dst;
    if (endsWithSeparator(target)) {
        const Resolved into = resolve(target);
        if (!into.exists || !QFileInfo(into.host).isDir())
            throw VbError::onPath(VbErr::PathNotFound, target);
        dst = hostPath(windowsPath(into.host) + QLatin1Char('\\') + QFileInfo(src.host).fileName());
    } else {
        dst = hostPath(target);
    }
    const QString srcClean = QFileInfo(src.host).canonicalFilePath();
    const QString dstClean = QDir::cleanPath(QFileInfo(dst).absoluteFilePath());
    if (dstClean == srcClean || dstClean.startsWith(srcClean + QLatin1Char('/')))
        throw VbError::onPath(VbErr::PermissionDenied, windowsPath(dst)); // never into itself
    if (!QFileInfo(parentOf(dst)).isDir())
        throw VbError::onPath(VbErr::PathNotFound, windowsPath(dst));
    if (QFileInfo(dst).isFile())
        throw VbError::onPath(VbErr::FileExists, windowsPath(dst));

    const QString link = firstForeignLink(src.host);
    if (!link.isEmpty()) // refused before anything is written
        throw VbError::onPath(VbErr::BadFileName, windowsPath(link));
    // A new target arrives whole: the tree is copied beside it and renamed into
    // place, so a failed copy leaves no half folder behind.
    const bool fresh = !QFileInfo::exists(dst);
    AtomicFile::removeLeftovers(parentOf(dst));
    const QString into = fresh ? AtomicFile::tempPathFor(dst) : dst;
    const AtomicFile::TempInUse inUse(into);
    mapped(*this, [&] {
        try {
            copyTree(src.host, into, fresh, overwrite, progress);
            if (fresh) {
                std::error_code ec;
                fs::rename(toStd(into), toStd(dst), ec);
                if (ec)
                    fail(ec, VbErr::PathNotFound, dst);
                AtomicFile::syncFolder(parentOf(dst));
            }
        } catch (VbError& e) {
            if (fresh) {
                std::error_code ignored;
                fs::remove_all(toStd(into), ignored); // the partial copy is ours alone
                if (e.path().startsWith(into + QLatin1Char('/')) || e.path() == into)
                    e.setPath(dst + e.path().mid(into.size()));
            }
            throw;
        } catch (...) {
            if (fresh) {
                std::error_code ignored;
                fs::remove_all(toStd(into), ignored);
            }
            throw;
        }
    });
}

void FileSystem::MoveFolder(const QString& source, const QString& target, const Progress& progress) const
{
    const Resolved src = resolve(source);
    if (!src.exists || !QFileInfo(src.host).isDir())
        throw VbError::onPath(VbErr::PathNotFound, source);
    QString dst;
    if (endsWithSeparator(target)) {
        const Resolved into = resolve(target);
        if (!into.exists || !QFileInfo(into.host).isDir())
            throw VbError::onPath(VbErr::PathNotFound, target);
        dst = hostPath(windowsPath(into.host) + QLatin1Char('\\') + QFileInfo(src.host).fileName());
    } else {
        dst = hostPath(target);
    }
    if (QFileInfo::exists(dst))
        throw VbError::onPath(VbErr::FileExists, windowsPath(dst));
    if (!QFileInfo(parentOf(dst)).isDir())
        throw VbError::onPath(VbErr::PathNotFound, windowsPath(dst));
    const QString srcClean = QFileInfo(src.host).canonicalFilePath();
    const QString dstClean = QDir::cleanPath(QFileInfo(dst).absoluteFilePath());
    if (dstClean.startsWith(srcClean + QLatin1Char('/')))
        throw VbError::onPath(VbErr::PermissionDenied, windowsPath(dst));

    AtomicFile::removeLeftovers(parentOf(src.host)); // a move changes both folders
    AtomicFile::removeLeftovers(parentOf(dst));
    std::error_code ec;
    fs::rename(toStd(src.host), toStd(dst), ec);
    if (!ec) {
        AtomicFile::syncFolder(parentOf(dst));
        if (parentOf(dst) != parentOf(src.host))
            AtomicFile::syncFolder(parentOf(src.host));
        return;
    }
    if (ec.value() != EXDEV)
        throw VbError::onPath(AtomicFile::errorNumber(ec.value(), VbErr::PathNotFound), source);
    // Another file system. The folder steps aside first, so that its own name
    // never holds a half-removed tree; then the whole tree is copied (a new
    // target arrives whole or not at all), and only then the source removed.
    const QString aside = joinHost(parentOf(src.host), MovingAsideName(QFileInfo(src.host).fileName()));
    if (QFileInfo::exists(aside))
        throw VbError::onPath(VbErr::FileExists, windowsPath(aside));
    fs::rename(toStd(src.host), toStd(aside), ec);
    if (ec)
        throw VbError::onPath(AtomicFile::errorNumber(ec.value(), VbErr::PathNotFound), source);
    AtomicFile::syncFolder(parentOf(src.host));
    try {
        CopyFolder(windowsPath(aside), windowsPath(dst), false, progress);
    } catch (...) {
        std::error_code ignored;
        fs::rename(toStd(aside), toStd(src.host), ignored);
        throw;
    }
    mapped(*this, [&] { removeTree(aside); });
    AtomicFile::syncFolder(parentOf(src.host));
}

QString FileSystem::MovingAsideName(const QString& folderName)
{
    return folderName + QStringLiteral(".velmora-moving");
}

bool FileSystem::SameVolume(const QString& a, const QString& b) const
{
    struct stat first {};
    struct stat second {};
    if (::stat(QFile::encodeName(hostPath(a)).constData(), &first) != 0)
        throw VbError::onPath(VbErr::PathNotFound, a);
    if (::stat(QFile::encodeName(hostPath(b)).constData(), &second) != 0)
        throw VbError::onPath(VbErr::PathNotFound, b);
    return first.st_dev == second.st_dev;
}

QString FileSystem::LinkNotCopied(const QString& folder) const
{
    const Resolved r = resolve(folder);
    if (!r.exists || !QFileInfo(r.host).isDir())
        throw VbError::onPath(VbErr::PathNotFound, folder);
    const QString link = mapped(*this, [&] { return firstForeignLink(r.host); });
    return link.isEmpty() ? QString() : windowsPath(link);
}

void FileSystem::DeleteFolder(const QString& path, bool force) const
{
    const Resolved r = resolve(path);
    if (!r.exists || !QFileInfo(r.host).isDir())
        throw VbError::onPath(VbErr::PathNotFound, path);
    if (!force) {
        // Refuse before removing anything, rather than leave half a tree.
        QDirIterator it(r.host, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (readOnly(file))
                throw VbError::onPath(VbErr::PermissionDenied, windowsPath(file));
        }
    }
    AtomicFile::removeLeftovers(parentOf(r.host));
    mapped(*this, [&] { removeTree(r.host); });
    AtomicFile::syncFolder(parentOf(r.host));
}
