// SPDX-License-Identifier: GPL-3.0-or-later
// Typhra on any gpl.exe: it recognises a release exactly when all eight font
// fields of that release's layout begin with "optx"; it reads each size as the
// text between "optx" and the next "b"; and a patch it reports as done changes
// the eight fields to the sizes asked for and no other byte, while a patch it
// refuses changes nothing at all.
#include "FuzzSupport.h"
#include "FieldTable.h"
#include "FontPatcher.h"
#include "Notice.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

QString folder;
QByteArray base; // a file just long enough for both layouts

qint64 lastFieldEnd()
{
    qint64 end = 0;
    for (const FieldEntry& e : FieldTable())
        end = std::max({end, e.position1201 + kFieldLength - 1, e.position1202 + kFieldLength - 1});
    return end;
}

bool layoutMatches(const QByteArray& file, GplRelease release)
{
    for (qint64 pos : positionsOf(release)) {
        if (pos - 1 + 4 > file.size() || file.mid(pos - 1, 4) != "optx")
            return false;
    }
    return true;
}

QString sizeText(const QByteArray& file, qint64 pos)
{
    const QByteArray value = file.mid(pos - 1, kFieldLength);
    const qsizetype b = value.indexOf('b', 4);
    return b < 0 ? QString() : QString::fromLatin1(value.mid(4, b - 4));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startQt(argc, argv);
    folder = fuzz::scratchFolder();
    base.resize(lastFieldEnd());
    for (qsizetype i = 0; i < base.size(); ++i)
        base[i] = char((i * 131) >> 3);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    QByteArray file = base;
    // Fields of one layout (or of both), from the input; most start as real fields do.
    const int layouts = in.ConsumeIntegralInRange(1, 3);
    for (GplRelease release : {GplRelease::V1201, GplRelease::V1202}) {
        if (!(layouts & int(release)))
            continue;
        for (qint64 pos : positionsOf(release)) {
            QByteArray value = QByteArray::fromStdString(in.ConsumeBytesAsString(kFieldLength));
            if (in.ConsumeProbability<float>() < 0.8f)
                value = "optx" + value.left(3);
            file.replace(pos - 1, value.size(), value);
        }
    }
    if (in.ConsumeProbability<float>() < 0.05f)
        file.truncate(in.ConsumeIntegralInRange<qsizetype>(0, file.size()));
    FieldTexts texts;
    for (QString& t : texts)
        t = QString::fromLatin1(QByteArray::fromStdString(in.ConsumeRandomLengthString(3)));
    const QString gpl = folder + QStringLiteral("/gpl.exe");
    fuzz::writeFile(gpl, file);

    FontPatcher patcher(folder);
    patcher.start();
    const int expected = layoutMatches(file, GplRelease::V1202) ? 2 : layoutMatches(file, GplRelease::V1201) ? 1 : 0;
    fuzz::check(patcher.GplVersion == expected, "a release is recognised by its eight fields",
                QStringLiteral("got %1, expected %2").arg(patcher.GplVersion).arg(expected));
    if (expected == 0)
        return 0;

    const FieldPositions positions = positionsOf(expected == 1 ? GplRelease::V1201 : GplRelease::V1202);
    const FieldTexts shown = patcher.readSizeTexts();
    for (int f = 0; f < kFieldCount; ++f)
        fuzz::check(shown[f] == sizeText(file, positions[f]), "a size is the text between optx and b",
                    shown[f] + QStringLiteral(" / ") + sizeText(file, positions[f]));

    const Notice notice = patcher.apply(texts);
    const QByteArray after = fuzz::readFile(gpl);
    if (notice.text != notices::applied().text) {
        fuzz::check(after == file, "a refused patch changes nothing", notice.text);
        return 0;
    }
    fuzz::check(after.size() == file.size(), "a patch keeps the file's length");
    QByteArray expectedFile = file;
    for (int f = 0; f < kFieldCount; ++f) {
        // "optx", the text, "b", and a zero byte after a one-character text.
        const QByteArray value = "optx" + texts[f].toLatin1() + "b" + (texts[f].size() == 1 ? QByteArray(1, '\0') : QByteArray());
        fuzz::check(after.mid(positions[f] - 1, kFieldLength) == value, "a patched field holds the size asked for",
                    texts[f]);
        if (!texts[f].contains(QLatin1Char('b')))
            fuzz::check(sizeText(after, positions[f]) == texts[f], "a patched size reads back");
        expectedFile.replace(positions[f] - 1, kFieldLength, after.mid(positions[f] - 1, kFieldLength));
    }
    fuzz::check(after == expectedFile, "a patch changes no byte outside the eight fields");
    return 0;
}
