// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Power cuts for the reliability tests: drive folders mounted on the power-cut
// file system (vlm_powercut), an operation run on them and killed at a chosen
// file-changing call, then the power cut: each drive keeps what a disk would
// hold after a power loss.
#include "Harness.h"

#include <QMultiHash>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

enum class CutMode { Strict, Reorder };

// Why power cuts cannot be tried here (libfuse3 missing at build time, no
// /dev/fuse, a mount refused), or empty when they can.
QString powerCutUnavailable();

// One drive folder on the power-cut file system: its content moves to a
// backing folder beside it, and the file system is mounted in its place.
class PowerCutDrive
{
public:
    // mode "strict", "reorder" or "keep" (no loss: for counting). versions:
    // a log of the whole versions of the files the program wrote (optional).
    PowerCutDrive(const QString& folder, const QString& mode, quint64 seed, const QString& versions = QString());
    ~PowerCutDrive();
    PowerCutDrive(const PowerCutDrive&) = delete;
    PowerCutDrive& operator=(const PowerCutDrive&) = delete;

    bool mounted() const { return m_mounted; }
    QString why() const { return m_why; }
    QString mountPoint() const { return m_folder; }

    // Cuts the power: unmounts, lets the file system rewrite the backing
    // folder, and puts it back in the drive's place. Returns the file
    // system's line on what was lost.
    QString cut();

private:
    QString m_folder;
    QString m_backing;
    QProcess m_fs;
    bool m_mounted = false;
    QString m_why;
};

// What one cut left, for the checks.
struct Cut
{
    long point = 0;        // the call the process was killed before; 0: after it ended
    QString call;          // that call, as the crash-point library logs it
    quint64 seed = 0;      // the reordering's seed
    OpResult killed;       // the run that was cut
    QString lost;          // the file systems' lines on what was lost
    // Every whole version of a file the program made before the cut (its
    // content as it closed it or renamed it), by case-folded name: "hash size".
    QMultiHash<QString, QString> versions;
    QString describe() const;
};

// The files of `tree` that are not whole: neither as in `before` (under any
// name alike, as a backup keeps it) nor a whole version the program made
// before the cut. Our own temporaries are left out: the next write to their
// folder removes them.
QStringList notWhole(const Tree& tree, const Tree& before, const Cut& cut);

struct PowerCutPlan
{
    QStringList drives = {QStringLiteral("c")}; // folders under the root, each a file system of its own
    CutMode mode = CutMode::Strict;
    // Strict: every call and once after the end. Reorder: this many random
    // cuts (call and seed drawn from a generator seeded with `seed`).
    int randomCuts = 0;
    quint64 seed = 1;
};

// Runs makeOp's operation on copies of templateRoot, cut at each point the
// plan names; checkCut sees the tree the cut left, then checkAgain the tree
// after the operation is run again without a cut (its result given).
// Returns the number of cuts tried.
int everyPowerCut(const QString& templateRoot, const PowerCutPlan& plan,
                  const std::function<OpRun(const QString& root)>& makeOp,
                  const std::function<void(const QString& root, const Tree& afterCut, const Cut& cut)>& checkCut,
                  const std::function<void(const QString& root, const OpResult& again, const Cut& cut)>& checkAgain);

// The path of the power-cut file system as built (empty without libfuse3).
QString powerCutFileSystem();
