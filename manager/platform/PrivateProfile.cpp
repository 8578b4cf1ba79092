// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrivateProfile.h"

#include "Ansi.h"
#include "FileSystem.h"

#include <QStringDecoder>
#include <algorithm>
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

// A section or key name as Windows compares it: it ends at a NUL (the
// functions take C strings), and blanks around it do not count.
QStringView nameOf(QStringView s)
{
    const qsizetype nul = s.indexOf(QChar(u'\0'));
    return trimmed(nul < 0 ? s : s.left(nul));
}

bool sameName(QStringView a, QStringView b)
{
    return nameOf(a).compare(nameOf(b), Qt::CaseInsensitive) == 0;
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

// The value of a key line: after "=", trimmed, ending at a NUL; nothing for
// a line without "=", which reads as the caller's default.
std::optional<QString> valueOf(QStringView line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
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

// A name as lookups compare it: cut, trimmed and case-folded, as sameName compares.
QString lookupName(QStringView name)
{
    return nameOf(name).toString().toCaseFolded();
}

// The value a read gives for a key line.
QString readValue(QStringView line, const QString& deflt, int bufferSize, bool found)
{
    QString value = deflt;
    if (found) {
        if (const auto v = valueOf(line)) {
            value = *v;
            if (value.size() >= 2 && value.front() == value.back()
                && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
                value = value.mid(1, value.size() - 2);
        }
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

// What a write changes: text[start, end) becomes replacement. Both ends lie
// on line boundaries, so that the bytes around them stay as they were.
struct Edit
{
    qsizetype start;
    qsizetype end;
    QString replacement;
};

Edit editFor(const QString& text, const QString& section, const QString& key, const QString& value)
{
    const QList<Line> lines = splitLines(text);
    const Found f = find(text, lines, section, key);
    const QString entry = key + QLatin1Char('=') + value;
    if (f.keyLine) {
        const Line& l = lines[*f.keyLine];
        return {l.start, l.end, entry};
    }
    const QString eol = lineEndingOf(text, lines);
    if (f.sectionHeader) {
        const Line& l = lines[f.lastNonBlank];
        if (l.next > l.end)
            return {l.next, l.next, entry + eol};
        return {text.size(), text.size(), eol + entry + eol}; // the section's last line has no line end
    }
    QString added;
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')) && !text.endsWith(QLatin1Char('\r')))
        added += eol;
    added += QLatin1Char('[') + section + QLatin1Char(']') + eol + entry + eol;
    return {text.size(), text.size(), added};
}

} // namespace

PrivateProfile::Encoding PrivateProfile::DetectEncoding(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Encoding::Utf8;
    if (bytes.startsWith("\xFF\xFE"))
        return Encoding::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return Encoding::Utf16BE;
    return Encoding::Ansi;
}

QString PrivateProfile::DecodeText(const QByteArray& bytes)
{
    return EncodedFile(bytes).text();
}

PrivateProfile::EncodedFile::EncodedFile(QByteArray bytes)
    : m_bytes(std::move(bytes)), m_encoding(DetectEncoding(m_bytes))
{
    switch (m_encoding) {
    case Encoding::Ansi:
        m_text = Ansi::decode(m_bytes);
        break;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        m_markSize = 2;
        const bool little = m_encoding == Encoding::Utf16LE;
        const qsizetype count = (m_bytes.size() - m_markSize) / 2;
        m_text.resize(count);
        for (qsizetype i = 0; i < count; ++i) {
            const auto a = static_cast<unsigned char>(m_bytes[m_markSize + 2 * i]);
            const auto b = static_cast<unsigned char>(m_bytes[m_markSize + 2 * i + 1]);
            m_text[i] = QChar(char16_t(little ? (b << 8 | a) : (a << 8 | b)));
        }
        break;
    }
    case Encoding::Utf8: {
        // Decoded between line-end bytes, which UTF-8 never uses inside a
        // character: every line boundary keeps its byte offset, and a broken
        // sequence stays within its own line.
        m_markSize = 3;
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        qsizetype pos = m_markSize;
        m_boundaries.append({0, pos});
        while (pos < m_bytes.size()) {
            qsizetype end = pos;
            while (end < m_bytes.size() && m_bytes[end] != '\r' && m_bytes[end] != '\n')
                ++end;
            if (end > pos)
                m_text += QString(decoder.decode(QByteArrayView(m_bytes.constData() + pos, end - pos)));
            if (end < m_bytes.size()) {
                m_boundaries.append({m_text.size(), end});
                m_text += QLatin1Char(m_bytes[end]);
                ++end;
            }
            m_boundaries.append({m_text.size(), end});
            pos = end;
        }
        break;
    }
    }
}

qsizetype PrivateProfile::EncodedFile::byteAt(qsizetype textOffset) const
{
    switch (m_encoding) {
    case Encoding::Ansi:
        return textOffset;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        return m_markSize + 2 * textOffset;
    case Encoding::Utf8:
        break;
    }
    const auto at = std::lower_bound(m_boundaries.cbegin(), m_boundaries.cend(), textOffset,
                                     [](const std::pair<qsizetype, qsizetype>& b, qsizetype t) { return b.first < t; });
    Q_ASSERT(at != m_boundaries.cend() && at->first == textOffset);
    return at == m_boundaries.cend() ? m_bytes.size() : at->second;
}

QByteArray PrivateProfile::EncodedFile::mark() const
{
    return m_bytes.left(m_markSize);
}

QByteArray PrivateProfile::EncodedFile::encode(const QString& text) const
{
    switch (m_encoding) {
    case Encoding::Ansi:
        return Ansi::encode(text);
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        break;
    }
    const bool little = m_encoding == Encoding::Utf16LE;
    QByteArray out;
    out.resize(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        out[2 * i + (little ? 0 : 1)] = char(c & 0xff);
        out[2 * i + (little ? 1 : 0)] = char(c >> 8);
    }
    return out;
}

QList<PrivateProfile::EncodedFile::Line> PrivateProfile::EncodedFile::lines() const
{
    QList<Line> out;
    for (const ::Line& l : splitLines(m_text)) {
        const qsizetype a = byteAt(l.start);
        out.append({m_text.mid(l.start, l.end - l.start), m_bytes.mid(a, byteAt(l.end) - a)});
    }
    return out;
}

QByteArray PrivateProfile::EncodedFile::replaced(qsizetype start, qsizetype end, const QString& replacement) const
{
    return m_bytes.left(byteAt(start)) + encode(replacement) + m_bytes.mid(byteAt(end));
}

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
    const Edit e = editFor(text, section, key, value);
    return text.left(e.start) + e.replacement + text.mid(e.end);
}

QByteArray PrivateProfile::WriteStringToBytes(const QByteArray& bytes, const QString& section, const QString& key,
                                              const QString& value)
{
    const EncodedFile file(bytes);
    const Edit e = editFor(file.text(), section, key, value);
    return file.replaced(e.start, e.end, e.replacement);
}

QString PrivateProfile::GetString(const FileSystem& fs, const QString& section, const QString& key,
                                  const QString& deflt, int bufferSize, const QString& file)
{
    return GetStringFromText(ReadText(fs, file), section, key, deflt, bufferSize);
}

QString PrivateProfile::ReadText(const FileSystem& fs, const QString& file)
{
    return fs.FileExists(file) ? DecodeText(fs.ReadAll(file)) : QString();
}

void PrivateProfile::WriteString(const FileSystem& fs, const QString& section, const QString& key,
                                 const QString& value, const QString& file)
{
    const QByteArray bytes = fs.FileExists(file) ? fs.ReadAll(file) : QByteArray();
    fs.WriteAllAtomic(file, WriteStringToBytes(bytes, section, key, value));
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
    return nameOf(*name).toString();
}
