// SPDX-License-Identifier: GPL-3.0-or-later
#include "AddOnPreview.h"

#include "platform/FileSystem.h"
#include "platform/VbError.h"

#include <QImage>

namespace {
bool letters(const QString& s, int from, int to) // 1-based, inclusive
{
    for (int i = from; i <= to; ++i)
        if (s[i - 1] < QLatin1Char('a') || s[i - 1] > QLatin1Char('z'))
            return false;
    return true;
}

bool digits(const QString& s, int from, int to)
{
    for (int i = from; i <= to; ++i)
        if (!s[i - 1].isDigit() || s[i - 1].unicode() > 0x7F)
            return false;
    return true;
}

bool driverShape9(const QString& s) // three letters, a digit, "a"
{
    return letters(s, 1, 3) && digits(s, 4, 4) && s[4] == QLatin1Char('a');
}
}

PreviewPicture LoadPreviewPicture(const QString& bitmapPath, const QString& jpegPath)
{
    PreviewPicture result;
    const FileSystem fs;
    QString path;
    if (fs.FileExists(bitmapPath))
        path = bitmapPath;
    else if (fs.FileExists(jpegPath))
        path = jpegPath;
    if (path.isEmpty())
        return result;
    try {
        QImage image;
        if (image.loadFromData(fs.ReadAll(path)) && !image.isNull()) {
            result.picture = QPixmap::fromImage(image);
            result.missing = false;
        }
    } catch (const VbError&) {
        // An unreadable picture is shown as a missing one.
    }
    return result;
}

QString ReadDescriptionText(const QString& path)
{
    const FileSystem fs;
    if (!fs.FileExists(path))
        return QString();
    TextReader in = fs.OpenTextFile(path);
    QString text;
    while (!in.AtEndOfStream())
        text += in.ReadLine();
    return text;
}

bool IsModelName(const QString& s, const QString& prefix, bool exclGeneric)
{
    if (!s.endsWith(QLatin1String(".3do")))
        return false;
    switch (s.size()) {
    case 10:
        return letters(s, 1, 3) && digits(s, 4, 5) && s[5] == QLatin1Char('a');
    case 9:
        if (exclGeneric)
            return driverShape9(s);
        if (!prefix.isEmpty() && s.left(3) == prefix)
            return digits(s, 4, 5);
        return driverShape9(s);
    case 8:
        return !exclGeneric && !prefix.isEmpty() && s.left(3) == prefix && digits(s, 4, 4);
    default:
        return false;
    }
}

QString ListTeamModels(const QString& teamFolderPath, const QString& prefix, bool exclGeneric)
{
    QString out;
    for (const QString& name : FileSystem().GetFiles(teamFolderPath)) {
        const QString lower = name.toLower();
        if (IsModelName(lower, prefix, exclGeneric))
            out += lower + QStringLiteral("\r\n");
    }
    return out;
}
