// SPDX-License-Identifier: GPL-3.0-or-later
#include "IniRoutines.h"

#include "AppPaths.h"
#include "Globals.h"
#include "clsIniFile.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "platform/PrivateProfile.h"
#include "platform/Trim.h"

namespace {
bool& installationMissing()
{
    static bool missing = false;
    return missing;
}

// The copy itself, without a trap: a missing source stops it before the
// target is made.
// Lines end where a read ends them (a lone CR too), and only a line that
// reads as a header loses its blanks: a "[" line without "]" is a key line.
// The copy keeps the source's encoding and mark, so that it reads as the
// source does; every other line keeps its bytes.
void copyToWorkingCopy(const FileSystem& fs, const QString& source, const QString& target)
{
    const PrivateProfile::EncodedFile file(fs.ReadAll(source));
    const QByteArray eol = file.encode(QStringLiteral("\r\n"));
    QByteArray out = file.mark();
    for (const PrivateProfile::EncodedFile::Line& line : file.lines()) {
        if (PrivateProfile::SectionName(line.text)) {
            // An indented header too, or it would name another section than
            // a header of the same name that starts its line.
            QString header = line.text.mid(line.text.indexOf(QLatin1Char('[')));
            header.remove(QLatin1Char(' '));
            out += file.encode(header);
        } else {
            out += line.bytes;
        }
        out += eol;
    }
    fs.WriteAllAtomic(target, out);
}
}

bool InstallationMissing()
{
    return installationMissing();
}

void SetInstallationMissing(bool missing)
{
    installationMissing() = missing;
}

QString CleanIniValue(const QString& value)
{
    QString v = value;
    if (v.isEmpty())
        return v;
    const qsizetype p = v.indexOf(QLatin1Char(';')) + 1; // 1-based, 0 when none
    if (p >= 2)
        v = TrimBlanks(v.left(p - 1));
    v = TrimBlanks(v);
    v.replace(QLatin1Char(' '), QLatin1Char('*'));
    while (!v.isEmpty() && (v.back() == QLatin1Char('\t') || v.back() == QLatin1Char('*')))
        v = TrimBlanks(v.left(v.size() - 1));
    v.replace(QLatin1Char('*'), QLatin1Char(' '));
    return TrimBlanks(v);
}

QString ReadIniValue(const QString& section, const QString& key, const QString& file)
{
    QString v;
    Trap(ReportStyle::Information, [&] {
        clsIniFile ini;
        v = CleanIniValue(ini.ReadIniFile(section, key, file));
    });
    return v;
}

IniFileSnapshot::IniFileSnapshot(const QString& file)
{
    QString text;
    m_failed = !Trap(ReportStyle::Information, [&] { text = PrivateProfile::ReadText(FileSystem(), file); });
    m_document = PrivateProfile::Document(std::move(text));
}

IniFileSnapshot IniFileSnapshot::FromText(const QString& text)
{
    IniFileSnapshot snapshot;
    snapshot.m_document = PrivateProfile::Document(text);
    return snapshot;
}

QString IniFileSnapshot::ReadIniValue(const QString& section, const QString& key) const
{
    if (m_failed)
        return QString();
    return CleanIniValue(m_document.GetString(section, key, kNotFound, kAnnouncedBuffer));
}

void WriteRosterValue(const QString& section, const QString& key, const QString& value, const QString& file)
{
    Trap(ReportStyle::Information, [&] {
        clsIniFile ini;
        if (!ini.WriteIniFile(QLatin1Char(' ') + section + QLatin1Char(' '), key, value, file))
            MsgBox(QStringLiteral("Unable to write to File!"), MsgIcon::None, strAppTitle);
    });
}

void MakeWorkingCopy(const QString& source, const QString& target)
{
    Trap(ReportStyle::Information, [&] { copyToWorkingCopy(FileSystem(), source, target); });
}

QString RosterSaveRefusal()
{
    if (InstallationMissing())
        return QStringLiteral("the game installation was not found; choose it again on the \"GPL Directory\" page");
    const FileSystem fs;
    if (!fs.FileExists(strDriverIni))
        return QStringLiteral("the file is not there");
    if (fs.IsReadOnly(strDriverIni))
        return QStringLiteral("the file is read-only");
    if (!fs.FolderWritable(GetFolderOfPath(strDriverIni)))
        return QStringLiteral("its folder cannot be written to");
    return QString();
}

QString RosterSaveRefusalMessage(const QString& reason)
{
    return QStringLiteral("The roster has not been saved: %1 cannot be replaced, because %2.\r\n"
                          "Nothing has been changed.")
        .arg(strDriverIni, reason);
}

void SaveRosterChanges(const QList<RosterChange>& changes)
{
    const FileSystem fs;
    QByteArray bytes = fs.ReadAll(strDriverIni); // gone meanwhile: 53, nothing written
    for (const RosterChange& c : changes)
        bytes = PrivateProfile::WriteStringToBytes(bytes, c.section, c.key, c.value);
    // In the file's own encoding and mark, as the game and editors read it.
    const PrivateProfile::EncodedFile file(bytes);
    const QByteArray eol = file.encode(QStringLiteral("\r\n"));
    QByteArray out = file.mark();
    for (const PrivateProfile::EncodedFile::Line& line : file.lines()) {
        // Rewritten from the name a read finds, so it reads as the same section.
        if (const auto name = PrivateProfile::SectionName(line.text))
            out += file.encode(QStringLiteral("[ ") + *name + QStringLiteral(" ]"));
        else
            out += line.bytes;
        out += eol;
    }
    fs.WriteAllAtomic(strDriverIni, out);
    Trap(ReportStyle::Information, [&] { copyToWorkingCopy(fs, strDriverIni, strWorkingRoster); });
}
