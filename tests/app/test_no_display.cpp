// SPDX-License-Identifier: GPL-3.0-or-later
// A start with nothing to show a window on: the player reads what is missing
// and what to do, on the error stream, and the program ends with status 1
// rather than Qt's abort alone.
#include "app/NoDisplay.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Qt's own stop, as Qt 6 words it for a plugin it cannot find and for one it
// finds but cannot start.
const QString kNotFound = QStringLiteral(
    "This application failed to start because no Qt platform plugin could be initialized. Reinstalling the "
    "application may fix this problem.\n\nAvailable platform plugins are: eglfs, offscreen, xcb.");
const QString kWaylandNotFound = QStringLiteral(
    "Could not find the Qt platform plugin \"wayland\" in \"\"\nThis application failed to start because no Qt "
    "platform plugin could be initialized.");
const QString kXcbFoundButFailed = QStringLiteral(
    "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.\nThis application failed to "
    "start because no Qt platform plugin could be initialized.");

TEST(NoDisplay, TheExplanationSaysWhatIsMissingAndWhatToDo)
{
    const struct
    {
        const char* what;
        QString message;
        NoDisplay::Setting setting;
        std::vector<const char*> says;
    } cases[] = {
        {"Wayland asked for, its support not installed", kWaylandNotFound, {"wayland", "wayland-0", ""},
         {"Qt's Wayland support is not installed", "sudo apt install qt6-wayland", "QT_QPA_PLATFORM=wayland"}},
        {"another platform asked for, not installed", QStringLiteral("Could not find the Qt platform plugin \"vnc\" in \"\""),
         {"vnc", "", ":0"}, {"\"vnc\"", "is not installed", "without QT_QPA_PLATFORM=vnc"}},
        {"no desktop at all", kXcbFoundButFailed, {"", "", ""},
         {"neither WAYLAND_DISPLAY nor DISPLAY is set", "Start Velmora from your desktop's menu"}},
        {"a display that does not let it in", kXcbFoundButFailed, {"", "", ":7"},
         {"DISPLAY=:7", "did not let it in", "qt6-wayland"}},
        {"a Wayland display that does not let it in", kXcbFoundButFailed, {"", "wayland-1", ":0"},
         {"WAYLAND_DISPLAY=wayland-1, DISPLAY=:0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = NoDisplay::Explanation(c.message, c.setting);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Velmora cannot start: it found no way to open its window.\n")));
        for (const char* part : c.says)
            EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
        // Qt's line about the plugin goes along, for whoever helps.
        EXPECT_TRUE(text.contains(QStringLiteral("(Qt: ") + c.message.section(QLatin1Char('\n'), 0, 0)))
            << text.toStdString();
    }
    EXPECT_TRUE(NoDisplay::IsPlatformFailure(kNotFound));
    EXPECT_FALSE(NoDisplay::IsPlatformFailure(QStringLiteral("QFont::setPointSizeF: Point size <= 0")));
}

// The program itself, started where there is no display and where the
// Wayland display named does not exist.
TEST(NoDisplay, TheProgramSaysSoAndEndsWithStatusOne)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const struct
    {
        const char* what;
        QString platform, waylandDisplay;
        const char* says;
    } cases[] = {
        {"no display", QString(), QString(), "neither WAYLAND_DISPLAY nor DISPLAY is set"},
        {"a Wayland display that is not there", QStringLiteral("wayland"), QStringLiteral("velmora-test-nowhere"),
         "(WAYLAND_DISPLAY=velmora-test-nowhere) did not let it in"},
        {"a platform that does not exist", QStringLiteral("nosuchplatform"), QString(),
         "The window-system support \"nosuchplatform\" it was asked to use is not installed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        if (!c.platform.isEmpty())
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), c.platform);
        if (!c.waylandDisplay.isEmpty())
            env.insert(QStringLiteral("WAYLAND_DISPLAY"), c.waylandDisplay);
        QProcess velmora;
        velmora.setProcessEnvironment(env);
        velmora.start(QStringLiteral(VELMORA_PROGRAM), {});
        ASSERT_TRUE(velmora.waitForFinished(30000));
        const QString err = QString::fromLocal8Bit(velmora.readAllStandardError());
        EXPECT_EQ(velmora.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(velmora.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("Velmora cannot start: it found no way to open its window.")))
            << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.says))) << err.toStdString();
    }
}

} // namespace
