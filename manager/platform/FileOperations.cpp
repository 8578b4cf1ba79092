// SPDX-License-Identifier: GPL-3.0-or-later
// Operations on single files, and the test seam that sees each of them.
#include "FileSystem.h"

#include "FileSystemDetail.h"
#include "HostFiles.h"

#include <QFile>
#include <filesystem>
#include <system_error>

using namespace FileSystemDetail;
namespace fs = std::filesystem;

namespace {
FileFaults::Hook& faultHook()
{
    static FileFaults::Hook hook;
    return hook;
}

// Copies one file completely or not at all.
void copyFileAtomic(const QString& hostSource, const QString& hostTarget)
{
    copyBeside(hostTarget, [&](const QString& temp) { HostFiles::copyFileWritable(hostSource, temp); });
}

using HostFiles::fail;
using HostFiles::toStd;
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

QString FileSystem::writeTarget(const QString& path) const
{
    FileFaults::check(FileFaults::Op::Write, path);
    const Resolved r = resolve(path);
    if (r.exists && readOnly(r.host))
        throw VbError::onPath(VbErr::PermissionDenied, path);
    if (!QFileInfo(parentOf(r.host)).isDir())
        throw VbError::onPath(VbErr::PathNotFound, path);
    return r.host;
}

void FileSystem::WriteAllAtomic(const QString& path, const QByteArray& bytes) const
{
    const QString host = writeTarget(path);
    mapped(*this, [&] { AtomicFile::replace(host, bytes); });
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
        if (ec == std::errc::cross_device_link) {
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

