// SPDX-License-Identifier: GPL-3.0-or-later
#include "FieldValue.h"

namespace {
const QByteArray kFontName = QByteArrayLiteral("optx");
}

bool hasFontName(const QByteArray& value)
{
    return value.startsWith(kFontName);
}

QString sizeTextOf(const QByteArray& value)
{
    const qsizetype start = kFontName.size();
    const qsizetype b = value.indexOf('b', start);
    if (b < 0)
        return {};
    return QString::fromLatin1(value.mid(start, b - start));
}

BuildError buildFieldValue(const QString& text, QByteArray* value)
{
    if (text.isEmpty())
        return BuildError::Empty;
    if (text.size() > 2)
        return BuildError::TooLong;
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            return BuildError::NotEightBit;
    }
    QByteArray built = kFontName + text.toLatin1() + 'b';
    if (text.size() == 1)
        built.append('\0');
    *value = built;
    return BuildError::None;
}
