// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 8-bit text as the game's files hold it, shown as Windows-1252. The mapping
// is one-to-one for all 256 byte values, so bytes read and written back pass
// through unchanged.
#include <QByteArray>
#include <QString>

namespace Ansi {
QString decode(const QByteArray& bytes);
QByteArray encode(const QString& text);
}
