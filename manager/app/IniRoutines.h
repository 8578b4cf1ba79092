// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every INI read of the program, the roster writes, and the roster's
// working-copy cycle (driver.ini -> driver.zarv -> driver.ini).
#include "platform/PrivateProfile.h"

#include <QString>

// The value cleaned: an end-of-line comment, trailing blanks, tabs and "*" go.
// "Not Found!" passes through; a failure is reported and gives empty text.
QString ReadIniValue(const QString& section, const QString& key, const QString& file);

// Writes a roster key; the section name is padded with one blank each side.
void WriteRosterValue(const QString& section, const QString& key, const QString& value, const QString& file);

// Copies a text file line by line, removing the blanks of section-header lines;
// the copy keeps the file's encoding (8-bit, or UTF-8 or UTF-16 with its mark).
void MakeWorkingCopy(const QString& source, const QString& target);

// One roster value that a save changes.
struct RosterChange
{
    QString section; // "driver_" & n
    QString key;
    QString value;
};

// Why driver.ini cannot be replaced now (read-only, missing, its folder
// closed to us, or no working installation), or empty text when it can.
QString RosterSaveRefusal();

// The message that refuses a roster save: names driver.ini and says why.
QString RosterSaveRefusalMessage(const QString& reason);

// Writes the changed values into driver.ini as it is on disk now, so that
// what another program wrote meanwhile is kept: every header rewritten as
// "[ name ]" from the name a read finds in it, every line ended by CR LF,
// in the file's own encoding and mark, the file replaced atomically. Then the working copy is refreshed from the
// result. Throws VbError when driver.ini could not be replaced (it is then
// unchanged); a failed refresh is reported and the save still counts.
void SaveRosterChanges(const QList<RosterChange>& changes);

// The program found no working installation at start: the roster is shown
// from the previous working copy, and roster saves are refused until an
// installation is chosen again.
bool InstallationMissing();
void SetInstallationMissing(bool missing);

// The clean-up of ReadIniValue on its own, for a value already read.
QString CleanIniValue(const QString& value);

// Many values of one INI file (the roster, a package descriptor, an install
// record) from a single read, each as ReadIniValue gives it, looked up in
// memory: a loop over every value costs one pass over the file, not one
// read per value. A failed read is reported once and then gives empty values.
class IniFileSnapshot
{
public:
    IniFileSnapshot() = default; // nothing is found in it
    explicit IniFileSnapshot(const QString& file);
    // The same reads of text already in memory.
    static IniFileSnapshot FromText(const QString& text);
    QString ReadIniValue(const QString& section, const QString& key) const;
    // Whether the read failed (and was reported).
    bool Failed() const { return m_failed; }

private:
    PrivateProfile::Document m_document; // empty for a missing file, in which nothing is found
    bool m_failed = false;
};
