// The private-profile read and write on any text. Properties: a read never
// exceeds its buffer; a value written reads back (with the read's trimming and
// quote rule); every other line of the text stays as it was.
#include "BlankOracle.h"
#include "VelmoraFuzz.h"
#include "platform/Ansi.h"
#include "platform/PrivateProfile.h"

#include <QStringList>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

using fuzz::trimmed;

// The line contents of a text: a line ends at LF, CR LF or a lone CR.
QStringList linesOf(const QString& text)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << line;
            line.clear();
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

QString textFrom(FuzzedDataProvider& in, size_t maxLength)
{
    return Ansi::decode(QByteArray::fromStdString(in.ConsumeRandomLengthString(maxLength)));
}

// A name or value a caller can write: one line, no NUL; names without
// brackets or (keys) "=", and not blank.
QString usable(QString s, const char* forbidden)
{
    for (const char* f = forbidden; *f; ++f)
        s.remove(QLatin1Char(*f));
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    s.remove(QChar(u'\0'));
    return s;
}

QString expectedRead(const QString& value)
{
    QString t = trimmed(value);
    if (t.size() >= 2 && t.front() == t.back() && (t.front() == QLatin1Char('"') || t.front() == QLatin1Char('\'')))
        t = t.mid(1, t.size() - 2);
    return t;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startVelmora(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const QString rawSection = textFrom(in, 24);
    const QString rawKey = textFrom(in, 24);
    const QString value = usable(textFrom(in, 80), "");
    const QString text = Ansi::decode(QByteArray::fromStdString(in.ConsumeRemainingBytesAsString()));

    // Any read, even of names no caller writes, stays within its buffer.
    const QString read = PrivateProfile::GetStringFromText(text, rawSection, rawKey, QStringLiteral("?"), 64);
    fuzz::check(read.size() <= 63, "a read is cut to the buffer less one");
    // The indexed reading of the text finds what the plain read finds.
    const PrivateProfile::Document document(text);
    fuzz::check(document.GetString(rawSection, rawKey, QStringLiteral("?"), 64) == read,
                "an indexed read gives the plain read", QStringLiteral("[%1] %2").arg(rawSection, rawKey));

    const QString section = usable(rawSection, "[]");
    const QString key = usable(rawKey, "[]=");
    if (trimmed(section).isEmpty() || trimmed(key).isEmpty())
        return 0;

    const QString out = PrivateProfile::WriteStringToText(text, section, key, value);
    const QString back = PrivateProfile::GetStringFromText(out, section, key, QStringLiteral("\x01missing"), 1024);
    fuzz::check(back == expectedRead(value), "a written value reads back",
                QStringLiteral("wrote [%1] %2=%3, read %4").arg(section, key, value, back));
    fuzz::check(PrivateProfile::Document(out).GetString(section, key, QStringLiteral("\x01missing"), 1024) == back,
                "an indexed read of the written text gives the plain read");

    // The write changed one line, or added the key (and its section).
    const QStringList a = linesOf(text);
    const QStringList b = linesOf(out);
    qsizetype prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix
           && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    const QStringList removed = a.mid(prefix, a.size() - prefix - suffix);
    const QStringList added = b.mid(prefix, b.size() - prefix - suffix);
    const QString entry = key + QLatin1Char('=') + value;
    const QString header = QLatin1Char('[') + section + QLatin1Char(']');
    bool onlyOurs = removed.size() <= 1 && added.size() <= 2;
    for (const QString& line : added)
        onlyOurs = onlyOurs && (line == entry || line == header);
    if (removed.size() == 1)
        onlyOurs = onlyOurs && added == QStringList{entry};
    fuzz::check(onlyOurs, "a write leaves every other line as it was",
                QStringLiteral("removed: %1\nadded: %2").arg(removed.join(QLatin1Char('|')), added.join(QLatin1Char('|'))));
    return 0;
}
