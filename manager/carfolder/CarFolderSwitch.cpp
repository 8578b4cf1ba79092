// SPDX-License-Identifier: GPL-3.0-or-later
#include "CarFolderSwitch.h"

#include "roster/TeamTable.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <optional>

namespace {

const int kQuestionWidth = 5300;
const int kQuestionHeight = 3200;
// Refusals are a sentence or two; what a failure left where takes more room.
const int kRefusalWidth = 5300;
const int kRefusalHeight = 1800;
const int kNoticeWidth = 5300;
const int kNoticeHeight = 3200;

Refusal refused(const QString& message)
{
    return {message, kRefusalWidth, kRefusalHeight};
}

QString carFolderOf(const QString& gplFolder)
{
    return gplFolder + QStringLiteral("cars\\cars67");
}

// A name the game's file system would not take, or one that leads out of the
// destination ("..", separators): refused like any other bad file name.
bool isBadFolderName(const QString& name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    bool onlyDotsAndBlanks = true;
    for (const QChar c : name) {
        if (c.unicode() < 32 || forbidden.contains(c))
            return true;
        if (c != QLatin1Char('.') && c != QLatin1Char(' '))
            onlyDotsAndBlanks = false;
    }
    return onlyDotsAndBlanks;
}

// Written before the first change and rewritten as the switch goes from one
// step to the next, so that a switch cut short is noticed by the next Save
// and start, which then know where each car set is.
QString journalOf(const QString& gplFolder)
{
    return gplFolder + QStringLiteral("cars\\carfolderswitch.zarv");
}

// A folder moved, copied or deleted steps aside under this name beside itself
// first, so its own name never holds a half-copied or half-removed tree.
QString asideOf(const QString& folder)
{
    QString path = folder;
    while (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const int cut = int(std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')))) + 1;
    return path.left(cut) + FileSystem::MovingAsideName(path.mid(cut));
}

QString withoutTrailingSeparator(QString path)
{
    while (path.size() > 3 && (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'))))
        path.chop(1);
    return path;
}

// For bookkeeping whose failure changes nothing the user relies on.
template <class Step>
void quietly(Step&& step)
{
    try {
        step();
    } catch (const VbError&) {
    }
}

QString withError(const QString& text, const VbError& error)
{
    QString said = text + QStringLiteral(" (error %1: %2").arg(error.number()).arg(error.description());
    if (!error.path().isEmpty())
        said += QStringLiteral(", ") + error.path();
    return said + QLatin1Char(')');
}

const QString kLine = QStringLiteral("\r\n");

QString kilobytes(qint64 bytes)
{
    return QString::number((bytes + 1023) / 1024) + QStringLiteral(" KB");
}

// The record of a switch under way: what goes where, and the step it is at.
struct SwitchRecord
{
    bool present = false;
    bool deleteVariant = false;
    bool moveSource = false;
    QString target; // where the current car folder goes (rename variant)
    QString source; // the folder that becomes the car folder
    // away: taking the current car folder away; in: bringing the new one in;
    // back: putting the current one back after the new one could not come in.
    QString phase = QStringLiteral("in");
};

SwitchRecord readRecord(const FileSystem& fs, const QString& gplFolder)
{
    SwitchRecord record;
    const QString journal = journalOf(gplFolder);
    if (!fs.FileExists(journal))
        return record;
    record.present = true;
    quietly([&] {
        TextReader text = fs.OpenTextFile(journal);
        while (!text.AtEndOfStream()) {
            const QString line = text.ReadLine();
            const QString value = line.section(QLatin1Char('='), 1);
            if (line.startsWith(QStringLiteral("old=")))
                record.target = value;
            else if (line.startsWith(QStringLiteral("new=")))
                record.source = value;
            else if (line.startsWith(QStringLiteral("source=")))
                record.moveSource = value == QLatin1String("move");
            else if (line.startsWith(QStringLiteral("phase=")))
                record.phase = value;
        }
    });
    record.deleteVariant = record.target.isEmpty();
    return record;
}

// Where each car set is after a switch that was cut short. Every step of the
// switch brings its folder to its new place whole (a rename, or a copy renamed
// into place), so which places exist, with the step the record names, tells
// where each set is whole; an aside beside a place that is complete is only a
// leftover of the copy.
struct Whereabouts
{
    QString oldAt;           // the previous car set, whole; empty when deleted or unknown
    QString newAt;           // the new car set, whole
    bool oldDeleted = false; // the delete variant got as far as deleting it
    QStringList leftovers;   // asides whose set is whole elsewhere (or, deleted, wanted by no one)
    QList<QPair<QString, QString>> putBack; // an aside holding a whole set -> the name it goes back to
    // An aside holding a whole set whose name someone has taken again (the
    // player put another folder there): the player renames it, not we.
    QList<QPair<QString, QString>> nameTaken;
    bool carHoldsASet = false; // the car folder holds one of the two sets
    bool carInPlace = false;   // a car folder of exactly that name, with no twin beside it
};

Whereabouts locate(const FileSystem& fs, const QString& carFolder, const SwitchRecord& record)
{
    // Each step's places are looked at from the one it arrives at backwards,
    // and the car folder's own name last: a folder there in other letters
    // (a twin that turned up) must not pass for a set that is elsewhere.
    Whereabouts w;
    const auto exists = [&fs](const QString& path) { return !path.isEmpty() && fs.FolderExists(path); };
    const QString carAside = asideOf(carFolder);
    const QString& source = record.source;
    const QString& target = record.target;
    const QString sourceAside = source.isEmpty() ? QString() : asideOf(source);
    const QString targetAside = target.isEmpty() ? QString() : asideOf(target);
    const bool carThere = exists(carFolder);
    const auto goesBack = [&](const QString& aside, const QString& place) {
        if (exists(place))
            w.nameTaken.append({aside, place});
        else
            w.putBack.append({aside, place});
    };
    // An aside is a leftover only when the place its set went to covers it
    // (the player may have put another folder there by hand); otherwise it
    // may hold the only whole copy, and goes back to its name like one.
    const auto leftover = [&](const QString& aside, const QString& wholeAt, const QString& home, QString* where) {
        if (!exists(aside))
            return;
        if (exists(wholeAt) && fs.FolderCovers(wholeAt, aside)) {
            w.leftovers << aside;
            return;
        }
        if (where && where->isEmpty())
            *where = aside;
        goesBack(aside, home);
    };
    const auto wholeAt = [&](QString& where, const QString& place, const QString& aside) {
        if (exists(place)) {
            where = place;
        } else if (exists(aside)) {
            where = aside;
            goesBack(aside, place);
        }
    };
    const bool away = record.phase == QLatin1String("away");
    const bool back = record.phase == QLatin1String("back");
    // The new set is in once the car folder is there at the step that brings
    // it in, and holds what its source holds (not a folder put there by hand).
    bool carIsNew = !away && !back && carThere;
    if (carIsNew && record.moveSource && exists(sourceAside))
        carIsNew = fs.FolderCovers(carFolder, sourceAside);
    else if (carIsNew && !record.moveSource && exists(source))
        carIsNew = fs.FolderCovers(carFolder, source);

    // The previous set.
    if (record.deleteVariant) {
        if (carIsNew) {
            w.oldDeleted = true; // the new set is in; the aside is wanted by no one
            if (exists(carAside))
                w.leftovers << carAside;
        } else if (exists(carAside)) {
            w.oldAt = carAside; // the step away is one rename or a copy that arrives whole
            goesBack(carAside, carFolder);
        } else if (carThere) {
            w.oldAt = carFolder;
        }
    } else if (back) {
        if (exists(target)) {
            w.oldAt = target;
        } else if (exists(targetAside) && !carThere) {
            wholeAt(w.oldAt, target, targetAside);
        } else if (carThere) {
            w.oldAt = carFolder;
            leftover(targetAside, carFolder, target, nullptr);
        }
    } else if (away) {
        if (exists(target)) {
            w.oldAt = target;
            leftover(carAside, target, carFolder, nullptr);
        } else if (exists(carAside)) {
            w.oldAt = carAside; // the step away is one rename or a copy that arrives whole
            goesBack(carAside, carFolder);
        } else if (carThere) {
            w.oldAt = carFolder;
        }
    } else {
        wholeAt(w.oldAt, target, targetAside);
        leftover(carAside, w.oldAt, carFolder, &w.oldAt); // the move away had finished before the new set came
    }

    // The new set.
    const bool newIsIn = carIsNew && w.oldAt != carFolder;
    if (newIsIn) {
        w.newAt = carFolder;
        if (record.moveSource)
            leftover(sourceAside, carFolder, source, nullptr);
    } else {
        wholeAt(w.newAt, source, sourceAside);
    }
    w.carHoldsASet = w.oldAt == carFolder || w.newAt == carFolder;
    quietly([&] {
        const QString cars = carFolder.left(int(carFolder.lastIndexOf(QLatin1Char('\\'))));
        const QString name = carFolder.mid(int(carFolder.lastIndexOf(QLatin1Char('\\'))) + 1);
        const QStringList folders = fs.GetSubFolders(cars);
        int same = 0;
        for (const QString& entry : folders + fs.GetFiles(cars))
            same += entry.compare(name, Qt::CaseInsensitive) == 0 ? 1 : 0;
        w.carInPlace = same == 1 && folders.contains(name);
    });
    return w;
}

// Whether the switch the record tells of still matters: the game has no car
// folder of its own (or one with a twin, or neither set where the record
// cannot tell), or something of it is left aside. A car folder in place with
// nothing aside is the player's, whatever it holds: every set of the switch
// is at a place of its own.
bool pending(const Whereabouts& w)
{
    return !(w.carHoldsASet || w.carInPlace) || !w.leftovers.isEmpty() || !w.putBack.isEmpty()
        || !w.nameTaken.isEmpty();
}

// What the user is told about where things are.
QString whereText(const Whereabouts& w)
{
    QString text;
    if (!w.oldAt.isEmpty())
        text += QStringLiteral("The previous car set is whole at") + kLine + w.oldAt + kLine;
    else if (w.oldDeleted)
        text += QStringLiteral("The previous car set was being deleted, as chosen.") + kLine;
    if (!w.newAt.isEmpty())
        text += QStringLiteral("The new car set is whole at") + kLine + w.newAt + kLine;
    for (const auto& [aside, place] : w.putBack)
        text += QStringLiteral("The folder") + kLine + aside + kLine
            + QStringLiteral("holds a whole car set under a temporary name; it goes back to") + kLine + place + kLine;
    for (const auto& [aside, place] : w.nameTaken)
        text += QStringLiteral("The folder") + kLine + aside + kLine
            + QStringLiteral("holds a whole car set under a temporary name; it cannot go back to") + kLine + place
            + kLine + QStringLiteral("where there is another folder now. Rename it or move it elsewhere, then try again.")
            + kLine;
    for (const QString& aside : w.leftovers)
        text += QStringLiteral("The folder") + kLine + aside + kLine
            + QStringLiteral("is only a leftover of an earlier switch: the car set it was part of is whole elsewhere.")
            + kLine;
    return text;
}

} // namespace

struct CarFolderSwitch::Failure
{
    VbError error;
    QString state; // what is left where; empty when the error says it all
};

CarFolderSwitch::CarFolderSwitch(const FileSystem& fs, Prompts& prompts)
    : m_fs(fs), m_prompts(prompts)
{
}

bool CarFolderSwitch::IsValidCarFolder(const QString& folder) const
{
    // Distinct names, so that "Lotus" beside "lotus" on a case-sensitive disk counts once.
    QSet<QString> teams;
    for (const QString& name : m_fs.GetSubFolders(folder)) {
        const QString lower = name.toLower();
        for (const TeamRow& row : TeamTable)
            if (lower == row.folder())
                teams.insert(lower);
    }
    return teams.size() == int(TeamTable.size());
}

QString CarFolderSwitch::FirstQuestion(const CarFolderChoices& choices)
{
    const QString first = choices.deleteCurrent
        ? QStringLiteral("The current GPL car folder will be deleted ")
        : QStringLiteral("The current GPL car folder will be renamed as ") + choices.newName
            + QStringLiteral(" and will be moved to the selected destination ");
    return first + QStringLiteral(" and the selected new folder will become the new GPL Cars Folder ")
        + (choices.moveSource ? QStringLiteral("by being moved into the GPL folder.")
                              : QStringLiteral("by being copied into the GPL folder."))
        + QStringLiteral("\r\n\r\n") + QStringLiteral("Do you wish to continue?");
}

QString CarFolderSwitch::OverwriteQuestion(const QString& target)
{
    return QStringLiteral("The folder ") + QStringLiteral("\r\n") + target + QStringLiteral("\r\n")
        + QStringLiteral(" already exists.") + QStringLiteral("\r\n\r\n")
        + QStringLiteral("Do you wish to continue (which will overwrite this folder with the current GPL Car Folder)?");
}

// Whether inner is outer itself or lies somewhere inside it, on the host.
bool CarFolderSwitch::Within(const QString& inner, const QString& outer) const
{
    const auto clean = [this](const QString& path) {
        const QFileInfo info(m_fs.hostPath(path));
        const QString canonical = info.canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    };
    const QString in = clean(inner);
    const QString out = clean(outer);
    if (out == QLatin1String("/"))
        return true;
    return in == out || in.startsWith(out + QLatin1Char('/'));
}

bool CarFolderSwitch::Overlap(const QString& a, const QString& b) const
{
    return Within(a, b) || Within(b, a);
}

// Choices that would destroy what the operation needs, or the user's folders,
// before it could finish.
std::optional<Refusal> CarFolderSwitch::RefusalOf(const CarFolderChoices& choices, const QString& carFolder,
                                   const QString& target) const
{
    if (Within(choices.source, carFolder)) {
        return refused(Within(carFolder, choices.source)
                           ? QStringLiteral("The selected new folder is the current GPL car folder - Please re-select.")
                           : QStringLiteral("The selected new folder lies inside the current GPL car folder - Please "
                                            "re-select."));
    }
    if (Within(carFolder, choices.source))
        return refused(QStringLiteral("The selected new folder holds the current GPL car folder - Please re-select."));
    if (choices.deleteCurrent)
        return std::nullopt;
    if (Within(choices.destination, choices.source))
        return refused(QStringLiteral("The destination lies inside the selected new folder, so the current GPL car "
                                      "folder would end up inside the new one - Please choose another destination."));
    if (Within(choices.destination, carFolder))
        return refused(QStringLiteral("The destination lies inside the current GPL car folder - Please choose another "
                                      "destination."));
    if (Within(carFolder, target))
        return refused(QStringLiteral("The new name and destination lead to the current GPL car folder itself or to a "
                                      "folder that holds it - Please choose another name or destination."));
    if (m_fs.FolderExists(target) && Within(choices.source, target))
        return refused(QStringLiteral("The selected new folder lies inside the folder ") + target
                       + QStringLiteral(", which would be overwritten - Please choose another name or destination."));
    return std::nullopt;
}

// A link that a copy of the folder could not recreate, in a folder that
// the switch will copy (a Copy, or a move to another drive).
std::optional<Refusal> CarFolderSwitch::LinkRefusal(const CarFolderChoices& choices, const QString& carFolder) const
{
    const auto refusal = [](const QString& folder, const QString& link) {
        return refused(QStringLiteral("The folder ") + folder + QStringLiteral(" cannot be copied: it holds the link")
                       + QStringLiteral("\r\n") + link + QStringLiteral("\r\n")
                       + QStringLiteral("which points outside the folder or by a full path. Replace the link by "
                                        "what it points to, then try again."));
    };
    const QString cars = choices.gplFolder + QStringLiteral("cars");
    if (!choices.moveSource || !m_fs.SameVolume(choices.source, cars)) {
        const QString link = m_fs.LinkNotCopied(choices.source);
        if (!link.isEmpty())
            return refusal(choices.source, link);
    }
    if (!choices.deleteCurrent && !m_fs.SameVolume(carFolder, choices.destination)) {
        const QString link = m_fs.LinkNotCopied(carFolder);
        if (!link.isEmpty())
            return refusal(carFolder, link);
    }
    return std::nullopt;
}

// Everything about the folders that can be checked before the first change:
// a twin of the car folder, asides left by an earlier switch, special files,
// folders whose contents cannot be removed, unreadable files, and room on the
// drives the copies go to.
std::optional<Refusal> CarFolderSwitch::CheckFolders(const CarFolderChoices& choices, const QString& carFolder,
                                                     const QString& target) const
{
    const QString cars = choices.gplFolder + QStringLiteral("cars");
    // The game sees one entry of each name whatever its letter case; a second
    // one would take the new set's place.
    QStringList twins;
    for (const QString& name : m_fs.GetSubFolders(cars) + m_fs.GetFiles(cars))
        if (name.compare(QStringLiteral("cars67"), Qt::CaseInsensitive) == 0)
            twins << cars + QLatin1Char('\\') + name;
    if (twins.size() > 1) {
        twins.removeAll(carFolder); // the exact name is the car folder; name the other one
        return refused(QStringLiteral("Beside the GPL car folder there is the folder") + kLine + twins.first() + kLine
                       + QStringLiteral("whose name differs from cars67 only in letter case. The game sees only one of "
                                        "them, and the new car folder could end up in it. Rename or remove it, then "
                                        "try again."));
    }

    const bool crossOld = !choices.deleteCurrent && !m_fs.SameVolume(carFolder, choices.destination);
    const bool crossNew = choices.moveSource && !m_fs.SameVolume(choices.source, cars);
    QStringList asides{asideOf(carFolder)};
    if (crossNew)
        asides << asideOf(choices.source);
    if (crossOld)
        asides << asideOf(target);
    for (const QString& aside : asides) {
        if (m_fs.FolderExists(aside) || m_fs.FileExists(aside))
            return refused(QStringLiteral("The folder") + kLine + aside + kLine
                           + QStringLiteral("was left by an earlier switch of the car folder and may hold a whole car "
                                            "set. Check it, then rename or remove it, and try again."));
    }

    const auto notRemovable = [](const QString& folder, const QString& locked) {
        return refused(QStringLiteral("The folder") + kLine + folder + kLine
                       + QStringLiteral("cannot be moved or deleted whole: nothing can be removed from the folder")
                       + kLine + locked + kLine + QStringLiteral("Make it writable, then try again."));
    };
    const auto special = [](const QString& folder, const QString& file) {
        return refused(QStringLiteral("The folder") + kLine + folder + kLine
                       + QStringLiteral("holds the special file (a named pipe, socket or device)") + kLine + file + kLine
                       + QStringLiteral("which is no part of a car set. Remove it, then try again."));
    };
    const auto unreadable = [](const QString& folder, const QString& file) {
        return refused(QStringLiteral("The folder") + kLine + folder + kLine
                       + QStringLiteral("cannot be copied: this cannot be read") + kLine + file + kLine
                       + QStringLiteral("Check it, then try again."));
    };
    const auto noRoom = [](const QString& folder, const QString& drive, qint64 needed, qint64 free) {
        return refused(QStringLiteral("There is not enough room on the drive ") + drive.left(2)
                       + QStringLiteral(" for a copy of the folder") + kLine + folder + kLine + kilobytes(needed)
                       + QStringLiteral(" are needed and ") + kilobytes(std::max<qint64>(free, 0))
                       + QStringLiteral(" are free. Make room, then try again."));
    };

    // The current car folder goes as a whole: renamed aside and deleted, or moved.
    const FileSystem::FolderSurvey current =
        m_fs.Survey(carFolder, m_fs.BlockSize(crossOld ? choices.destination : cars));
    if (!current.special.isEmpty())
        return special(carFolder, current.special);
    if (!current.lockedFolder.isEmpty())
        return notRemovable(carFolder, current.lockedFolder);
    if (!m_fs.FolderWritable(cars))
        return notRemovable(carFolder, cars);
    const FileSystem::FolderSurvey source = m_fs.Survey(choices.source, m_fs.BlockSize(cars));
    if (!source.special.isEmpty())
        return special(choices.source, source.special);
    if (choices.moveSource) {
        if (!source.lockedFolder.isEmpty())
            return notRemovable(choices.source, source.lockedFolder);
        const QString parent = choices.source.left(
            int(std::max(choices.source.lastIndexOf(QLatin1Char('\\')), choices.source.lastIndexOf(QLatin1Char('/')))));
        if (!parent.isEmpty() && !m_fs.FolderWritable(parent.size() == 2 ? parent + QLatin1Char('\\') : parent))
            return notRemovable(choices.source, parent);
    }
    if (crossOld) {
        if (!current.unreadable.isEmpty())
            return unreadable(carFolder, current.unreadable);
        // A folder overwritten there is deleted first and makes room.
        qint64 free = m_fs.FreeBytes(choices.destination);
        if (m_fs.FolderExists(target))
            free += m_fs.Survey(target, m_fs.BlockSize(choices.destination)).roomNeeded;
        if (current.roomNeeded > free)
            return noRoom(carFolder, choices.destination, current.roomNeeded, free);
    }
    if (!choices.moveSource || crossNew) {
        if (!source.unreadable.isEmpty())
            return unreadable(choices.source, source.unreadable);
        // Moved to another drive, the current car folder has left its room
        // before the new one comes; deleted, it stays until the new one is in.
        qint64 free = m_fs.FreeBytes(cars);
        if (crossOld)
            free += current.roomNeeded;
        if (source.roomNeeded > free)
            return noRoom(choices.source, cars, source.roomNeeded, free);
    }
    return std::nullopt;
}

bool CarFolderSwitch::SwitchWasCutShort(const FileSystem& fs, const QString& gplFolder)
{
    const SwitchRecord record = readRecord(fs, gplFolder);
    if (!record.present)
        return false;
    // With a set in the car folder, a record matters only while something of
    // the switch is left aside; a record that merely could not be removed
    // after a finished switch does not.
    const Whereabouts w = locate(fs, carFolderOf(gplFolder), record);
    return pending(w);
}

QString CarFolderSwitch::InterruptedNotice(const FileSystem& fs, const QString& gplFolder)
{
    const QString carFolder = carFolderOf(gplFolder);
    const bool missing = !fs.FolderExists(carFolder);
    const SwitchRecord record = readRecord(fs, gplFolder);
    if (!record.present || !SwitchWasCutShort(fs, gplFolder)) {
        if (!missing)
            return QString();
        return QStringLiteral("The GPL car folder ") + carFolder
            + QStringLiteral(" is missing. Put a car folder there before switching car folders again.");
    }
    const Whereabouts w = locate(fs, carFolder, record);
    QString text;
    if (missing)
        text = QStringLiteral("The GPL car folder ") + carFolder
            + QStringLiteral(" is missing: an earlier switch of the car folder did not finish.");
    else if (!w.carHoldsASet)
        text = QStringLiteral("An earlier switch of the car folder did not finish, and what is now at ") + carFolder
            + QStringLiteral(" is neither of its car sets.");
    else
        text = QStringLiteral("An earlier switch of the car folder did not finish.");
    text += kLine + kLine + whereText(w);
    if (!w.putBack.isEmpty() || !w.leftovers.isEmpty())
        text += kLine + QStringLiteral("The next Save gives such folders back their names and removes the leftovers.")
            + kLine;
    if (!w.carHoldsASet && !w.carInPlace && w.putBack.isEmpty() && w.nameTaken.isEmpty())
        text += kLine + QStringLiteral("Move the previous car folder back to ") + carFolder
            + QStringLiteral(" before switching car folders again.");
    return text;
}

// Puts right what a switch cut short left: whole sets under an aside name go
// back to their names, leftovers are removed. Returns what the user is to be
// told (empty when there was nothing to do); the record goes once the car
// folder is in place and nothing is left aside.
QString CarFolderSwitch::Recover(const QString& gplFolder)
{
    const QString carFolder = carFolderOf(gplFolder);
    const SwitchRecord record = readRecord(m_fs, gplFolder);
    if (!record.present)
        return QString();
    const Whereabouts before = locate(m_fs, carFolder, record);
    QString done;
    for (const auto& [aside, place] : before.putBack) {
        try {
            m_fs.MoveFolder(aside, place);
            done += QStringLiteral("The folder") + kLine + aside + kLine
                + QStringLiteral("held a whole car set under a temporary name and has been given back its name")
                + kLine + place + kLine;
        } catch (const VbError& e) {
            done += withError(QStringLiteral("The folder ") + aside + QStringLiteral(", which holds a whole car set, "
                                                                                     "could not be given back its name ")
                                  + place,
                              e)
                + kLine;
        }
    }
    for (const QString& aside : before.leftovers) {
        try {
            m_fs.DeleteFolder(aside, true);
            done += QStringLiteral("The folder") + kLine + aside + kLine
                + QStringLiteral("was only a leftover of an earlier switch (the car set it was part of is whole "
                                 "elsewhere) and has been removed.")
                + kLine;
        } catch (const VbError& e) {
            done += withError(QStringLiteral("The folder ") + aside
                                  + QStringLiteral(", a leftover of an earlier switch, could not be removed"),
                              e)
                + kLine;
        }
    }
    const Whereabouts after = locate(m_fs, carFolder, record);
    if (!pending(after))
        quietly([&] { m_fs.DeleteFile(journalOf(gplFolder), true); });
    if (done.isEmpty())
        return QString();
    return QStringLiteral("An earlier switch of the car folder did not finish.") + kLine + kLine + done;
}

// The record of this switch at its present step, written whole.
void CarFolderSwitch::WriteRecord(const CarFolderChoices& choices, const QString& target, const char* phase) const
{
    const QString carFolder = carFolderOf(choices.gplFolder);
    QString text = QStringLiteral("old=") + (choices.deleteCurrent ? QString() : target) + kLine
        + QStringLiteral("new=") + choices.source + kLine
        + QStringLiteral("source=") + (choices.moveSource ? QStringLiteral("move") : QStringLiteral("copy")) + kLine
        + QStringLiteral("phase=") + QLatin1String(phase) + kLine;
    // Every place a set may be while the switch runs, for whoever reads the record.
    QStringList oldPlaces{carFolder, asideOf(carFolder)};
    if (!choices.deleteCurrent)
        oldPlaces << target << asideOf(target);
    QStringList newPlaces{choices.source};
    if (choices.moveSource)
        newPlaces << asideOf(choices.source);
    newPlaces << carFolder;
    for (const QString& place : oldPlaces)
        text += QStringLiteral("oldset=") + place + kLine;
    for (const QString& place : newPlaces)
        text += QStringLiteral("newset=") + place + kLine;
    m_fs.WriteAllAtomic(journalOf(choices.gplFolder), text.toLocal8Bit());
}

// Moves a folder whole: on one drive a rename; to another drive it steps
// aside, is copied, and the aside is removed. Returns the aside when it could
// not be removed (the copy is complete: the aside is only a leftover).
std::optional<CarFolderSwitch::Leftover> CarFolderSwitch::MoveWhole(const QString& from, const QString& to,
                                                                    const QString& caption, bool rollBack)
{
    const QString toFolder = to.left(int(to.lastIndexOf(QLatin1Char('\\'))));
    if (m_fs.SameVolume(from, toFolder)) {
        m_prompts.RunStep(caption, [&](const FileSystem::Progress&) { m_fs.MoveFolder(from, to); });
        return std::nullopt;
    }
    const QString aside = asideOf(from);
    m_prompts.RunStep(caption, [&](const FileSystem::Progress& progress) {
        m_fs.MoveFolder(from, aside);
        try {
            m_fs.CopyFolder(aside, to, false, progress);
        } catch (const VbError&) {
            if (rollBack)
                quietly([&] { m_fs.MoveFolder(aside, from); });
            throw;
        }
    });
    try {
        m_fs.DeleteFolder(aside, true);
    } catch (const VbError& e) {
        return Leftover{aside, e};
    }
    return std::nullopt;
}

CarFolderSwitch::Outcome CarFolderSwitch::Save(const CarFolderChoices& given)
{
    CarFolderChoices choices = given;
    choices.source = withoutTrailingSeparator(choices.source);
    choices.destination = withoutTrailingSeparator(choices.destination);
    const QString carFolder = carFolderOf(choices.gplFolder);
    const QString target = choices.destination
        + (choices.destination.endsWith(QLatin1Char('\\')) ? QString() : QStringLiteral("\\")) + choices.newName;

    if (!choices.deleteCurrent && choices.newName.isEmpty()) {
        m_prompts.Message(QStringLiteral("Please enter the new name for the Current Car Folder."), 0, 0);
        return Outcome::NameMissing;
    }
    // After a switch that was cut short: whole sets under a temporary name go
    // back to their names and leftovers go. Should the game still be without
    // its car folder, a new switch could overwrite the only copy of the old
    // set: the user puts things right first.
    const QString recovered = Recover(choices.gplFolder);
    const QString notice = InterruptedNotice(m_fs, choices.gplFolder);
    if (!notice.isEmpty()) {
        m_prompts.Message(recovered.isEmpty() ? notice : recovered + kLine + notice, kNoticeWidth, kNoticeHeight);
        return Outcome::Refused;
    }
    if (!recovered.isEmpty())
        m_prompts.Message(recovered, kNoticeWidth, kNoticeHeight);

    try {
        if (!IsValidCarFolder(choices.source)) {
            m_prompts.Message(QStringLiteral("New Folder is not a valid Car Folder - Please re-select."), 4000, 1500);
            return Outcome::NotValid;
        }
        if (!choices.deleteCurrent && isBadFolderName(choices.newName))
            throw VbError(VbErr::BadFileName);
        std::optional<Refusal> refusal = RefusalOf(choices, carFolder, target);
        if (!refusal)
            refusal = LinkRefusal(choices, carFolder);
        if (!refusal)
            refusal = CheckFolders(choices, carFolder, target);
        if (refusal) {
            m_prompts.Tell(*refusal);
            return Outcome::Refused;
        }

        if (!m_prompts.Ask({FirstQuestion(choices), kQuestionWidth, kQuestionHeight,
                            choices.deleteCurrent ? YesAnswer::Deletes : YesAnswer::Keeps}))
            return Outcome::Declined;
        if (!choices.deleteCurrent && m_fs.FolderExists(target)) {
            if (!m_prompts.Ask({OverwriteQuestion(target), kQuestionWidth, kQuestionHeight, YesAnswer::Deletes}))
                return Outcome::Declined;
            // The folder overwritten goes whole or not at all.
            const FileSystem::FolderSurvey old = m_fs.Survey(target, 4096);
            if (!old.lockedFolder.isEmpty())
                throw VbError::onPath(VbErr::PermissionDenied, old.lockedFolder);
            if (!old.readOnlyFile.isEmpty())
                throw VbError::onPath(VbErr::PermissionDenied, old.readOnlyFile);
        }
    } catch (const VbError& e) {
        m_prompts.ErrorReport(e, ReportStyle::HandlerError);
        return Outcome::Failed;
    }

    // The folder overwritten goes before the record is written: no set is
    // in it, and the record's places must never take a half-deleted folder
    // for one that has arrived.
    try {
        if (!choices.deleteCurrent && m_fs.FolderExists(target))
            m_prompts.RunStep(QStringLiteral("Deleting the folder ") + target,
                              [&](const FileSystem::Progress&) { m_fs.DeleteFolder(target, false); });
        WriteRecord(choices, target, "away");
    } catch (const VbError& e) {
        m_prompts.ErrorReport(e, ReportStyle::HandlerError);
        return Outcome::Failed;
    }

    std::optional<Failure> failure;
    QStringList leftovers; // notices of asides that could not be removed; their sets are whole elsewhere
    const auto noteLeftover = [&](const std::optional<Leftover>& left) {
        if (left)
            leftovers << withError(QStringLiteral("What is left at ") + left->aside
                                       + QStringLiteral(" could not be removed completely. It is only a leftover: the "
                                                        "car set it was part of is whole elsewhere. The next Save "
                                                        "removes it."),
                                   left->error);
    };
    const QString carAside = asideOf(carFolder);

    // Take the current car folder away: deleted, it only steps aside for now.
    try {
        if (choices.deleteCurrent) {
            m_prompts.RunStep(QStringLiteral("Setting the current car folder aside"),
                              [&](const FileSystem::Progress&) { m_fs.MoveFolder(carFolder, carAside); });
        } else {
            noteLeftover(MoveWhole(carFolder, target, QStringLiteral("Moving the current car folder to ") + target,
                                   true));
        }
    } catch (const VbError& e) {
        QString state;
        if (!m_fs.FolderExists(carFolder)) // nothing is known to fail this way; say where it is
            state = QStringLiteral("The current car folder could not be taken away whole.") + kLine + kLine
                + whereText(locate(m_fs, carFolder, readRecord(m_fs, choices.gplFolder)));
        failure = Failure{e, state};
    }

    // Bring in the new one, always into a new folder of exactly the car
    // folder's name; on failure put the current one back where it was.
    if (!failure) {
        try {
            WriteRecord(choices, target, "in");
            if (choices.moveSource) {
                noteLeftover(MoveWhole(choices.source, carFolder,
                                       QStringLiteral("Moving the new car folder into the GPL folder"), true));
            } else {
                m_prompts.RunStep(QStringLiteral("Copying the new car folder into the GPL folder"),
                                  [&](const FileSystem::Progress& progress) {
                                      m_fs.CopyFolder(choices.source, carFolder, false, progress);
                                  });
            }
        } catch (const VbError& e) {
            QString state;
            const QString newAt = m_fs.FolderExists(choices.source) ? choices.source : asideOf(choices.source);
            quietly([&] { WriteRecord(choices, target, "back"); });
            const QString from = choices.deleteCurrent ? carAside : target;
            try {
                if (choices.deleteCurrent) {
                    m_prompts.RunStep(QStringLiteral("Putting the current car folder back"),
                                      [&](const FileSystem::Progress&) { m_fs.MoveFolder(carAside, carFolder); });
                } else {
                    noteLeftover(MoveWhole(target, carFolder, QStringLiteral("Putting the current car folder back"),
                                           true));
                }
                state = QStringLiteral("The new car folder could not be brought in. The current car folder has been "
                                       "put back as ")
                    + carFolder + QStringLiteral(".");
            } catch (const VbError& back) {
                // A put-back that fails has not begun, or has gone back to where it began.
                const QString oldAt = m_fs.FolderExists(from) ? from : asideOf(from);
                state = withError(QStringLiteral("The new car folder could not be brought in, and the current car "
                                                 "folder could not be put back. It is now at ")
                                      + oldAt + QStringLiteral(". The game has no car folder until it is moved back to ")
                                      + carFolder + QStringLiteral("."),
                                  back);
            }
            if (newAt != choices.source && m_fs.FolderExists(newAt))
                state += kLine + QStringLiteral("The new car set is whole at ") + newAt + QStringLiteral(".");
            failure = Failure{e, state};
        }
    }

    // Deleted: the previous set goes only now that the new one is in.
    if (!failure && choices.deleteCurrent) {
        try {
            m_prompts.RunStep(QStringLiteral("Deleting the previous car folder"),
                              [&](const FileSystem::Progress&) { m_fs.DeleteFolder(carAside, true); });
        } catch (const VbError& e) {
            leftovers << withError(QStringLiteral("The new car folder is in place, but the previous car folder, now at ")
                                       + carAside
                                       + QStringLiteral(", could not be deleted completely. The next Save deletes "
                                                        "what is left of it."),
                                   e);
        }
    }

    // The record stays while the car folder holds neither set or something is left aside.
    const Whereabouts now = locate(m_fs, carFolder, readRecord(m_fs, choices.gplFolder));
    if (!pending(now) && leftovers.isEmpty())
        quietly([&] { m_fs.DeleteFile(journalOf(choices.gplFolder), true); });

    if (failure) {
        m_prompts.ErrorReport(failure->error, ReportStyle::HandlerError);
        QString state = failure->state;
        for (const QString& left : leftovers)
            state += (state.isEmpty() ? QString() : kLine) + left;
        if (!state.isEmpty())
            m_prompts.Message(state, kNoticeWidth, kNoticeHeight);
        return Outcome::Failed;
    }
    if (!leftovers.isEmpty())
        m_prompts.Message(leftovers.join(kLine), kNoticeWidth, kNoticeHeight);
    return Outcome::Done;
}
