// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fuzz targets' own statement of how Windows reads a private-profile
// file, written apart from the code under test so that the two can disagree:
// the byte-order marks, the lines, the first matching section and key, names
// that end at a NUL, and a key line without "=" that reads as the default.
#include "BlankOracle.h"
#include "platform/Ansi.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

namespace fuzz {

enum class Mark { None, Utf8, Utf16LE, Utf16BE };

inline Mark markOf(const QByteArray& bytes)
{
    if (bytes.size() >= 3 && uchar(bytes[0]) == 0xEF && uchar(bytes[1]) == 0xBB && uchar(bytes[2]) == 0xBF)
        return Mark::Utf8;
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE)
        return Mark::Utf16LE;
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFE && uchar(bytes[1]) == 0xFF)
        return Mark::Utf16BE;
    return Mark::None;
}

inline qsizetype markSize(Mark m)
{
    return m == Mark::Utf8 ? 3 : m == Mark::None ? 0 : 2;
}

// The text a read sees: 8-bit text as the code page has it, else the Unicode
// form the mark names (an odd last byte of UTF-16 is no character).
inline QString decodeFile(const QByteArray& bytes)
{
    const Mark m = markOf(bytes);
    const QByteArray rest = bytes.mid(markSize(m));
    if (m == Mark::None)
        return Ansi::decode(rest);
    if (m == Mark::Utf8) {
        // A second mark is a character (U+FEFF), and a sequence cut off at
        // the end is U+FFFD, as Windows converts them.
        QStringDecoder utf8(QStringConverter::Utf8,
                            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        return utf8.decode(rest);
    }
    QString text;
    for (qsizetype i = 0; i + 1 < rest.size(); i += 2) {
        const char16_t a = uchar(rest[i]);
        const char16_t b = uchar(rest[i + 1]);
        text += QChar(char16_t(m == Mark::Utf16LE ? (b << 8 | a) : (a << 8 | b)));
    }
    return text;
}

// The text in a file's encoding, without the mark.
inline QByteArray encodeAs(Mark m, const QString& text)
{
    if (m == Mark::None)
        return Ansi::encode(text);
    if (m == Mark::Utf8)
        return text.toUtf8();
    QByteArray out;
    for (const QChar c : text) {
        const char hi = char(c.unicode() >> 8);
        const char lo = char(c.unicode() & 0xff);
        out += m == Mark::Utf16LE ? QByteArray{&lo, 1} + QByteArray{&hi, 1} : QByteArray{&hi, 1} + QByteArray{&lo, 1};
    }
    return out;
}

inline QByteArray markBytes(Mark m)
{
    switch (m) {
    case Mark::Utf8:
        return QByteArray("\xEF\xBB\xBF");
    case Mark::Utf16LE:
        return QByteArray("\xFF\xFE");
    case Mark::Utf16BE:
        return QByteArray("\xFE\xFF");
    case Mark::None:
        break;
    }
    return QByteArray();
}

// What a file of that encoding holds of a text: 8-bit text has "?" for a
// character its code page lacks.
inline QString heldAs(Mark m, const QString& text)
{
    if (m == Mark::None)
        return Ansi::decode(Ansi::encode(text));
    return decodeFile(markBytes(m) + encodeAs(m, text));
}

// Lines end at LF, CR LF or a lone CR.
inline QStringList profileLines(const QString& text)
{
    QStringList lines;
    QString line;
    bool open = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << line;
            line.clear();
            open = false;
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            line += c;
            open = true;
        }
    }
    if (open)
        lines << line;
    return lines;
}

// A name as compared: up to a NUL, blanks around it dropped.
inline QString nameOf(const QString& s)
{
    const qsizetype nul = s.indexOf(QChar(u'\0'));
    return trimmed(nul < 0 ? s : s.left(nul));
}

// What GetPrivateProfileString gives for section and key of the text.
inline QString profileRead(const QString& text, const QString& section, const QString& key, const QString& deflt,
                           int bufferSize)
{
    const QString wantSection = nameOf(section);
    const QString wantKey = nameOf(key);
    enum { Before, Inside, After } state = Before;
    QString value = deflt;
    for (const QString& raw : profileLines(text)) {
        const QString t = trimmed(raw);
        if (t.startsWith(QLatin1Char('[')) && t.lastIndexOf(QLatin1Char(']')) > 0) {
            if (state == Inside)
                break;
            if (nameOf(t.mid(1, t.lastIndexOf(QLatin1Char(']')) - 1)).compare(wantSection, Qt::CaseInsensitive) == 0)
                state = Inside;
            continue;
        }
        if (state != Inside || t.isEmpty())
            continue;
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        if (nameOf(eq < 0 ? t : t.left(eq)).compare(wantKey, Qt::CaseInsensitive) != 0)
            continue;
        if (eq >= 0) {
            value = trimmed(t.mid(eq + 1));
            const qsizetype nul = value.indexOf(QChar(u'\0'));
            if (nul >= 0)
                value.truncate(nul);
            if (value.size() >= 2 && value.front() == value.back()
                && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
                value = value.mid(1, value.size() - 2);
        }
        break;
    }
    return value.left(std::max(0, bufferSize - 1));
}

}
