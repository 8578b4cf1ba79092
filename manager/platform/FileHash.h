// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a file holds, in short: its size and a hash of its bytes, read in
// pieces, so that a file changed since can be told from the one written.
#include <QByteArray>
#include <QString>

class FileSystem;

struct FileFingerprint
{
    qint64 size = 0;
    QByteArray hash; // SHA-256, lower-case hex
};

// Reads the file through the file-system object's rules (case, faults).
// Throws VbError: 53 for a missing file, 70 when it cannot be opened.
FileFingerprint FingerprintOf(const FileSystem& fs, const QString& windowsPath);
