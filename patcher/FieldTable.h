// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the eight font fields of gpl.exe live, for each release we recognise.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>

enum class GplRelease { Unsupported = 0, V1201 = 1, V1202 = 2 };

// Declared in the order the fields are read and written.
enum Field { Chat, Fps, Fuel, Gear, Rpm, Speed, OilPress, OilTemp };
inline constexpr int kFieldCount = 8;
// "optx", one or two size characters, "b", padded with a zero byte.
inline constexpr int kFieldLength = 7;

struct FieldEntry {
    Field field;
    const char* label;      // caption of the field's label, UTF-8
    qint64 position1201;    // 1-based position of the field's first byte
    qint64 position1202;
};

using FieldPositions = std::array<qint64, kFieldCount>;
using FieldValues = std::array<QByteArray, kFieldCount>;
using FieldTexts = std::array<QString, kFieldCount>;

const std::array<FieldEntry, kFieldCount>& FieldTable();
QString fieldLabel(Field field);
// Positions of a release; Unsupported gives all zeros.
FieldPositions positionsOf(GplRelease release);
