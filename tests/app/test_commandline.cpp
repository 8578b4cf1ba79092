// SPDX-License-Identifier: GPL-3.0-or-later
// Velmora's command line: what each argument list decides. Qt's own options
// pass through to QApplication; anything else of ours is refused.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using Action = CommandLine::Action;

TEST(CommandLine, DecidesWhatTheProgramDoes)
{
    struct Case {
        QStringList arguments;
        Action action;
        const char* textStart;
    };
    const Case cases[] = {
        {{}, Action::Run, ""},
        {{QStringLiteral("--version")}, Action::Version, "Velmora 1.0.0\n"},
        {{QStringLiteral("--help")}, Action::Help, "Usage: velmora"},
        {{QStringLiteral("-h")}, Action::Help, "Usage: velmora"},
        // Qt's options, with the value apart, joined, or with two dashes.
        {{QStringLiteral("-platform"), QStringLiteral("offscreen")}, Action::Run, ""},
        {{QStringLiteral("-style=fusion"), QStringLiteral("-reverse")}, Action::Run, ""},
        {{QStringLiteral("--platform"), QStringLiteral("xcb"), QStringLiteral("--version")}, Action::Version,
         "Velmora "},
        // A Qt option's value is not read as an option of ours.
        {{QStringLiteral("-qwindowtitle"), QStringLiteral("--help")}, Action::Run, ""},
        {{QStringLiteral("C:\\sierra\\gpl")}, Action::Error, "velmora: unexpected argument 'C:\\sierra\\gpl'"},
        {{QStringLiteral("--frobnicate")}, Action::Error, "velmora: unknown option '--frobnicate'"},
        {{QStringLiteral("-reverse=yes")}, Action::Error, "velmora: unknown option"},
        {{QStringLiteral("-platform")}, Action::Error, "velmora: option '-platform' needs a value"},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        const std::string shown = c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(line.action, c.action) << shown;
        if (c.action == Action::Run) {
            EXPECT_TRUE(line.text.isEmpty()) << shown << " -> " << line.text.toStdString();
            continue;
        }
        EXPECT_TRUE(line.text.startsWith(QString::fromLatin1(c.textStart))) << shown << " -> " << line.text.toStdString();
        EXPECT_TRUE(line.text.endsWith(QLatin1Char('\n'))) << shown;
        if (c.action == Action::Error) {
            EXPECT_TRUE(line.text.contains(QLatin1String("--help"))) << shown;
        }
    }
}

} // namespace
