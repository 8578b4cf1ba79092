// SPDX-License-Identifier: GPL-3.0-or-later
// The private-profile read and write on any file's bytes, 8-bit or with a
// UTF-8 or UTF-16 mark. Properties: a read gives what the oracle's reading of
// Windows gives and never exceeds its buffer; a value written reads back
// (with the read's trimming and quote rule); the file keeps its encoding and
// mark, and every other line keeps its bytes.
#include "BlankOracle.h"
#include "ProfileOracle.h"
#include "VelmoraFuzz.h"
#include "platform/Ansi.h"
#include "platform/PrivateProfile.h"

#include <QStringList>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

using fuzz::trimmed;

// The lines of a file as it holds them, without their ends, each in the
// file's bytes: a line ends at LF, CR LF or a lone CR, which in UTF-16 are
// whole code units.
QList<QByteArray> byteLinesOf(const QByteArray& bytes)
{
    const fuzz::Mark mark = fuzz::markOf(bytes);
    const bool wide = mark == fuzz::Mark::Utf16LE || mark == fuzz::Mark::Utf16BE;
    const qsizetype unit = wide ? 2 : 1;
    const auto code = [&](qsizetype i) -> int {
        if (!wide)
            return uchar(bytes[i]);
        return mark == fuzz::Mark::Utf16LE ? (uchar(bytes[i + 1]) << 8 | uchar(bytes[i]))
                                           : (uchar(bytes[i]) << 8 | uchar(bytes[i + 1]));
    };
    const qsizetype end = fuzz::markSize(mark) + (bytes.size() - fuzz::markSize(mark)) / unit * unit;
    QList<QByteArray> lines;
    QByteArray line;
    bool open = false;
    for (qsizetype i = fuzz::markSize(mark); i < end; i += unit) {
        const int c = code(i);
        if (c == '\r' || c == '\n') {
            lines << line;
            line.clear();
            open = false;
            if (c == '\r' && i + unit < end && code(i + unit) == '\n')
                i += unit;
        } else {
            line += bytes.mid(i, unit);
            open = true;
        }
    }
    if (open)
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
    // The file: the rest of the input, after a mark the input may choose.
    const auto mark = static_cast<fuzz::Mark>(in.ConsumeIntegralInRange(0, 3));
    const QByteArray bytes = fuzz::markBytes(mark) + QByteArray::fromStdString(in.ConsumeRemainingBytesAsString());
    const QString text = PrivateProfile::DecodeText(bytes);
    fuzz::check(text == fuzz::decodeFile(bytes), "a file's bytes read as the text its mark names");

    // Any read, even of names no caller writes, gives what Windows gives and
    // stays within its buffer.
    const QString read = PrivateProfile::GetStringFromText(text, rawSection, rawKey, QStringLiteral("?"), 64);
    fuzz::check(read.size() <= 63, "a read is cut to the buffer less one");
    fuzz::check(read == fuzz::profileRead(text, rawSection, rawKey, QStringLiteral("?"), 64),
                "a read gives what Windows gives",
                QStringLiteral("[%1] %2: %3 / %4")
                    .arg(rawSection, rawKey, read, fuzz::profileRead(text, rawSection, rawKey, QStringLiteral("?"), 64)));
    // The indexed reading of the text finds what the plain read finds.
    const PrivateProfile::Document document(text);
    fuzz::check(document.GetString(rawSection, rawKey, QStringLiteral("?"), 64) == read,
                "an indexed read gives the plain read", QStringLiteral("[%1] %2").arg(rawSection, rawKey));

    const QString section = usable(rawSection, "[]");
    const QString key = usable(rawKey, "[]=");
    if (trimmed(section).isEmpty() || trimmed(key).isEmpty())
        return 0;

    const QByteArray outBytes = PrivateProfile::WriteStringToBytes(bytes, section, key, value);
    fuzz::check(fuzz::markOf(outBytes) == fuzz::markOf(bytes) && outBytes.startsWith(fuzz::markBytes(fuzz::markOf(bytes))),
                "a write keeps the file's encoding and mark");
    const QString out = fuzz::decodeFile(outBytes);
    fuzz::check(PrivateProfile::WriteStringToText(text, section, key, value) == out,
                "a write on bytes changes the text as a write on the text does");
    const QString held = fuzz::heldAs(fuzz::markOf(bytes), value);
    const QString back = fuzz::profileRead(out, section, key, QStringLiteral("\x01missing"), 1024);
    fuzz::check(back == expectedRead(held), "a written value reads back",
                QStringLiteral("wrote [%1] %2=%3, read %4").arg(section, key, held, back));
    fuzz::check(PrivateProfile::GetStringFromText(out, section, key, QStringLiteral("\x01missing"), 1024) == back,
                "the read of the written text gives what Windows gives");
    fuzz::check(PrivateProfile::Document(out).GetString(section, key, QStringLiteral("\x01missing"), 1024) == back,
                "an indexed read of the written text gives the plain read");

    // The write changed one line, or added the key (and its section); every
    // other line keeps its bytes.
    const QList<QByteArray> a = byteLinesOf(bytes);
    const QList<QByteArray> b = byteLinesOf(outBytes);
    qsizetype prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix
           && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    const QList<QByteArray> removed = a.mid(prefix, a.size() - prefix - suffix);
    const QList<QByteArray> added = b.mid(prefix, b.size() - prefix - suffix);
    const QByteArray entry = fuzz::encodeAs(fuzz::markOf(bytes), key + QLatin1Char('=') + value);
    const QByteArray header = fuzz::encodeAs(fuzz::markOf(bytes), QLatin1Char('[') + section + QLatin1Char(']'));
    bool onlyOurs = removed.size() <= 1 && added.size() <= 2;
    for (const QByteArray& line : added)
        onlyOurs = onlyOurs && (line == entry || line == header);
    if (removed.size() == 1)
        onlyOurs = onlyOurs && added == QList<QByteArray>{entry};
    const auto shown = [](const QList<QByteArray>& lines) {
        QStringList hex;
        for (const QByteArray& l : lines)
            hex << QString::fromLatin1(l.toHex(' '));
        return hex.join(QLatin1Char('|'));
    };
    fuzz::check(onlyOurs, "a write leaves every other line's bytes as they were",
                QStringLiteral("removed: %1\nadded: %2").arg(shown(removed), shown(added)));
    return 0;
}
