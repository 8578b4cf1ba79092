// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

// Qt's own options, as QGuiApplication and QApplication read them; with one
// dash or two, the value in the next argument or after "=".
const QStringList kQtOptionsWithValue{
    QStringLiteral("platform"), QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
    QStringLiteral("plugin"), QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"), QStringLiteral("session"), QStringLiteral("display"),
    QStringLiteral("geometry"), QStringLiteral("style"), QStringLiteral("stylesheet"),
    QStringLiteral("qmljsdebugger")};
const QStringList kQtFlags{QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
                           QStringLiteral("dograb"), QStringLiteral("sync"), QStringLiteral("testability")};

const char kHelp[] =
    "Usage: typhra [GAME-FOLDER]\n"
    "       typhra --help | --version\n"
    "\n"
    "Typhra changes the font sizes of eight on-screen texts of GPL inside the game's\n"
    "executable gpl.exe (releases 1.2.0.1 and 1.2.0.2). It works on the gpl.exe in\n"
    "GAME-FOLDER, or in the current folder when none is given.\n"
    "\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n"
    "\n"
    "Qt's own options (-platform, -style, ...) are accepted as by any Qt program.\n";

CommandLine error(const QString& text)
{
    CommandLine line;
    line.action = CommandLine::Action::Error;
    line.text = QStringLiteral("typhra: %1\nTry 'typhra --help'.\n").arg(text);
    return line;
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments, const QString& currentFolder)
{
    QStringList folders;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            folders << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            CommandLine line;
            line.action = CommandLine::Action::Help;
            line.text = QString::fromUtf8(kHelp);
            return line;
        }
        if (argument == QLatin1String("--version")) {
            CommandLine line;
            line.action = CommandLine::Action::Version;
            line.text = QStringLiteral("Typhra " TYPHRA_VERSION_TEXT "\n");
            return line;
        }
        QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const bool inlineValue = name.contains(QLatin1Char('='));
        name = name.section(QLatin1Char('='), 0, 0);
        if (kQtOptionsWithValue.contains(name)) {
            if (!inlineValue && ++i >= arguments.size())
                return error(QStringLiteral("option '%1' needs a value").arg(argument));
            continue;
        }
        if (kQtFlags.contains(name) && !inlineValue)
            continue;
        return error(QStringLiteral("unknown option '%1'").arg(argument));
    }
    if (folders.size() > 1)
        return error(QStringLiteral("one game folder at most, not %1").arg(folders.join(QLatin1Char(' '))));
    CommandLine line;
    line.folder = QDir::cleanPath(QDir(currentFolder).absoluteFilePath(folders.value(0, QStringLiteral("."))));
    if (!folders.isEmpty() && !QFileInfo(line.folder).isDir())
        return error(QStringLiteral("'%1' is not a folder").arg(folders.first()));
    return line;
}

CommandLine ReadCommandLine(int argc, char** argv, int* status)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = ParseCommandLine(arguments, QDir::currentPath());
    *status = -1;
    if (line.action != CommandLine::Action::Run) {
        const QByteArray text = line.text.toLocal8Bit();
        std::FILE* out = line.action == CommandLine::Action::Error ? stderr : stdout;
        std::fwrite(text.constData(), 1, size_t(text.size()), out);
        std::fflush(out);
        *status = line.action == CommandLine::Action::Error ? 2 : 0;
    }
    return line;
}
