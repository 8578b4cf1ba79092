// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Synthetic game executables: realistic size, seeded random bytes, and the
// eight "optx" fields at the positions of a release.
#include "FieldTable.h"

#include <QByteArray>
#include <QString>

namespace synthetic {

// Larger than the last field of either release, about the size of the real file.
inline constexpr qint64 kGplSize = 1'507'328;

// A value per field, all sizes different so that a field written or shown in
// the wrong place is caught.
FieldValues distinctValues();
FieldValues sameValue(const QByteArray& value);

// The bytes of an executable; Unsupported puts no field anywhere.
QByteArray gplContent(GplRelease release, const FieldValues& values = distinctValues(),
                      quint32 seed = 4242);

// Writes content into folder/name and returns the path.
QString writeFile(const QString& folder, const QByteArray& content, const QString& name = "gpl.exe");
QByteArray readFile(const QString& path);

// The 7 bytes of a field value given as a literal that may hold a zero byte.
template <std::size_t N>
QByteArray field(const char (&literal)[N])
{
    static_assert(N == kFieldLength + 1, "a field is 7 bytes");
    return QByteArray(literal, kFieldLength);
}

} // namespace synthetic
