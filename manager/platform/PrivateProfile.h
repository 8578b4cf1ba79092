// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Our own private-profile (INI) read and write, with the Windows rules: names
// match ignoring letter case and surrounding blanks and end at a NUL, the
// first match wins, and a write changes only the line of its key. A file is
// 8-bit text, or UTF-8 or UTF-16 when it starts with that byte-order mark, as
// editors on Windows save it; a write keeps the file's encoding and mark.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class FileSystem;

namespace PrivateProfile {
enum class Encoding { Ansi, Utf8, Utf16LE, Utf16BE };

// A file's bytes as the text a read sees, with the way back: every byte not
// in a line a write changes stays as it was.
class EncodedFile
{
public:
    EncodedFile() = default;
    explicit EncodedFile(QByteArray bytes);

    Encoding encoding() const { return m_encoding; }
    // The text after the byte-order mark. Invalid UTF-8 reads as U+FFFD; a
    // UTF-16 file's odd last byte is no character and is not read.
    const QString& text() const { return m_text; }

    // The mark the file starts with (empty for 8-bit text).
    QByteArray mark() const;
    // Text in the file's encoding, without a mark; in 8-bit text a character
    // the code page lacks becomes "?".
    QByteArray encode(const QString& text) const;

    struct Line
    {
        QString text;    // without its line end
        QByteArray bytes; // the same, as the file holds it
    };
    // The lines as a read splits them.
    QList<Line> lines() const;

    // The file with text()[start, end) replaced; start and end lie on line
    // boundaries (a line's start, its end, or the end of the text).
    QByteArray replaced(qsizetype start, qsizetype end, const QString& replacement) const;

private:
    qsizetype byteAt(qsizetype textOffset) const;

    QByteArray m_bytes;
    Encoding m_encoding = Encoding::Ansi;
    qsizetype m_markSize = 0;
    QString m_text;
    // UTF-8: the byte offset of each line boundary, by text offset.
    QList<std::pair<qsizetype, qsizetype>> m_boundaries;
};

// The encoding a file's first bytes name.
Encoding DetectEncoding(const QByteArray& bytes);
// The text of a file's bytes as a read sees it.
QString DecodeText(const QByteArray& bytes);

// The value of key in section, or deflt when the file, section or key is
// missing. Blanks and tabs around the value are trimmed, one pair of matching
// quotes is removed, and the result is cut to bufferSize - 1 characters.
QString GetString(const FileSystem& fs, const QString& section, const QString& key,
                  const QString& deflt, int bufferSize, const QString& file);

// Writes key=value into section, adding the key or the section when missing.
// The file is replaced atomically; throws VbError on failure.
void WriteString(const FileSystem& fs, const QString& section, const QString& key,
                 const QString& value, const QString& file);

// The file's text as GetStringFromText reads it; a missing file reads as empty
// text, in which nothing is found.
QString ReadText(const FileSystem& fs, const QString& file);

// The same rules on text in memory, for the file routines above, for many
// reads from one file, and for tests.
QString GetStringFromText(const QString& text, const QString& section, const QString& key,
                          const QString& deflt, int bufferSize);
QString WriteStringToText(const QString& text, const QString& section, const QString& key,
                          const QString& value);
// The write on a file's bytes, in the file's own encoding.
QByteArray WriteStringToBytes(const QByteArray& bytes, const QString& section, const QString& key,
                              const QString& value);

// A text read once and indexed, so that many reads from it cost one pass over
// the text in all: each GetString gives what GetStringFromText gives on the
// same text, with the same matching rules.
class Document
{
public:
    Document() = default;
    explicit Document(QString text);
    QString GetString(const QString& section, const QString& key, const QString& deflt, int bufferSize) const;

private:
    struct Span
    {
        qsizetype start;
        qsizetype end;
    };
    QString m_text;
    // Per section name (trimmed, case-folded), the first section of that name;
    // in it, per key name, its first line.
    QHash<QString, qsizetype> m_sectionAt;
    QList<QHash<QString, Span>> m_sections;
};

// The lines of a text without their line ends, split as a read splits them.
QStringList Lines(const QString& text);

// The section name a read finds in a header line, trimmed as reads compare
// it; nothing for a line that is no section header.
std::optional<QString> SectionName(QStringView line);
}
