// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoDisplay.h"

#include <QRegularExpression>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace {
QtMessageHandler g_previous = nullptr;
QString g_said; // what Qt said about its platform plugins so far

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The plugin Qt tried and why it failed come in warnings before the stop.
    if (NoDisplay::IsPlatformFailure(message))
        g_said += message + QLatin1Char('\n');
    if (type == QtFatalMsg && NoDisplay::IsPlatformFailure(message)) {
        const QString text = NoDisplay::Explanation(g_said, NoDisplay::FromEnvironment());
        std::fputs(text.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        // Nothing of the program has started: no window, no file touched.
        std::_Exit(1);
    }
    if (g_previous)
        g_previous(type, context, message);
}
}

NoDisplay::Setting NoDisplay::FromEnvironment()
{
    return {qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("WAYLAND_DISPLAY"),
            qEnvironmentVariable("DISPLAY")};
}

bool NoDisplay::IsPlatformFailure(const QString& qtMessage)
{
    return qtMessage.contains(QLatin1String("Qt platform plugin"), Qt::CaseInsensitive);
}

QString NoDisplay::Explanation(const QString& qtMessage, const Setting& setting)
{
    static const QRegularExpression pluginName(QStringLiteral("platform plugin \"([^\"]+)\""));
    const QString plugin = pluginName.match(qtMessage).captured(1);
    const bool missing = qtMessage.contains(QLatin1String("could not find"), Qt::CaseInsensitive);

    QString text = QStringLiteral("Velmora cannot start: it found no way to open its window.\n");
    if (missing && plugin.startsWith(QLatin1String("wayland"))) {
        text += QStringLiteral(
            "It was asked to use Wayland, but Qt's Wayland support is not installed.\n"
            "Install the package qt6-wayland (sudo apt install qt6-wayland), or start Velmora\n"
            "without QT_QPA_PLATFORM=%1 so that it uses X11 (Xwayland).\n")
                    .arg(setting.platform.isEmpty() ? plugin : setting.platform);
    } else if (missing) {
        text += QStringLiteral("The window-system support \"%1\" it was asked to use is not installed.\n"
                               "Start Velmora without QT_QPA_PLATFORM=%2, or install the Qt 6 package that brings it.\n")
                    .arg(plugin, setting.platform.isEmpty() ? plugin : setting.platform);
    } else if (setting.waylandDisplay.isEmpty() && setting.xDisplay.isEmpty()) {
        text += QStringLiteral(
            "There is no desktop to show it on: neither WAYLAND_DISPLAY nor DISPLAY is set\n"
            "(a terminal outside the desktop session, or a remote login without a display).\n"
            "Start Velmora from your desktop's menu, or from a terminal in your desktop session.\n");
    } else {
        QStringList displays;
        if (!setting.waylandDisplay.isEmpty())
            displays << QStringLiteral("WAYLAND_DISPLAY=%1").arg(setting.waylandDisplay);
        if (!setting.xDisplay.isEmpty())
            displays << QStringLiteral("DISPLAY=%1").arg(setting.xDisplay);
        text += QStringLiteral(
            "The desktop it was pointed at (%1) did not let it in: the session may have\n"
            "ended, or this user may not be allowed to use it. On a Wayland desktop, installing\n"
            "qt6-wayland lets Velmora talk to it directly. Start Velmora from your desktop's menu,\n"
            "or from a terminal in your desktop session.\n")
                    .arg(displays.join(QLatin1String(", ")));
    }
    // Qt's own words about the plugin, for whoever helps the player.
    QString said = qtMessage.section(QLatin1Char('\n'), 0, 0).trimmed();
    for (const QString& line : qtMessage.split(QLatin1Char('\n')))
        if (pluginName.match(line).hasMatch()) {
            said = line.trimmed();
            break;
        }
    text += QStringLiteral("(Qt: %1)\n").arg(said);
    return text;
}

NoDisplay::Watch::Watch()
{
    g_previous = qInstallMessageHandler(handle);
}

NoDisplay::Watch::~Watch()
{
    qInstallMessageHandler(g_previous);
    g_previous = nullptr;
}
