// SPDX-License-Identifier: GPL-3.0-or-later
#include "Roster.h"

#include "TeamTable.h"
#include "app/Globals.h"
#include "app/IniRoutines.h"
#include "app/clsIniFile.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"

#include <cmath>

QString DriverSection(int driverNumber)
{
    return QStringLiteral("driver_") + QString::number(driverNumber);
}

short ToInteger(const QString& value)
{
    const QString v = value.trimmed();
    bool ok = false;
    // Plain decimal only: sign, digits, an optional fraction.
    static const auto isDecimal = [](const QString& s) {
        qsizetype i = 0;
        if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            ++i;
        bool digits = false;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            ++i;
            digits = true;
        }
        if (i < s.size() && s[i] == QLatin1Char('.')) {
            ++i;
            while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
                ++i;
                digits = true;
            }
        }
        return digits && i == s.size();
    };
    if (!isDecimal(v))
        throw VbError(VbErr::TypeMismatch);
    const double d = v.toDouble(&ok);
    if (!ok)
        throw VbError(VbErr::TypeMismatch);
    const double r = std::nearbyint(d); // the default rounding is half to even
    if (r < -32768.0 || r > 32767.0)
        throw VbError(6, QStringLiteral("Overflow"));
    return short(r);
}

std::optional<short> RosterNumber(const QString& value)
{
    try {
        return ToInteger(value);
    } catch (const VbError&) {
        return std::nullopt;
    }
}

QList<UnreadableValue> UnreadableRosterValues(const IniFileSnapshot& roster)
{
    QList<UnreadableValue> out;
    for (int n = 1; n <= DriverCount; ++n) {
        const QString section = DriverSection(n);
        for (const char* key : {"first_name", "last_name", "nationality", "car_number", "team_number"}) {
            const QString k = QLatin1String(key);
            const QString value = roster.ReadIniValue(section, k);
            const bool number = k == QLatin1String("nationality") || k == QLatin1String("team_number");
            if (value == kNotFound || (number && !RosterNumber(value)))
                out.append({section, k, value});
        }
    }
    return out;
}

QString UnreadableRosterMessage(const QList<UnreadableValue>& values, const QString& file)
{
    QString text = QStringLiteral("Part of the roster could not be read, and the drivers are shown without it. "
                                  "These values need mending in %1:")
                       .arg(file);
    for (const UnreadableValue& v : values) {
        text += QStringLiteral("\r\n") + v.section + QStringLiteral(", ") + v.key;
        text += v.value == kNotFound ? QStringLiteral(": missing")
                                     : QStringLiteral(": \"%1\" is not a number").arg(v.value);
    }
    return text;
}

QString TeamCarFolder(int teamNumber)
{
    const TeamRow* row = TeamByNumber(teamNumber);
    if (!row)
        return QString();
    return strGPLFolder + QStringLiteral("cars\\cars67\\") + row->folder() + QLatin1Char('\\');
}

QString DriverCarFileBase(const QString& lastName, const QString& carNumber)
{
    return lastName.left(3) + carNumber + QLatin1Char('a');
}

bool IsPlainFileNamePart(const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(':') || c.unicode() < 32)
            return false;
    }
    return true;
}

void CreateDriverCarFiles()
{
    Trap(ReportStyle::HandlerError, [] {
        const FileSystem fs;
        const IniFileSnapshot roster(strGPLFolder + QStringLiteral("driver.ini"));
        for (int n = 1; n <= DriverCount; ++n) {
            const QString section = DriverSection(n);
            // A value that cannot be read was named when the roster was loaded.
            const std::optional<short> team = RosterNumber(roster.ReadIniValue(section, QStringLiteral("team_number")));
            if (!team)
                continue;
            const QString carNumber = roster.ReadIniValue(section, QStringLiteral("car_number"));
            const QString lastName = roster.ReadIniValue(section, QStringLiteral("last_name"));
            const TeamRow* row = TeamByNumber(*team);
            if (!row || carNumber == kNotFound || lastName == kNotFound)
                continue;
            // The roster's texts become file names here: one that could leave
            // the team folder is never used as a path.
            if (!IsPlainFileNamePart(carNumber) || !IsPlainFileNamePart(lastName.left(3)))
                continue;
            const QString folder = TeamCarFolder(*team);
            const QString standard = folder + row->prefix() + carNumber;
            const QString own = folder + DriverCarFileBase(lastName, carNumber);
            // A failed copy is reported and the next driver follows.
            Trap(ReportStyle::HandlerError, [&] {
                if (fs.FileExists(own + QStringLiteral(".3do"))) {
                    if (!fs.FileExists(own + QStringLiteral(".mip")))
                        fs.CopyFile(standard + QStringLiteral(".mip"), own + QStringLiteral(".mip"), false);
                } else if (fs.FileExists(standard + QStringLiteral(".3do"))) {
                    fs.CopyFile(standard + QStringLiteral(".3do"), own + QStringLiteral(".3do"), false);
                    if (!fs.FileExists(own + QStringLiteral(".mip")))
                        fs.CopyFile(standard + QStringLiteral(".mip"), own + QStringLiteral(".mip"), false);
                }
            });
        }
    });
}
