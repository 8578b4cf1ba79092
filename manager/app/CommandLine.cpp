// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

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

QString versionLine()
{
    return QStringLiteral("Velmora %1.%2.%3\n")
        .arg(VELMORA_VERSION_MAJOR)
        .arg(VELMORA_VERSION_MINOR)
        .arg(VELMORA_VERSION_PATCH);
}

QString helpText()
{
    return QStringLiteral(
        "Usage: velmora [--help | --version]\n"
        "\n"
        "Velmora, the car-set manager for GPL. It finds the game installation itself\n"
        "(the remembered one, else the usual folders on every drive, else it asks)\n"
        "and takes no other arguments.\n"
        "\n"
        "  --help     show this text and end\n"
        "  --version  show the version and end\n"
        "\n"
        "Qt's own options (-platform, -style, ...) are accepted as by any Qt program.\n");
}

CommandLine error(const QString& text)
{
    return {CommandLine::Action::Error,
            QStringLiteral("velmora: %1\nTry 'velmora --help'.\n").arg(text)};
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return {CommandLine::Action::Help, helpText()};
        if (argument == QLatin1String("--version"))
            return {CommandLine::Action::Version, versionLine()};
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-"))
            return error(QStringLiteral("unexpected argument '%1'").arg(argument));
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
    return {};
}

int AnswerCommandLine(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = ParseCommandLine(arguments);
    if (line.action == CommandLine::Action::Run)
        return -1;
    const QByteArray text = line.text.toLocal8Bit();
    std::FILE* out = line.action == CommandLine::Action::Error ? stderr : stdout;
    std::fwrite(text.constData(), 1, size_t(text.size()), out);
    std::fflush(out);
    return line.action == CommandLine::Action::Error ? 2 : 0;
}
