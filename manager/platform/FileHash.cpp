// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileHash.h"

#include "FileSystem.h"
#include "VbError.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

FileFingerprint FingerprintOf(const FileSystem& fs, const QString& windowsPath)
{
    FileFaults::check(FileFaults::Op::Read, windowsPath);
    const QString host = fs.hostPath(windowsPath);
    if (!QFileInfo(host).isFile())
        throw VbError::onPath(VbErr::FileNotFound, windowsPath);
    QFile file(host);
    if (!file.open(QIODevice::ReadOnly))
        throw VbError::onPath(VbErr::PermissionDenied, windowsPath);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 size = 0;
    char buffer[1 << 16];
    for (;;) {
        const qint64 n = file.read(buffer, sizeof buffer);
        if (n < 0)
            throw VbError::onPath(VbErr::PathFileAccess, windowsPath);
        if (n == 0)
            break;
        hash.addData(QByteArrayView(buffer, n));
        size += n;
    }
    return {size, hash.result().toHex()};
}
