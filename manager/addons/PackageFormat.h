// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The on-disk formats of add-ons: the package descriptor, the files an
// installation leaves in a team folder, the accessory install record and the
// dated backup folders under cars\. Every name here is compared without
// regard to letter case, as the game's file system does.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class FileSystem;

namespace AddOnFiles {
inline const QString Descriptor = QStringLiteral("zarvcar.zarv");
inline const QString CarMarker = QStringLiteral("zarvcardesc.zarv");
inline const QString CarBitmap = QStringLiteral("zarvcarbmp.bmp");
inline const QString CarJpeg = QStringLiteral("zarvcarjpg.jpg");
inline const QString ItemBitmap = QStringLiteral("zarv.bmp");
inline const QString ItemJpeg = QStringLiteral("zarv.jpg");
inline const QString RecordPrefix = QStringLiteral("zarvacc_");
inline const QString CompleteCar = QStringLiteral("Complete Car");
inline const QString NoDescriptionLine = QStringLiteral("DO NOT DELETE OR MOVE THIS FOLDER");
// Beside an add-on car: where the car that was in the folder before it is kept.
inline const QString CarOrigin = QStringLiteral("zarvcarorig.zarv");
// In a car backup: every file moved into it, with its size, so that the car
// can be known whole before it is put back.
inline const QString CarFiles = QStringLiteral("zarvcarfiles.zarv");
// Beside an add-on car while it is being removed: where it goes, and where
// the car put back comes from; a removal cut short is finished from it.
inline const QString CarRemoval = QStringLiteral("zarvcarout.zarv");
// Beside a car being installed until it is complete: the backup the car that
// was there goes into, so that a run cut short is finished into the same one.
inline const QString CarArriving = QStringLiteral("zarvcarin.zarv");

QString Record(const QString& itemName);      // zarvacc_<item>.zarv
QString Description(const QString& itemName); // zarvdesc_<item>.zarv
QString Bitmap(const QString& itemName);      // zarvbmp_<item>.bmp
QString Jpeg(const QString& itemName);        // zarvjpg_<item>.jpg

// "zarv.bmp" or "zarv.jpg" in any case: pictures of an item, never installed as files.
bool IsItemPicture(const QString& fileName);

// A name the program keeps for its own bookkeeping in a team folder (the car
// marker and pictures, records, descriptions and pictures of accessories), in
// any case. A package never brings one and a record never deletes one.
bool IsBookkeepingName(const QString& fileName);
}

// The team folder of a package's team text ("cooper" and "coventry" both give
// "coventry"), or empty text when the text names no team.
QString TeamFolderFromName(const QString& team);
// The file prefix of a team folder ("lot" for "lotus"), or empty text.
QString FilePrefixOfFolder(const QString& teamFolder);
// strGPLFolder + "cars\cars67\" + folder, without a final "\".
QString TeamFolderPath(const QString& teamFolder);
// The team's own data file (lotus.dat in lotus), which is never part of a car.
bool IsTeamDataFile(const QString& fileName, const QString& teamFolder);

// The item's name in lower case with every space removed: its kind key.
QString ItemKey(const QString& itemName);

enum class ItemKindValue { CompleteCar, Accessory };

// A name from outside (an item name, a team value, a file name listed in a
// record or found in a package) that may become one component of a path:
// not empty, no separator or drive colon, no control character, not made of dots only.
bool IsSafeName(const QString& name);

// A name that came through as text: no replacement character where the
// bytes on disk were not valid, no lone surrogate.
bool IsValidText(const QString& name);

// The longest name one path component may take on the host (in bytes as
// stored) and the longest Windows-form path.
inline constexpr int kMaxComponentBytes = 255;
inline constexpr int kMaxWindowsPath = 259;
// The first of these Windows-form paths that is too long as a whole or in one
// of its components, or nothing.
std::optional<QString> FirstOverlongPath(const QStringList& windowsPaths);

// Day, month, year, hour, minute, second run together, none padded.
QString DateStamp(const QDateTime& when);

// The clock the backup folders are named by; tests set their own.
namespace BackupClock {
using Source = std::function<QDateTime()>;
QDateTime now();
class Scoped
{
public:
    explicit Scoped(Source source);
    ~Scoped();
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

private:
    Source m_previous;
};
}

