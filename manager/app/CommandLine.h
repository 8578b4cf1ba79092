// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Velmora's command line. It is read before any Qt application object exists,
// so --help and --version answer with no display at all. Qt's own options
// (-platform, -style, ...) are left for QApplication.
#include <QString>
#include <QStringList>

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    QString text; // the help, the version line or the error, ending in a line break
};

// arguments: without the program's own name.
CommandLine ParseCommandLine(const QStringList& arguments);

// Answers --help, --version or a wrong argument on the console. Returns the
// exit status, or -1 when the program is to run.
int AnswerCommandLine(int argc, char** argv);
