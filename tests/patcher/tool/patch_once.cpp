// SPDX-License-Identifier: GPL-3.0-or-later
// Runs Typhra's start and Apply on one folder, with every field set to one
// size, and prints what the user would be told. The in-place tests run it as
// another user, where a write that needs the folder can fail.
#include "FontPatcher.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER SIZE\n", argv[0]);
        return 2;
    }
    FontPatcher patcher(QString::fromLocal8Bit(argv[1]));
    for (const Notice& notice : patcher.start())
        std::printf("%s\n", notice.text.toUtf8().constData());
    FieldTexts texts;
    texts.fill(QString::fromLocal8Bit(argv[2]));
    const Notice notice = patcher.apply(texts);
    std::printf("%s\n", notice.text.toUtf8().constData());
    return notice == notices::applied() ? 0 : 1;
}
