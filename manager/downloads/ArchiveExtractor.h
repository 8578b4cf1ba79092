// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Unpacking a downloaded archive (any format libarchive reads: zip, 7z, tar
// and its compressed forms, cpio, iso9660, xar, rar, cab, ...) into a folder
// of its own beside it.
//
// Nothing from the archive steers a path or the program's memory: an entry
// with an absolute path, a drive letter, "..", a link, a device, a name that
// is not valid text, that the game's file system could not hold or that is
// too long for the host's, or a name given twice, is refused; so is an
// archive that would unpack to more than 100 times its own size, more than
// the room on its drive (in blocks, a reserve kept free), or more than
// 100,000 entries. Every byte an entry's data decompresses to counts, whatever
// the entry is. A first pass (the survey) reads the whole archive in a child
// process whose memory and time are limited, since some formats make
// libarchive allocate for every entry a header claims; only then are the
// files written, into a hidden folder beside the archive, which takes its
// final name once every file is complete and durable, so a refusal, a failure
// or a stop leaves nothing behind.
#include "platform/FileSystem.h"

#include <QString>

class StopRequest;

struct ExtractionLimits
{
    double maxRatio = 100.0; // unpacked size over the archive's own size
    qint64 maxEntries = 100000;
    qint64 freeBytes = -1;   // -1: what the folder's file system has free
    qint64 driveBytes = -1;  // -1: the size of that file system (its reserve is 5 %, at most 256 MB)
    qint64 blockBytes = -1;  // -1: that file system's block
    // What the survey's child may take beyond what it starts with; 0 runs the
    // survey in this process instead.
    qint64 surveyMemoryBytes = 256ll << 20;
    int surveyCpuSeconds = 300;
};

struct ExtractionResult
{
    QString refusal;       // why nothing was extracted; empty when extracted or stopped
    bool stopped = false;  // the user stopped the unpacking; nothing was kept
    QString folder;        // the new folder, a host path
    QString packageFolder; // the folder in it that holds zarvcar.zarv; empty when none does
    qint64 files = 0;
    qint64 bytes = 0;
    bool extracted() const { return refusal.isEmpty() && !stopped; }
};

// Whether libarchive recognises the file as an archive. Only the format's
// signature is looked at (and a zip's directory is found): no entry is read,
// so this costs little whatever the file claims.
bool IsReadableArchive(const QString& hostPath);

// Unpacks the archive into a new folder beside it, named after the archive
// (a number added when the name is taken). A hostile or damaged archive comes
// back refused; a failure to write (disk full, no permission) throws VbError
// naming the entry and the downloads folder. Either way nothing of the
// archive is left on disk. progress hears files and bytes written; stop is
// read between blocks of data.
ExtractionResult ExtractArchive(const QString& archiveHostPath, const ExtractionLimits& limits = {},
                                const FileSystem::Progress& progress = {}, const StopRequest* stop = nullptr);

// The folder that holds zarvcar.zarv: the folder itself, or its only
// sub-folder; empty text when neither does. Names match ignoring case.
QString PackageFolderIn(const QString& hostFolder);
