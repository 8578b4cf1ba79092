// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared pieces of the add-on tests: prompts answered by the test, folder
// snapshots, and a game with packages on drive D:.
#include "GameFixture.h"
#include "PackageFixture.h"
#include "ScriptedPrompts.h"
#include "addons/PackageFormat.h"
#include "widgets/BusyPointer.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

// Readable failure output.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline const QString kGame = QStringLiteral("C:\\sierra\\gpl");

// Every file and folder under a host folder: relative path -> bytes
// (folders as "<dir>"), names exactly as on disk.
using Tree = QMap<QString, QByteArray>;
// A tree in failure output: each name with its size and a hash of its bytes.
inline void PrintTo(const Tree& tree, std::ostream* os)
{
    *os << "{";
    for (auto it = tree.begin(); it != tree.end(); ++it)
        *os << "\n  " << it.key().toStdString() << " (" << it.value().size() << " bytes, #" << qHash(it.value()) << ")";
    *os << " }";
}
inline Tree Snapshot(const QString& hostFolder)
{
    Tree tree;
    QDirIterator it(hostFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(hostFolder).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            tree.insert(rel, "<dir>");
        } else {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            tree.insert(rel, f.readAll());
        }
    }
    return tree;
}

// The tree without the entries under the given relative folders.
inline Tree Without(Tree tree, const QStringList& folders)
{
    for (auto it = tree.begin(); it != tree.end();) {
        bool drop = false;
        for (const QString& f : folders)
            drop = drop || it.key() == f || it.key().startsWith(f + QLatin1Char('/'));
        it = drop ? tree.erase(it) : std::next(it);
    }
    return tree;
}

// A built installation in use, with packages written under D:\packages.
class AddOnTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game.buildInstallation(kGame);
        game.useInstallation(kGame);
        BusyPointer::set(false);
    }
    void TearDown() override { BusyPointer::set(false); }

    QString package(const QString& name, const PackageSpec& spec)
    {
        const QString folder = QStringLiteral("D:\\packages\\") + name;
        WritePackage(game, folder, spec);
        return folder;
    }
    QString teamPath(const QString& folder) const { return kGame + QStringLiteral("\\cars\\cars67\\") + folder; }
    QString teamHost(const QString& folder) const { return game.host(teamPath(folder)); }
    Tree teamTree(const QString& folder) const { return Snapshot(teamHost(folder)); }
    Tree gameTree() const { return Snapshot(game.host(kGame)); }
    QByteArray read(const QString& path) const { return game.readFile(path); }

    GameFixture game;
    ScriptedPrompts prompts;
};

// 5 March 2002, 14:07:09 gives the stamp 5320021479.
inline QDateTime FixedTime()
{
    return QDateTime(QDate(2002, 3, 5), QTime(14, 7, 9));
}
