// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A start with no window system to show a window on. Qt stops the program
// with a message of its own when no platform plugin can be loaded; before it
// does, the player is told in plain words what is missing and what to do.
#include <QString>

namespace NoDisplay {

// What was there to show a window on, as the start found it.
struct Setting
{
    QString platform;       // QT_QPA_PLATFORM, empty when not set
    QString waylandDisplay; // WAYLAND_DISPLAY
    QString xDisplay;       // DISPLAY
};
Setting FromEnvironment();

// The player's explanation for what Qt said about its platform plugins (its
// warnings naming the plugin it tried, then the message it stops with).
QString Explanation(const QString& qtMessage, const Setting& setting);

// Whether a message of Qt is the one it stops a start without a platform with.
bool IsPlatformFailure(const QString& qtMessage);

// While it lives, Qt's stop for want of a platform plugin writes the
// explanation on the error stream and ends the program with status 1;
// every other message goes where it went before.
class Watch
{
public:
    Watch();
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
};

}
