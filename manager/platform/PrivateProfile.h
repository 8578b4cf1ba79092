#pragma once
// Our own private-profile (INI) read and write, with the Windows rules: names
// match ignoring letter case and surrounding blanks, the first match wins, and
// a write changes only the line of its key.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class FileSystem;

namespace PrivateProfile {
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
