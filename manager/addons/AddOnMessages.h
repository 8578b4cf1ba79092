#pragma once
// The add-on routines' own texts, for what the string table has no text for.
#include <QString>
#include <QStringList>

namespace AddOnMessages {

// Most are refusals of one shape: "<what> cannot be <done>: <why>." followed by
// "Nothing has been changed.", on the same line or, after a list, on a line
// of its own.
namespace Part {
inline const QString FilesNotAdded = QStringLiteral("These files cannot be added");
inline const QString PackageNotUsed = QStringLiteral("This package cannot be used");
inline const QString CarNotAdded = QStringLiteral("The car cannot be added");
inline const QString AddOnNotRemoved = QStringLiteral("This add-on cannot be removed");

inline QString Refused(const QString& what, const QString& why, QChar before = QLatin1Char(' '))
{
    return what + QStringLiteral(": ") + why + before + QStringLiteral("Nothing has been changed.");
}
// One file per line.
inline QString Lines(const QStringList& files)
{
    return files.join(QLatin1Char('\n'));
}
}

inline QString NoItem()
{
    return QStringLiteral("There is nothing to add: the folder shown holds no add-on item.");
}
inline QString UnsafeName(const QString& name)
{
    return Part::Refused(Part::FilesNotAdded,
                         QStringLiteral("the name \"%1\" would place files outside their folder.").arg(name));
}
inline QString UnrecordableName(const QString& name)
{
    return Part::Refused(Part::FilesNotAdded,
                         QStringLiteral("\"%1\" cannot be kept in the install record, so the accessory could not "
                                        "be removed again.")
                             .arg(name));
}
inline QString UnsafeRecordEntry(const QString& name)
{
    return Part::Refused(Part::AddOnNotRemoved,
                         QStringLiteral("its install record names \"%1\", which lies outside the team folder.")
                             .arg(name));
}
inline QString ReservedName(const QString& name)
{
    return Part::Refused(Part::FilesNotAdded,
                         QStringLiteral("\"%1\" is a name Velmora keeps for its own records in a team folder.")
                             .arg(name));
}
inline QString InvalidText(const QString& name)
{
    return Part::Refused(Part::FilesNotAdded, QStringLiteral("the file name \"%1\" is not valid text.").arg(name));
}
inline QString TooLong(const QString& path)
{
    return Part::Refused(Part::FilesNotAdded,
                         QStringLiteral("the name \"%1\" would be too long for the file system.").arg(path));
}
inline QString CaseTwins(const QString& a, const QString& b)
{
    return Part::Refused(Part::PackageNotUsed,
                         QStringLiteral("it holds both \"%1\" and \"%2\", which are one name to the game.").arg(a, b));
}
inline QString UnsafeStandardFolder(const QString& name)
{
    return Part::Refused(Part::PackageNotUsed,
                         QStringLiteral("its first item \"%1\" is a complete car whose folder would lie outside "
                                        "the package.")
                             .arg(name));
}
inline QString UnreadableFile(const QString& path)
{
    return Part::Refused(Part::CarNotAdded, QStringLiteral("the package file \"%1\" cannot be read.").arg(path));
}
inline QString NoRoom(const QString& folder)
{
    return Part::Refused(Part::CarNotAdded,
                         QStringLiteral("there is not enough room on the drive of \"%1\".").arg(folder));
}
inline QString CannotUndoEarlier(const QStringList& problems)
{
    return Part::Refused(Part::FilesNotAdded + QStringLiteral(" again"),
                         QStringLiteral("the accessory already installed under this name cannot be undone first, "
                                        "because of these files:\n")
                             + Part::Lines(problems),
                         QLatin1Char('\n'));
}
inline QString NotRestored(const QString& notice, const QStringList& problems)
{
    return notice + QStringLiteral("\n\nThese files could not be restored and were left as they are:\n")
        + Part::Lines(problems);
}
inline QString RemovalCutShort(const QStringList& problems)
{
    return QStringLiteral("The accessory could not be removed completely. These files could not be restored and "
                          "were left as they are:\n%1\n\nIt is still listed, so that removing it again can finish "
                          "the job.")
        .arg(Part::Lines(problems));
}
inline QString CarKeptIn(const QString& notice, const QString& folder)
{
    return notice + QStringLiteral("\n\nThe car that was in this team folder before is kept in %1").arg(folder);
}
inline QString RemovedCarKeptIn(const QString& notice, const QString& removedIn, const QString& originalIn)
{
    QString text = notice + QStringLiteral("\n\nA copy of the removed car is kept in %1").arg(removedIn);
    if (!originalIn.isEmpty())
        text += QStringLiteral("\nThe car that was there before it is kept in %1").arg(originalIn);
    return text;
}
inline QString OldCarNotPutBack(const QString& folder)
{
    return QStringLiteral("The new car could not be added, and the car that was there before could not be put "
                          "back completely. It is kept in %1")
        .arg(folder);
}
inline QString NotReinstalled(const QStringList& problems)
{
    return QStringLiteral("The accessory installed under this name was removed, but these files could not be "
                          "restored, so it has not been added again:\n%1")
        .arg(Part::Lines(problems));
}
}
