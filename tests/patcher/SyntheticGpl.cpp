// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyntheticGpl.h"

#include <QDir>
#include <QFile>
#include <random>

namespace synthetic {

FieldValues distinctValues()
{
    FieldValues values;
    values[Chat] = field("optx10b");
    values[Fps] = field("optx12b");
    values[Fuel] = field("optx16b");
    values[Gear] = field("optx20b");
    values[Rpm] = field("optx24b");
    values[Speed] = field("optx8b\0");
    values[OilPress] = field("optx9b\0");
    values[OilTemp] = field("optx11b");
    return values;
}

FieldValues sameValue(const QByteArray& value)
{
    FieldValues values;
    values.fill(value);
    return values;
}

QByteArray gplContent(GplRelease release, const FieldValues& values, quint32 seed)
{
    QByteArray content(kGplSize, Qt::Uninitialized);
    std::mt19937 random(seed);
    for (char& byte : content)
        byte = char(random() & 0xFF);
    if (release != GplRelease::Unsupported) {
        const FieldPositions positions = positionsOf(release);
        for (int f = 0; f < kFieldCount; ++f)
            content.replace(positions[f] - 1, values[f].size(), values[f]);
    }
    return content;
}

QString writeFile(const QString& folder, const QByteArray& content, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace synthetic
