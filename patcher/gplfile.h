#pragma once
// Raw access to the font fields of gpl.exe. No widgets here.
#include "fieldtable.h"

namespace typhra {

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
    WriteFailed, // writing or replacing the file failed
};

struct FileResult {
    FileError error = FileError::None;
    QString systemText; // the system's own words, for the report
    bool ok() const { return error == FileError::None; }
};

// Reads 7 bytes at each position, in field order. A field past the end of the
// file comes back short; only a file that cannot be opened or read fails.
FileResult readFields(const QString& path, const FieldPositions& positions, FieldValues* values);

// Puts the eight 7-byte values at their positions. The new content is built
// in memory and replaces the file atomically, keeping its permissions, so
// either all eight fields change or none does; every other byte stays.
// Refused beforehand: a read-only file, a file too short for the fields, or
// one whose fields no longer begin with "optx".
FileResult writeFields(const QString& path, const FieldPositions& positions, const FieldValues& values);

} // namespace typhra
