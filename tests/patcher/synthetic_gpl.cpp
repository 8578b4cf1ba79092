#include "synthetic_gpl.h"

#include <QDir>
#include <QFile>
#include <random>

namespace synthetic {

typhra::FieldValues distinctValues()
{
    using namespace typhra;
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

typhra::FieldValues sameValue(const QByteArray& value)
{
    typhra::FieldValues values;
    values.fill(value);
    return values;
}

QByteArray gplContent(typhra::GplRelease release, const typhra::FieldValues& values, quint32 seed)
{
    QByteArray content(kGplSize, Qt::Uninitialized);
    std::mt19937 random(seed);
    for (char& byte : content)
        byte = char(random() & 0xFF);
    if (release != typhra::GplRelease::Unsupported) {
        const typhra::FieldPositions positions = typhra::positionsOf(release);
        for (int f = 0; f < typhra::kFieldCount; ++f)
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
