// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs an operation of the programs in a process of its own (tests/reliability
// helpers), killed at a chosen file call or on a full disk, and compares
// folder trees before and after.
#include <QByteArray>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct OpResult
{
    bool killed = false;   // ended by SIGKILL
    int exitCode = -1;
    QStringList said;      // every text the program showed, line breaks as "\n"
    QString outcome;
    QString errors;        // the program's stderr
    QStringList injected;  // faults the program's fault seam injected (velmora_op's VLM_FAULT)
    bool notPermitted = false; // a file system of its own was asked for and could not be mounted
};

// Runs program with args. crashDir and crashAt set up the crash-point library
// (crashAt 0: no kill); fullAfter >= 0 makes writes under crashDir fail once
// that many bytes are written; log collects the calls.
struct OpRun
{
    QString program;
    QStringList args;
    QString crashDir;
    long crashAt = 0;
    long long fullAfter = -1;
    QString log;
    QMap<QString, QString> env;
    // A host folder (a drive) that gets a tmpfs of its own for the run, in a
    // private mount namespace, so that moves to and from it copy for real:
    // its content is copied onto the tmpfs before and back after the run.
    QString ownFileSystem;
    QString ownFileSystemOptions = QStringLiteral("size=64m");
    // >= 0: that file system is filled, once the content is on it, until only
    // this many bytes are free (0: not a block free); emptied again after the run.
    long long ownFileSystemLeave = -1;
};
OpResult run(const OpRun& op);

// The file-changing calls an operation makes under crashDir, one per line.
QStringList callsOf(OpRun op, const QString& scratchFolder);

// Every file and folder under a host folder: relative path -> content
// (folders as "<folder>").
using Tree = QMap<QString, QByteArray>;
Tree snapshot(const QString& hostFolder);
// Copies a folder tree (cp -a).
void copyTree(const QString& from, const QString& to);

// Names of our own temporaries (".<name>.vlm-<hex>.tmp") anywhere in the tree.
QStringList leftoverTemporaries(const Tree& tree);

// The entries of a tree under one folder, relative to that folder.
Tree under(const Tree& tree, const QString& folder);

// Files of `files` (relative name -> bytes) that are neither whole in `folder`
// nor whole anywhere under one of `backups`.
QStringList lostFiles(const Tree& files, const Tree& tree, const QString& folder, const QStringList& backups);

// Paths where two trees differ, for messages.
QString difference(const Tree& a, const Tree& b);

// Runs op on a real full file system: a tmpfs of its own in a private mount
// namespace, holding a copy of fixtureRoot with leaveBytes free; afterwards
// the tmpfs's content is copied to resultRoot. Arguments naming fixtureRoot
// or a path under it name the same place on the tmpfs. Returns false when the
// namespace or the mount is refused (no result then).
bool runOnFullTmpfs(const OpRun& op, const QString& fixtureRoot, long long leaveBytes, const QString& resultRoot,
                    OpResult* result);

// The helper programs and the crash-point library, as built.
QString velmoraOp();
QString typhraOp();
QString crashLibrary();
