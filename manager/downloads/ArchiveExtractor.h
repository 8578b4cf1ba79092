#pragma once
// Unpacking a downloaded archive (any format libarchive reads: zip, 7z, tar
// and its compressed forms, rar, cab, ...) into a folder of its own beside it.
//
// Nothing from the archive steers a path: an entry with an absolute path, a
// drive letter, "..", a link, a device, a name that is not valid text or that
// the game's file system could not hold, or a name given twice, is refused,
// and so is an archive that would unpack to more than 100 times its own size,
// more than the free space, or more than 100,000 entries. The checks run over
// the whole archive before anything is written; the files go into a hidden
// folder beside the archive, which takes its final name only once every file
// is complete, so a refusal or a failure leaves nothing behind.
#include <QString>

struct ExtractionLimits
{
    double maxRatio = 100.0;    // unpacked size over the archive's own size
    qint64 maxEntries = 100000;
    qint64 freeBytes = -1;      // -1: what the folder's file system has free
};

struct ExtractionResult
{
    QString refusal;       // why nothing was extracted (names the entry); empty when extracted
    QString folder;        // the new folder, a host path
    QString packageFolder; // the folder in it that holds zarvcar.zarv; empty when none does
    qint64 files = 0;
    qint64 bytes = 0;
    bool extracted() const { return refusal.isEmpty(); }
};

// Whether libarchive reads the file as an archive with at least one entry.
bool IsReadableArchive(const QString& hostPath);

// Unpacks the archive into a new folder beside it, named after the archive
// (a number added when the name is taken). A hostile or damaged archive comes
// back refused; a failure to write (disk full, no permission) throws VbError
// naming the file. Either way nothing of the archive is left on disk.
ExtractionResult ExtractArchive(const QString& archiveHostPath, const ExtractionLimits& limits = {});

// The folder that holds zarvcar.zarv: the folder itself, or its only
// sub-folder; empty text when neither does. Names match ignoring case.
QString PackageFolderIn(const QString& hostFolder);
