// SPDX-License-Identifier: GPL-3.0-or-later
// Runs Typhra's patch in a process of its own: recognises gpl.exe in FOLDER
// and writes the sizes given (the default sizes when none are), printing each
// notice as "said: <text>" and the outcome as "outcome: applied|refused".
//
//   typhra_op FOLDER [SIZE x 8]
#include "FontPatcher.h"
#include "Notice.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {
void say(const QString& text)
{
    QString oneLine = text;
    oneLine.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    std::printf("said: %s\n", oneLine.toLocal8Bit().constData());
    std::fflush(stdout);
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 && args.size() != 2 + kFieldCount) {
        std::fprintf(stderr, "usage: typhra_op FOLDER [SIZE x 8]\n");
        return 2;
    }
    FontPatcher patcher(args[1]);
    for (const Notice& n : patcher.start())
        say(n.text);
    FieldTexts texts = FontPatcher::defaultTexts();
    if (args.size() > 2)
        for (int f = 0; f < kFieldCount; ++f)
            texts[f] = args[2 + f];
    const Notice done = patcher.apply(texts);
    say(done.text);
    std::printf("outcome: %s\n", done.text == notices::applied().text ? "applied" : "refused");
    return 0;
}
