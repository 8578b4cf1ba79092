// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Typhra's command line: an optional game folder, --help and --version. It is
// read before any Qt application object exists, so --help and --version answer
// with no display at all. Qt's own options (-platform, -style, ...) are left
// for QApplication.
#include <QString>
#include <QStringList>

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    QString folder; // where gpl.exe is looked for (Run); absolute
    QString text;   // the help, the version line or the error, ending in a line break
};

// arguments: without the program's own name. A folder given relative is taken
// from currentFolder, which is also the folder when none is given.
CommandLine ParseCommandLine(const QStringList& arguments, const QString& currentFolder);

// Parses the process's arguments; answers --help, --version or a wrong
// argument on the console and sets status to the exit status. Otherwise
// status is -1 and the result holds the folder to work in.
CommandLine ReadCommandLine(int argc, char** argv, int* status);
