// SPDX-License-Identifier: GPL-3.0-or-later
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
inline QString UnreadableDescriptor(const QString& path, const QString& reason)
{
    return Part::Refused(Part::PackageNotUsed,
                         QStringLiteral("its descriptor \"%1\" cannot be read (%2).").arg(path, reason));
}
inline QString UnreadableFile(const QString& path)
{
    return Part::Refused(Part::CarNotAdded, QStringLiteral("the package file \"%1\" cannot be read.").arg(path));
}
inline QString CarRemovalUnfinished()
{
    return Part::Refused(Part::CarNotAdded,
                         QStringLiteral("the removal of the car in this team folder was cut short. Remove Files "
                                        "in remove mode finishes it."));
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
inline QString DamagedRecord(const QString& record)
{
    return Part::Refused(Part::AddOnNotRemoved,
                         QStringLiteral("its install record \"%1\" is damaged: it no longer lists the files the "
                                        "accessory put in, so they were left where they are.")
                             .arg(record));
}
inline QString DamagedEarlierRecord(const QString& record)
{
    return Part::Refused(Part::FilesNotAdded + QStringLiteral(" again"),
                         QStringLiteral("the install record \"%1\" of the accessory already installed under this "
                                        "name is damaged, so it cannot be undone first.")
                             .arg(record));
}
inline QString NotUndoneInPart(const QStringList& problems)
{
    return QStringLiteral("The accessory installed under this name could only be undone in part, so it has not "
                          "been added again. These files could not be restored and were left as they are:\n%1\n\n"
                          "It is still listed, so that removing it can finish the job.")
        .arg(Part::Lines(problems));
}
inline QString ChangedFilesKept(const QString& notice, const QString& folder, const QStringList& files)
{
    return notice
        + QStringLiteral("\n\nThese files had been changed since the accessory put them in, so they were moved to "
                         "%1:\n%2")
              .arg(folder, Part::Lines(files));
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
inline QString CarPutBack(const QString& notice, const QString& from, const QString& removedIn)
{
    QString text = notice + QStringLiteral("\n\nThe car it had replaced has been put back from %1").arg(from);
    if (!removedIn.isEmpty())
        text += QStringLiteral("\nA copy of the removed car is kept in %1").arg(removedIn);
    return text;
}
// replacedIn: where the car it replaced is kept (empty: none was);
// gameCarIn: the end of the chain of car backups.
inline QString NoCarNow(const QString& notice, const QString& removedIn, const QString& replacedIn,
                        const QString& gameCarIn, bool replacedThere)
{
    QString text = notice + QStringLiteral("\n\nThe team folder has no car now. A copy of the removed car is kept in %1")
                                .arg(removedIn);
    if (replacedIn.isEmpty())
        return text;
    const bool isGameCar = gameCarIn.compare(replacedIn, Qt::CaseInsensitive) == 0;
    if (replacedThere)
        text += QStringLiteral("\n%1 is kept in %2, but not completely, so it was not put back")
                    .arg(isGameCar ? QStringLiteral("The game's own car") : QStringLiteral("The car it had replaced"),
                         replacedIn);
    else
        text += QStringLiteral("\n%1 was kept in %2, which is no longer there")
                    .arg(isGameCar ? QStringLiteral("The game's own car") : QStringLiteral("The car it had replaced"),
                         replacedIn);
    if (!isGameCar && !gameCarIn.isEmpty())
        text += QStringLiteral("\nThe game's own car is kept in %1").arg(gameCarIn);
    return text;
}
// A car removal that failed and could not go back to where it started.
inline QString CarRemovalSplit(const QString& team, const QString& removedIn, const QString& replacedIn,
                               const QString& reason)
{
    QString text = QStringLiteral("The car could not be removed (%1), and could not be put back as it was.\n"
                                  "Part of it is in %2 and the rest is in %3")
                       .arg(reason, team, removedIn);
    if (!replacedIn.isEmpty())
        text += QStringLiteral("\nThe car it had replaced is partly in %1 and partly in %2").arg(team, replacedIn);
    return text + QStringLiteral("\n\nIt is still listed, so that removing it again can finish the job.");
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
