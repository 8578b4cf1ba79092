// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Raw access to the font fields of gpl.exe. No widgets here.
#include "FieldTable.h"

inline constexpr char kGplFileName[] = "gpl.exe";

// True when the folder holds a file named exactly "gpl.exe"; the game's file
// system ignores case, but a differently spelled name does not count.
bool findGplExe(const QString& folder);

enum class FileError {
    None,
    NotFound,    // the file is gone
    ReadOnly,    // the file carries no write permission at all
    OpenFailed,  // the file cannot be opened (locked, access denied)
    ReadFailed,
    TooShort,    // the file ends before the last field
    Changed,     // a field no longer begins with "optx"
    WriteFailed, // writing, syncing or reading back the new bytes failed
    DiskFull,    // the same, because the disk is full
};

struct FileResult {
    FileError error = FileError::None;
    QString systemText; // the system's own words, for the report
    // After a failed write: whether the original bytes are back in the file.
    bool restored = true;
    bool ok() const { return error == FileError::None; }
};

// Every byte Typhra puts into gpl.exe goes through this writer, so that a test
// can make a write fail part-way and see what the program does about it.
class ByteWriter {
public:
    virtual ~ByteWriter() = default;
    // Writes up to size bytes at offset of the open file; the count written,
    // or -1 with errno set.
    virtual qint64 writeAt(int fd, qint64 offset, const char* data, qint64 size);
    // Puts what was written onto the disk; 0, or -1 with errno set.
    virtual int sync(int fd);
};

// The writer the program uses.
ByteWriter& systemWriter();

// Reads 7 bytes at each position, in field order. A field past the end of the
// file comes back short; only a file that cannot be opened or read fails.
FileResult readFields(const QString& path, const FieldPositions& positions, FieldValues* values);

// Patches the eight 7-byte values into the file in place: the file keeps its
// inode, owner, permissions and links, and every other byte.
// Refused before any byte is written: a read-only file, a file too short for
// the fields, or one whose fields no longer begin with "optx". Then the byte
// range holding the eight fields is written at once, synced and read back;
// if any of that fails, the original bytes of the range are written back.
FileResult writeFields(const QString& path, const FieldPositions& positions, const FieldValues& values,
                       ByteWriter& writer = systemWriter());