enum class BackupPurpose { Car, Accessory };
// Parent folder of the backups of a purpose, as first created.
QString BackupParent(BackupPurpose purpose);
// Names and creates a new backup folder under cars\replacedcars\ or
// cars\replacedaccessories\; returns its full path ending in "\". Throws VbError.
QString MakeBackupFolder(BackupPurpose purpose, const QString& teamFolder);
// The same for a backup of copies: fill copies the files into the folder it
// is given (a temporary of our own naming), which then takes its dated name,
// so a killed run leaves no half backup (the temporary goes at the next write
// beside it). Not for backups that files are moved into: those must never
// sit under a name that a cleanup removes.
QString MakeBackupFolder(BackupPurpose purpose, const QString& teamFolder,
                         const std::function<void(const QString& folder)>& fill);
// The files of a car backup, in the order they were moved in: name, size.
using CarFileList = QList<std::pair<QString, qint64>>;
// Writes the backup's list (folder ends in "\"). Throws VbError.
void WriteCarList(const FileSystem& fs, const QString& backup, const CarFileList& files);
// The backup's list, or nothing when it has none or it cannot be read.
std::optional<CarFileList> ReadCarList(const FileSystem& fs, const QString& backup);
// Every file the list names is in the backup with its size.
bool CarBackupWhole(const FileSystem& fs, const QString& backup);
// The folder a bookkeeping file's first line names, as a full path ending in
// "\", or empty text.
QString FolderNamedIn(const FileSystem& fs, const QString& file);
// The chain of car backups from one: that folder, then the one its
// zarvcarorig.zarv names, and so on. The last holds the game's own car.
QStringList CarChain(const FileSystem& fs, const QString& backup);

// A folder inside the game folder as records keep it: relative to the game
// folder ("cars\replacedaccessories\lotus1\"), so that any game folder
// name can be held; other folders are kept whole.
QString GameRelative(const QString& fullPath);
// A record's folder back as a full path: relative ones are taken from the
// game folder, full ones (older records) as they are; empty stays empty.
QString GameFolderPath(const QString& recorded);

// What a file was when an accessory put it in: its size and a hash of its
// bytes (FileHash). Records of older versions have none.
struct FileCheck
{
    qint64 size = 0;
    QByteArray hash; // hex
    bool operator==(const FileCheck&) const = default;
};

// The accessory install record.
struct RecordEntry
{
    QString fileName;  // as on disk in the item folder
    bool replaced = false; // "replaced existing" rather than "just added"
    std::optional<FileCheck> check{}; // written in a section of its own
};

struct AccessoryRecord
{
    std::optional<QString> standard; // with a value: the [standardfile] block is written
    QList<RecordEntry> entries;
    qint64 sequence = 0; // install order within the team folder; 0: not written (older records)
    // Files that an older accessory replaced too, in an order that cannot be
    // told: file name and the folder (as recorded) of that accessory's copy.
    QList<std::pair<QString, QString>> otherOriginals{};
};

// The record's lines, without line ends, in the order they are written.
QStringList RecordLines(const AccessoryRecord& record);

// A record as the removal reads it back: each file name as written, with its state lower-cased.
struct RecordReading
{
    QString standard; // the value of "standard", not lower-cased; "Not Found!" when missing
    QList<std::pair<QString, QString>> entries;
    QList<std::optional<FileCheck>> checks; // one per entry; none in older records
    qint64 sequence = 0; // 0 for records without one: the oldest
    QList<std::pair<QString, QString>> otherOriginals; // as in AccessoryRecord
    // An "[accessories]" section is there. A record without one (emptied,
    // cut off) is damaged: it no longer says what the accessory put in.
    bool listsFiles = false;
};

// Reads a record through the INI rules, exactly as a removal does.
RecordReading ReadAccessoryRecord(const QString& recordPath);
// The same reading of record lines held in memory.
RecordReading ReadAccessoryRecordText(const QStringList& lines);
RecordReading ReadAccessoryRecordText(const QString& text);
// The first file name that would not read back as written (a name the INI
// rules would cut, a name that collides with a numbering key, ...), or
// nothing when the whole record reads back faithfully.
std::optional<QString> FirstUnfaithfulEntry(const AccessoryRecord& record);
