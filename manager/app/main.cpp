// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"
#include "app/NoDisplay.h"
#include "app/Startup.h"
#include "platform/FontWarmUp.h"

#include <QApplication>
#include <optional>

int main(int argc, char** argv)
{
    // Before anything of Qt starts, so that --help and --version need no display.
    if (const int status = AnswerCommandLine(argc, argv); status >= 0)
        return status;
    FontWarmUp fonts; // before the QApplication, to overlap with its start
    std::optional<NoDisplay::Watch> noDisplay(std::in_place); // says so in plain words, should Qt find no platform
    QApplication app(argc, argv);
    noDisplay.reset();
    fonts.applicationReady();
    const int result = RunVelmora();
    fonts.finish();
    return result;
}
