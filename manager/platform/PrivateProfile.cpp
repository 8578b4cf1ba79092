#include "PrivateProfile.h"

#include "Ansi.h"
#include "FileSystem.h"

#include <optional>

namespace {

struct Line
{
    qsizetype start;   // offset of the line in the text
    qsizetype end;     // offset of its line end (or of the text's end)
    qsizetype next;    // offset of the next line
};

QList<Line> splitLines(const QString& text)
{
    QList<Line> lines;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype lf = text.indexOf(QLatin1Char('\n'), pos);
        const qsizetype next = lf < 0 ? text.size() : lf + 1;
        qsizetype end = lf < 0 ? text.size() : lf;
        if (end > pos && text[end - 1] == QLatin1Char('\r'))
            --end;
        lines.append({pos, end, next});
        pos = next;
    }
    return lines;
}

QString trimBlanksTabs(QStringView s)
{
    qsizetype a = 0;
    qsizetype b = s.size();
    while (a < b && (s[a] == QLatin1Char(' ') || s[a] == QLatin1Char('\t')))
        ++a;
    while (b > a && (s[b - 1] == QLatin1Char(' ') || s[b - 1] == QLatin1Char('\t')))
        --b;
    return s.mid(a, b - a).toString();
}

bool sameName(QStringView a, const QString& b)
{
    return trimBlanksTabs(a).compare(trimBlanksTabs(b), Qt::CaseInsensitive) == 0;
}

// The section name of a header line, or nothing for other lines.
std::optional<QString> headerName(QStringView line)
{
    if (!line.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
    const QStringView inner = close > 0 ? line.mid(1, close - 1) : line.mid(1);
    return inner.toString();
}

// The key of a key line, or nothing.
std::optional<QString> keyName(QStringView line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    return line.left(eq).toString();
}

struct Found
{
    std::optional<qsizetype> sectionHeader; // index of the header line
    std::optional<qsizetype> keyLine;       // index of the key line
    qsizetype lastNonBlank = -1;            // last non-blank line of the section
};

Found find(const QString& text, const QList<Line>& lines, const QString& section, const QString& key)
{
    Found f;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = QStringView(text).mid(lines[i].start, lines[i].end - lines[i].start);
        if (const auto name = headerName(line)) {
            if (inSection)
                break; // the first matching section wins
            if (sameName(*name, section)) {
                inSection = true;
                f.sectionHeader = i;
                f.lastNonBlank = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!trimBlanksTabs(line).isEmpty())
            f.lastNonBlank = i;
        if (!f.keyLine) {
            if (const auto k = keyName(line); k && sameName(*k, key))
                f.keyLine = i;
        }
    }
    return f;
}

QString lineEndingOf(const QString& text, const QList<Line>& lines)
{
    for (const Line& l : lines)
        if (l.next > l.end)
            return text.mid(l.end, l.next - l.end);
    return QStringLiteral("\r\n");
}

} // namespace

QString PrivateProfile::GetStringFromText(const QString& text, const QString& section, const QString& key,
                                          const QString& deflt, int bufferSize)
{
    QString value = deflt;
    const QList<Line> lines = splitLines(text);
    const Found f = find(text, lines, section, key);
    if (f.keyLine) {
        const Line& l = lines[*f.keyLine];
        const QStringView line = QStringView(text).mid(l.start, l.end - l.start);
        value = trimBlanksTabs(line.mid(line.indexOf(QLatin1Char('=')) + 1));
        if (value.size() >= 2 && value.front() == value.back()
            && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
            value = value.mid(1, value.size() - 2);
    }
    const int room = std::max(0, bufferSize - 1);
    return value.left(room);
}

QString PrivateProfile::WriteStringToText(const QString& text, const QString& section, const QString& key,
                                          const QString& value)
{
    const QList<Line> lines = splitLines(text);
    const Found f = find(text, lines, section, key);
    const QString entry = key + QLatin1Char('=') + value;
    if (f.keyLine) {
        const Line& l = lines[*f.keyLine];
        return text.left(l.start) + entry + text.mid(l.end);
    }
    const QString eol = lineEndingOf(text, lines);
    if (f.sectionHeader) {
        const Line& l = lines[f.lastNonBlank];
        if (l.next > l.end)
            return text.left(l.next) + entry + eol + text.mid(l.next);
        return text + eol + entry + eol; // the section's last line has no line end
    }
    QString out = text;
    if (!out.isEmpty() && !out.endsWith(QLatin1Char('\n')))
        out += eol;
    return out + QLatin1Char('[') + section + QLatin1Char(']') + eol + entry + eol;
}

QString PrivateProfile::GetString(const FileSystem& fs, const QString& section, const QString& key,
                                  const QString& deflt, int bufferSize, const QString& file)
{
    return GetStringFromText(ReadText(fs, file), section, key, deflt, bufferSize);
}

QString PrivateProfile::ReadText(const FileSystem& fs, const QString& file)
{
    return fs.FileExists(file) ? Ansi::decode(fs.ReadAll(file)) : QString();
}

void PrivateProfile::WriteString(const FileSystem& fs, const QString& section, const QString& key,
                                 const QString& value, const QString& file)
{
    fs.WriteAllAtomic(file, Ansi::encode(WriteStringToText(ReadText(fs, file), section, key, value)));
}
