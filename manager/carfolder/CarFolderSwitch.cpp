#include "CarFolderSwitch.h"

#include "roster/TeamTable.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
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

// Written before the first change and removed once the switch is complete or
// put back, so that a switch cut short is noticed by the next Save and start.
QString journalOf(const QString& gplFolder)
{
    return gplFolder + QStringLiteral("cars\\carfolderswitch.zarv");
}

QString asideOf(const QString& carFolder)
{
    return carFolder.left(carFolder.lastIndexOf(QLatin1Char('\\')) + 1)
        + FileSystem::MovingAsideName(QStringLiteral("cars67"));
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
    return text + QStringLiteral(" (error %1: %2)").arg(error.number()).arg(error.description());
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

bool CarFolderSwitch::SwitchWasCutShort(const FileSystem& fs, const QString& gplFolder)
{
    return fs.FileExists(journalOf(gplFolder));
}

QString CarFolderSwitch::InterruptedNotice(const FileSystem& fs, const QString& gplFolder)
{
    const QString carFolder = carFolderOf(gplFolder);
    const QString journal = journalOf(gplFolder);
    const bool missing = !fs.FolderExists(carFolder);
    if (!fs.FileExists(journal)) {
        if (!missing)
            return QString();
        return QStringLiteral("The GPL car folder ") + carFolder
            + QStringLiteral(" is missing. Put a car folder there before switching car folders again.");
    }
    QString oldPlace;
    QString newPlace;
    quietly([&] {
        TextReader record = fs.OpenTextFile(journal);
        while (!record.AtEndOfStream()) {
            const QString line = record.ReadLine();
            if (line.startsWith(QStringLiteral("old=")))
                oldPlace = line.mid(4);
            else if (line.startsWith(QStringLiteral("new=")))
                newPlace = line.mid(4);
        }
    });
    QString where;
    if (oldPlace.isEmpty()) {
        where = QStringLiteral("The previous car folder was being deleted; the new car folder was to come from")
            + QStringLiteral("\r\n") + newPlace + QStringLiteral("\r\n");
    } else {
        where = QStringLiteral("The previous car folder was being moved to") + QStringLiteral("\r\n") + oldPlace
            + QStringLiteral("\r\n");
        if (fs.FolderExists(asideOf(carFolder)))
            where += QStringLiteral("and what has not arrived there yet is at") + QStringLiteral("\r\n")
                + asideOf(carFolder) + QStringLiteral("\r\n");
    }
    if (missing) {
        return QStringLiteral("The GPL car folder ") + carFolder
            + QStringLiteral(" is missing: an earlier switch of the car folder did not finish.")
            + QStringLiteral("\r\n\r\n") + where + QStringLiteral("\r\n")
            + QStringLiteral("Move the previous car folder back to ") + carFolder
            + QStringLiteral(" before switching car folders again.");
    }
    return QStringLiteral("An earlier switch of the car folder did not finish.") + QStringLiteral("\r\n\r\n")
        + where + QStringLiteral("\r\n")
        + QStringLiteral("Please check both folders. The next Save switches car folders again.");
}

CarFolderSwitch::Outcome CarFolderSwitch::Save(const CarFolderChoices& choices)
{
    const QString carFolder = carFolderOf(choices.gplFolder);
    const QString target = choices.destination + QLatin1Char('\\') + choices.newName;

    if (!choices.deleteCurrent && choices.newName.isEmpty()) {
        m_prompts.Message(QStringLiteral("Please enter the new name for the Current Car Folder."), 0, 0);
        return Outcome::NameMissing;
    }
    // After a switch that was cut short, a new one could overwrite the only
    // copy of the old car set: the user puts things right first.
    const QString interrupted = InterruptedNotice(m_fs, choices.gplFolder);
    if (!interrupted.isEmpty()) {
        m_prompts.Message(interrupted, kNoticeWidth, kNoticeHeight);
        if (m_fs.FolderExists(carFolder))
            quietly([&] { m_fs.DeleteFile(journalOf(choices.gplFolder), true); });
        return Outcome::Refused;
    }

    std::optional<Failure> failure;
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
        }
    } catch (const VbError& e) {
        m_prompts.ErrorReport(e, ReportStyle::HandlerError);
        return Outcome::Failed;
    }

    // What is about to happen, for the next Save and start should it be cut short.
    const QString journal = journalOf(choices.gplFolder);
    try {
        const QString record = QStringLiteral("old=") + (choices.deleteCurrent ? QString() : target)
            + QStringLiteral("\r\nnew=") + choices.source + QStringLiteral("\r\n");
        m_fs.WriteAllAtomic(journal, record.toLocal8Bit());
    } catch (const VbError& e) {
        m_prompts.ErrorReport(e, ReportStyle::HandlerError);
        return Outcome::Failed;
    }

    {
        // Take the current car folder away.
        bool moving = false;
        try {
            if (choices.deleteCurrent) {
                m_prompts.RunStep(QStringLiteral("Deleting the current car folder"),
                                  [&](const FileSystem::Progress&) { m_fs.DeleteFolder(carFolder, true); });
            } else {
                moving = true;
                // The folder it overwrites goes first, within the step, so the
                // busy pointer and the progress window cover that too.
                m_prompts.RunStep(QStringLiteral("Moving the current car folder to ") + target,
                                  [&](const FileSystem::Progress& progress) {
                                      if (m_fs.FolderExists(target))
                                          m_fs.DeleteFolder(target, false);
                                      m_fs.MoveFolder(carFolder, target, progress);
                                  });
            }
        } catch (const VbError& e) {
            // A move to another drive copies first and removes afterwards; the copy
            // arrives whole, so a target that exists now is complete.
            QString state;
            if (choices.deleteCurrent && m_fs.FolderExists(carFolder))
                state = QStringLiteral("The current car folder ") + carFolder
                    + QStringLiteral(" could not be deleted completely. The new car folder has not been brought in.");
            else if (moving && m_fs.FolderExists(target) && m_fs.FolderExists(asideOf(carFolder)))
                state = QStringLiteral("The current car folder has been copied completely to ") + target
                    + QStringLiteral(", but what is left of it at ") + asideOf(carFolder)
                    + QStringLiteral(" could not be removed. The new car folder has not been brought in, so the "
                                     "game has no car folder ")
                    + carFolder + QStringLiteral(" now.");
            failure = Failure{e, state};
        }

        // Bring in the new one; on failure put the old one back where it was.
        if (!failure) {
            try {
                BringIn(choices, carFolder);
            } catch (const VbError& e) {
                QString state;
                if (m_fs.FolderExists(carFolder)) {
                    state = QStringLiteral("The new car folder is in place, but the folder ") + choices.source
                        + QStringLiteral(" could not be removed completely.");
                } else if (choices.deleteCurrent) {
                    state = QStringLiteral("The current car folder has been deleted, but the new car folder could "
                                           "not be brought in: the game has no car folder ")
                        + carFolder + QStringLiteral(" now. The folder ") + choices.source
                        + QStringLiteral(" was left as it was.");
                } else {
                    try {
                        m_prompts.RunStep(QStringLiteral("Putting the current car folder back"),
                                          [&](const FileSystem::Progress& progress) {
                                              m_fs.MoveFolder(target, carFolder, progress);
                                          });
                        state = QStringLiteral("The new car folder could not be brought in. The current car folder "
                                               "has been put back as ")
                            + carFolder + QStringLiteral(".");
                    } catch (const VbError& back) {
                        state = withError(QStringLiteral("The new car folder could not be brought in, and the current "
                                                         "car folder could not be put back. It is now at ")
                                              + target + QStringLiteral(". The game has no car folder until it is "
                                                                        "moved back to ")
                                              + carFolder + QStringLiteral("."),
                                          back);
                        if (m_fs.FolderExists(carFolder))
                            state = QStringLiteral("The new car folder could not be brought in. The current car "
                                                   "folder has been put back as ")
                                + carFolder + QStringLiteral(", but a copy of it is still left at ") + target
                                + QStringLiteral(".");
                    }
                }
                failure = Failure{e, state};
            }
        }
    }

    // The record stays only while the game has no car folder.
    if (m_fs.FolderExists(carFolder))
        quietly([&] { m_fs.DeleteFile(journal, true); });

    if (failure) {
        m_prompts.ErrorReport(failure->error, ReportStyle::HandlerError);
        if (!failure->state.isEmpty())
            m_prompts.Message(failure->state, kNoticeWidth, kNoticeHeight);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

void CarFolderSwitch::BringIn(const CarFolderChoices& choices, const QString& carFolder)
{
    // The car folder is gone by now, so both arrive whole or not at all.
    if (choices.moveSource) {
        m_prompts.RunStep(QStringLiteral("Moving the new car folder into the GPL folder"),
                          [&](const FileSystem::Progress& progress) {
                              m_fs.MoveFolder(choices.source, carFolder, progress);
                          });
    } else {
        m_prompts.RunStep(QStringLiteral("Copying the new car folder into the GPL folder"),
                          [&](const FileSystem::Progress& progress) {
                              m_fs.CopyFolder(choices.source, carFolder, true, progress);
                          });
    }
}
