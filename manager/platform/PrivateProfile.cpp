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

// A line ends at LF, at CR LF or at a lone CR.
QList<Line> splitLines(const QString& text)
{
    QList<Line> lines;
    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
            ++end;
        qsizetype next = end;
        if (next < size && text[next] == QLatin1Char('\r'))
            ++next;
        if (next < size && text[next] == QLatin1Char('\n'))
            ++next;
        lines.append({pos, end, next});
        pos = next;
    }
    return lines;
}

// Blanks as Windows trims them around names and values: space, tab, vertical
// tab, form feed and the old end-of-file mark 0x1A.
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\v' || u == u'\f' || u == 0x1a;
}

QStringView trimmed(QStringView s)
{
    qsizetype a = 0;
    qsizetype b = s.size();
    while (a < b && isBlank(s[a]))
        ++a;
    while (b > a && isBlank(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}

bool sameName(QStringView a, const QString& b)
{
    return trimmed(a).compare(trimmed(b), Qt::CaseInsensitive) == 0;
}

// The section name of a header line, or nothing for other lines. A header may
// be indented; a "[" line without "]" is no header.
std::optional<QStringView> headerName(QStringView line)
{
    const QStringView t = trimmed(line);
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.lastIndexOf(QLatin1Char(']'));
    if (close < 1)
        return std::nullopt;
    return t.mid(1, close - 1);
}

// The key of a line inside a section: the text before "=", or the whole line
// when it has no "=". A blank line has no key.
std::optional<QStringView> keyName(QStringView line)
{
    const QStringView t = trimmed(line);
    if (t.isEmpty())
        return std::nullopt;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    return eq < 0 ? t : t.left(eq);
}

// The value of a key line: after "=", trimmed, ending at a NUL.
QString valueOf(QStringView line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return QString();
    QStringView v = trimmed(line.mid(eq + 1));
    const qsizetype nul = v.indexOf(QChar(u'\0'));
    if (nul >= 0)
        v = v.left(nul);
    return v.toString();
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
        if (!trimmed(line).isEmpty())
            f.lastNonBlank = i;
        if (!f.keyLine) {
            if (const auto k = keyName(line); k && sameName(*k, key))
                f.keyLine = i;
        }
    }
    return f;
}

// A name as lookups compare it: trimmed and case-folded, as sameName compares.
QString lookupName(QStringView name)
{
    return trimmed(name).toString().toCaseFolded();
}

// The value a read gives for a key line.
QString readValue(QStringView line, const QString& deflt, int bufferSize, bool found)
{
    QString value = deflt;
    if (found) {
        value = valueOf(line);
        if (value.size() >= 2 && value.front() == value.back()
            && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
            value = value.mid(1, value.size() - 2);
    }
    const int room = std::max(0, bufferSize - 1);
    return value.left(room);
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
    const QList<Line> lines = splitLines(text);
    const Found f = find(text, lines, section, key);
    if (!f.keyLine)
        return readValue({}, deflt, bufferSize, false);
    const Line& l = lines[*f.keyLine];
    return readValue(QStringView(text).mid(l.start, l.end - l.start), deflt, bufferSize, true);
}

PrivateProfile::Document::Document(QString text) : m_text(std::move(text))
{
    // One pass: a section seen before under the same name is passed over, as
    // the first matching section wins; within a section the first key wins.
    qsizetype current = -1;
    for (const Line& l : splitLines(m_text)) {
        const QStringView line = QStringView(m_text).mid(l.start, l.end - l.start);
        if (const auto name = headerName(line)) {
            const QString folded = lookupName(*name);
            current = -1;
            if (!m_sectionAt.contains(folded)) {
                current = m_sections.size();
                m_sectionAt.insert(folded, current);
                m_sections.append(QHash<QString, Span>());
            }
            continue;
        }
        if (current < 0)
            continue;
        if (const auto k = keyName(line)) {
            const QString folded = lookupName(*k);
            QHash<QString, Span>& keys = m_sections[current];
            if (!keys.contains(folded))
                keys.insert(folded, Span{l.start, l.end});
        }
    }
}

QString PrivateProfile::Document::GetString(const QString& section, const QString& key, const QString& deflt,
                                            int bufferSize) const
{
    const auto s = m_sectionAt.constFind(lookupName(section));
    if (s == m_sectionAt.cend())
        return readValue({}, deflt, bufferSize, false);
    const QHash<QString, Span>& keys = m_sections[*s];
    const auto k = keys.constFind(lookupName(key));
    if (k == keys.cend())
        return readValue({}, deflt, bufferSize, false);
    return readValue(QStringView(m_text).mid(k->start, k->end - k->start), deflt, bufferSize, true);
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
    if (!out.isEmpty() && !out.endsWith(QLatin1Char('\n')) && !out.endsWith(QLatin1Char('\r')))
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

QStringList PrivateProfile::Lines(const QString& text)
{
    QStringList out;
    for (const Line& l : splitLines(text))
        out.append(text.mid(l.start, l.end - l.start));
    return out;
}

std::optional<QString> PrivateProfile::SectionName(QStringView line)
{
    const auto name = headerName(line);
    if (!name)
        return std::nullopt;
    return trimmed(*name).toString();
}
