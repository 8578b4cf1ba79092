// SPDX-License-Identifier: GPL-3.0-or-later
// Typhra's command line: the game folder it works in, --help and --version.
#include "CommandLine.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Action = CommandLine::Action;

TEST(TyphraCommandLine, DecidesTheFolderAndWhatTheProgramDoes)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString current = root.filePath(QStringLiteral("current"));
    const QString game = root.filePath(QStringLiteral("sierra/gpl"));
    ASSERT_TRUE(QDir().mkpath(current));
    ASSERT_TRUE(QDir().mkpath(game));
    const QString nowhere = root.filePath(QStringLiteral("missing"));
    struct Case {
        QStringList arguments;
        Action action;
        QString folder;        // for Run
        const char* textStart; // otherwise
    };
    const Case cases[] = {
        {{}, Action::Run, current, ""},
        {{game}, Action::Run, game, ""},
        {{game + QStringLiteral("/")}, Action::Run, game, ""},
        // Relative to the current folder.
        {{QStringLiteral("../sierra/gpl")}, Action::Run, game, ""},
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), game}, Action::Run, game, ""},
        {{QStringLiteral("--"), game}, Action::Run, game, ""},
        {{QStringLiteral("--version")}, Action::Version, {}, "Typhra " TYPHRA_VERSION_TEXT "\n"},
        {{game, QStringLiteral("--help")}, Action::Help, {}, "Usage: typhra [GAME-FOLDER]"},
        {{QStringLiteral("-h")}, Action::Help, {}, "Usage: typhra"},
        {{nowhere}, Action::Error, {}, "typhra: '"},
        {{game, current}, Action::Error, {}, "typhra: one game folder at most"},
        {{QStringLiteral("--force")}, Action::Error, {}, "typhra: unknown option '--force'"},
        {{QStringLiteral("-style")}, Action::Error, {}, "typhra: option '-style' needs a value"},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments, current);
        const std::string shown = c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(line.action, c.action) << shown;
        if (c.action == Action::Run) {
            EXPECT_EQ(line.folder, c.folder) << shown;
            EXPECT_TRUE(line.text.isEmpty()) << shown;
        } else {
            EXPECT_TRUE(line.text.startsWith(QString::fromLatin1(c.textStart))) << shown << " -> " << line.text.toStdString();
            EXPECT_TRUE(line.text.endsWith(QLatin1Char('\n'))) << shown;
        }
    }
}
