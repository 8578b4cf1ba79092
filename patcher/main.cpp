// SPDX-License-Identifier: GPL-3.0-or-later
// Typhra works on gpl.exe in the game folder given on the command line, or in
// the current folder when none is given.
#include "CommandLine.h"
#include "FontWarmUp.h"
#include "Typhra.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Before anything of Qt starts, so that --help and --version need no display.
    int status = -1;
    const CommandLine line = ReadCommandLine(argc, argv, &status);
    if (status >= 0)
        return status;
    FontWarmUp fonts; // before the QApplication, to overlap with its start
    QApplication app(argc, argv);
    fonts.applicationReady();
    int result = 0;
    {
        Typhra window(line.folder);
        window.Form_Load();
        window.show();
        result = app.exec();
    }
    fonts.finish();
    return result;
}
