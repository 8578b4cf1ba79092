#include "IniRoutines.h"

#include "AppPaths.h"
#include "Globals.h"
#include "clsIniFile.h"
#include "platform/ErrorReport.h"
#include "platform/Events.h"
#include "platform/FileSystem.h"
#include "platform/PrivateProfile.h"
#include "platform/Trim.h"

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
    DoEvents();
    return v;
}

IniFileSnapshot::IniFileSnapshot(const QString& file)
{
    m_failed = !Trap(ReportStyle::Information, [&] { m_text = PrivateProfile::ReadText(FileSystem(), file); });
}

QString IniFileSnapshot::ReadIniValue(const QString& section, const QString& key) const
{
    if (m_failed)
        return QString();
    return CleanIniValue(
        PrivateProfile::GetStringFromText(m_text, section, key, kNotFound, kAnnouncedBuffer));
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
    Trap(ReportStyle::Information, [&] {
        const FileSystem fs;
        TextReader in = fs.OpenTextFile(source); // a missing source stops here, target untouched
        TextWriter out = fs.CreateTextFile(target);
        while (!in.AtEndOfStream()) {
            QString line = in.ReadLine();
            if (line.startsWith(QLatin1Char('[')))
                line.remove(QLatin1Char(' '));
            out.WriteLine(line);
        }
        out.Close();
    });
}

void SaveRosterFile()
{
    Trap(ReportStyle::Information, [&] {
        const FileSystem fs;
        const QString temp = OwnFilePath(QStringLiteral("tempdriver.zarv"));
        {
            TextReader in = fs.OpenTextFile(strWorkingRoster);
            TextWriter out = fs.CreateTextFile(temp);
            while (!in.AtEndOfStream()) {
                QString line = in.ReadLine();
                DoEvents();
                if (line.startsWith(QLatin1Char('['))) {
                    if (line.size() < 2)
                        throw VbError(VbErr::InvalidCall); // "[" alone has no name to frame
                    line = QStringLiteral("[ ") + line.mid(1, line.size() - 2) + QStringLiteral(" ]");
                }
                DoEvents();
                out.WriteLine(line);
            }
            out.Close();
        }
        fs.CopyFile(temp, strDriverIni, true);
        fs.DeleteFile(temp, true);
    });
}
