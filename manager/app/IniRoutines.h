#pragma once
// Every INI read of the program, the roster writes, and the roster's
// working-copy cycle (driver.ini -> driver.zarv -> driver.ini).
#include <QString>

// The value cleaned: an end-of-line comment, trailing blanks, tabs and "*" go.
// "Not Found!" passes through; a failure is reported and gives empty text.
QString ReadIniValue(const QString& section, const QString& key, const QString& file);

// Writes a roster key; the section name is padded with one blank each side.
void WriteRosterValue(const QString& section, const QString& key, const QString& value, const QString& file);

// Copies a text file line by line, removing the blanks of section-header lines.
void MakeWorkingCopy(const QString& source, const QString& target);

// Writes the working copy back over the game's driver.ini, headers as "[ name ]".
// driver.ini is replaced only by a complete file.
void SaveRosterFile();

// The clean-up of ReadIniValue on its own, for a value already read.
QString CleanIniValue(const QString& value);

// Many values of one INI file from a single read, each as ReadIniValue gives
// it: for loops over the whole roster, which would otherwise read the file once
// per value. A failed read is reported once and then gives empty values.
class IniFileSnapshot
{
public:
    explicit IniFileSnapshot(const QString& file);
    QString ReadIniValue(const QString& section, const QString& key) const;

private:
    QString m_text; // empty for a missing file, in which nothing is found
    bool m_failed = false;
};
