// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The disk side of the "Car Folders" tab: the checks, the questions and the
// steps that replace the current car folder by another one. No widget is
// touched here; the choices come in as values and everything the user sees
// goes through the prompts, so tests run it without windows.
#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"

#include <QString>
#include <functional>
#include <optional>

// What the tab's controls say when "Save" is pressed.
struct CarFolderChoices
{
    QString gplFolder;     // the game folder, ending in "\"
    QString source;        // dir(1): the folder that is to become the car folder
    QString destination;   // dir(2): where the current car folder goes
    QString newName;       // txt(0): its new name there
    bool deleteCurrent = false; // chk(0)
    bool moveSource = false;    // opt(0) "Move"; otherwise "Copy"
};

class CarFolderSwitch
{
public:
    enum class Outcome {
        NameMissing, // asked for the name; the caller puts the focus into txt(0)
        NotValid,    // the source is no car folder
        Refused,     // an unsafe choice, refused before any change
        Declined,    // the user answered No; nothing changed
        Done,
        Failed,      // a step failed; reported, with what is left where
    };

    // Messages and questions go through the prompts, failures as the window
    // handlers' report, and each disk step through RunStep.
    CarFolderSwitch(const FileSystem& fs, Prompts& prompts);

    Outcome Save(const CarFolderChoices& choices);

    // True when all seven team folders are among the folder's direct sub-folders,
    // in any letter case. Throws when the folder cannot be listed.
    bool IsValidCarFolder(const QString& folder) const;

    // Texts the user sees.
    static QString FirstQuestion(const CarFolderChoices& choices);
    static QString OverwriteQuestion(const QString& target);

    // What the user must know about a switch that was cut short (the game
    // without its car folder, or a record of an unfinished switch): where the
    // previous car folder is. Empty when all is well.
    static QString InterruptedNotice(const FileSystem& fs, const QString& gplFolder);
    // Whether a switch was cut short: its record is still there.
    static bool SwitchWasCutShort(const FileSystem& fs, const QString& gplFolder);

private:
    struct Failure;
    struct Leftover
    {
        QString aside;
        VbError error;
    };
    std::optional<Refusal> CheckFolders(const CarFolderChoices& choices, const QString& carFolder,
                                        const QString& target) const;
    QString Recover(const QString& gplFolder);
    void WriteRecord(const CarFolderChoices& choices, const QString& target, const char* phase) const;
    std::optional<Leftover> MoveWhole(const QString& from, const QString& to, const QString& caption, bool rollBack);
    std::optional<Refusal> RefusalOf(const CarFolderChoices& choices, const QString& carFolder,
                                     const QString& target) const;
    std::optional<Refusal> LinkRefusal(const CarFolderChoices& choices, const QString& carFolder) const;
    bool Overlap(const QString& a, const QString& b) const;
    bool Within(const QString& inner, const QString& outer) const;

    const FileSystem& m_fs;
    Prompts& m_prompts;
};
