// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a synthetic gpl.exe: seeded random bytes of the real file's size,
// with the game's default font fields at the positions of a release.
//   typhra_make_gpl <path> [1201|1202]
#include "FieldTable.h"

#include <QByteArray>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <random>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <path> [1201|1202]\n", argv[0]);
        return 2;
    }
    const bool older = argc > 2 && std::strcmp(argv[2], "1201") == 0;
    const FieldPositions positions =
        positionsOf(older ? GplRelease::V1201 : GplRelease::V1202);

    QByteArray content(1'507'328, Qt::Uninitialized);
    std::mt19937 random(1202);
    for (char& byte : content)
        byte = char(random() & 0xFF);
    for (int f = 0; f < kFieldCount; ++f) {
        const QByteArray value = f == Chat ? QByteArray("optx10b", 7) : QByteArray("optx9b\0", 7);
        content.replace(positions[f] - 1, value.size(), value);
    }

    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
