// SPDX-License-Identifier: GPL-3.0-or-later
#include "Harness.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Reads the helper's whole stdout once it has ended and sorts its lines by prefix. Each "said: "
// line adds to said and each "injected: " line adds to injected, while a later "outcome: " line
// replaces an earlier one. Other lines are ignored. For example, "outcome: done" gives outcome
// "done". When rawOut is given, it receives the unsplit stdout, so callers can look for the
// scripts' own markers.
OpResult parse(QProcess& p, QString* rawOut = nullptr)
{
    OpResult r;
    // Any death by signal that QProcess reports as CrashExit counts here, and exitCode only means
    // something when this is false.
    r.killed = p.exitStatus() == QProcess::CrashExit;
    r.exitCode = p.exitCode();
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    if (rawOut)
        *rawOut = out;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("said: ")))
            r.said << line.mid(6);
        else if (line.startsWith(QLatin1String("outcome: ")))
            r.outcome = line.mid(9);
        else if (line.startsWith(QLatin1String("injected: ")))
            r.injected << line.mid(10);
    }
    r.errors = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// Starts from the host's environment and sets the offscreen Qt platform, so helpers run without a
// display. The crash-library settings are added only when crashDir is set.
QProcessEnvironment environmentOf(const OpRun& op)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // With an empty crashDir none of the VLM_CRASH variables are set, so crashAt, fullAfter and
    // log then have no effect.
    if (!op.crashDir.isEmpty()) {
        // Around a mount namespace only the program itself gets the library.
        env.insert(op.ownFileSystem.isEmpty() ? QStringLiteral("LD_PRELOAD") : QStringLiteral("VLM_PRELOAD"),
                   crashLibrary());
        env.insert(QStringLiteral("VLM_CRASH_DIR"), op.crashDir);
        env.insert(QStringLiteral("VLM_CRASH_AT"), QString::number(op.crashAt));
        if (op.fullAfter >= 0)
            env.insert(QStringLiteral("VLM_FULL_AFTER"), QString::number(op.fullAfter));
        if (!op.log.isEmpty())
            env.insert(QStringLiteral("VLM_CRASH_LOG"), op.log);
    }
    // Applied last, so entries in op.env override anything set above, the crash settings included.
    for (auto it = op.env.begin(); it != op.env.end(); ++it)
        env.insert(it.key(), it.value());
    return env;
}

} // namespace

// Without ownFileSystem the program is started directly. With it, the program runs through unshare
// and a shell script that gives the folder a tmpfs of its own. Both paths wait at most 120
// seconds.
OpResult run(const OpRun& op)
{
    QProcess p;
    p.setProcessEnvironment(environmentOf(op));
    if (op.ownFileSystem.isEmpty()) {
        p.start(op.program, op.args);
        // The wait's result is not checked: after a timeout, parse reads whatever output there is.
        p.waitForFinished(120000);
        return parse(p);
    }
    // The folder's content stays reachable through a bind mount while the
    // tmpfs covers the folder; a kill of the program is passed on as a kill.
    const QString disk = op.ownFileSystem + QStringLiteral(".disk");
    QDir().mkpath(disk);
    // Either mount failing exits 99 before the marker is printed. The fill size is free blocks
    // times block size minus LEAVE: 1000 blocks of 4096 bytes with LEAVE 8192 give a filler of
    // 4087808 bytes. Only the program gets VLM_PRELOAD as LD_PRELOAD, while mount, cp and find run
    // without it. Afterwards the host content is replaced by what the tmpfs holds.
    const QString script = QStringLiteral(
        "set -u\n"
        "mount --bind \"$OWN\" \"$DISK\" 2>/dev/null || exit 99\n"
        "mount -t tmpfs -o \"$OPTS\" tmpfs \"$OWN\" 2>/dev/null || exit 99\n"
        "echo 'namespace: ok'\n"
        "cp -a \"$DISK/.\" \"$OWN/\"\n"
        "if [ \"$LEAVE\" -ge 0 ]; then\n"
        "  fill=$(( $(stat -f -c '%a * %S' \"$OWN\") - LEAVE ))\n"
        "  [ $fill -gt 0 ] && head -c $fill /dev/zero > \"$OWN/.vlm-filler\" 2>/dev/null\n"
        "fi\n"
        "LD_PRELOAD=\"${VLM_PRELOAD:-}\" \"$@\"\n"
        "rc=$?\n"
        "rm -f \"$OWN/.vlm-filler\"\n"
        "find \"$DISK\" -mindepth 1 -maxdepth 1 -exec rm -rf {} +\n"
        "cp -a \"$OWN/.\" \"$DISK/\"\n"
        "[ $rc -eq 137 ] && kill -9 $$\n"
        "exit $rc\n");
    // The "sh" after the script becomes $0, so op.program and op.args arrive in the script as
    // "$@".
    QStringList args{QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                     QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), op.program};
    args += op.args;
    // Builds on the environment set above, so the crash settings and op.env stay while the
    // script's own variables are added.
    QProcessEnvironment env = p.processEnvironment();
    env.insert(QStringLiteral("OWN"), op.ownFileSystem);
    env.insert(QStringLiteral("DISK"), disk);
    env.insert(QStringLiteral("OPTS"), op.ownFileSystemOptions);
    env.insert(QStringLiteral("LEAVE"), QString::number(op.ownFileSystemLeave));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("unshare"), args);
    OpResult result;
    // An unshare that cannot be started is reported only as notPermitted; killed and exitCode keep
    // their defaults.
    if (!p.waitForStarted()) {
        result.notPermitted = true;
        return result;
    }
    p.waitForFinished(120000);
    QString out;
    result = parse(p, &out);
    // The marker is printed only after both mounts succeeded, so its absence means the namespace
    // or a mount was refused and the output says nothing about the program.
    result.notPermitted = !out.contains(QLatin1String("namespace: ok"));
    // Writes through the bind mount landed in the host folder itself, so on the host this removes
    // the mount point folder beside it.
    QDir(disk).removeRecursively();
    return result;
}

// op is taken by value, so setting log and crashAt leaves the caller's copy as it was. With
// crashAt 0 the library logs each call without killing. The log is read one call per line, and a
// log that cannot be opened yields an empty list.
QStringList callsOf(OpRun op, const QString& scratchFolder)
{
    op.log = scratchFolder + QStringLiteral("/calls.log");
    // Removed first, so only this run's calls are read back.
    QFile::remove(op.log);
    op.crashAt = 0;
    run(op);
    QFile f(op.log);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Keys are relative paths with '/', for example "c/a.txt". Hidden and system entries are included,
// folders are stored as "<folder>", and files that cannot be opened are stored as "<unreadable>".
// QMap keeps the keys sorted.
Tree snapshot(const QString& hostFolder)
{
    Tree tree;
    QDirIterator it(hostFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(hostFolder);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = base.relativeFilePath(path);
        if (QFileInfo(path).isDir()) {
            tree.insert(rel, "<folder>");
        } else {
            QFile f(path);
            tree.insert(rel, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
        }
    }
    return tree;
}

// "from/." copies from's content, hidden entries too, into `to` rather than into a subfolder named
// after from; -a keeps modes and times. cp's exit status is not looked at.
void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from + QStringLiteral("/."), to});
}

QStringList leftoverTemporaries(const Tree& tree)
{
    // Matches a path component such as ".a.txt.vlm-0a1b2c3d.tmp" anywhere in the key: a leading
    // dot and exactly eight lowercase hex digits. "(/|$)" also matches every entry inside such a
    // temporary folder.
    static const QRegularExpression own(QStringLiteral("(^|/)\\.[^/]+\\.vlm-[0-9a-f]{8}\\.tmp(/|$)"));
    QStringList found;
    for (auto it = tree.begin(); it != tree.end(); ++it)
        if (own.match(it.key()).hasMatch())
            found << it.key();
    return found;
}

// The '/' appended to folder keeps "c" from taking "cd/x", and the folder's own entry "c" is left
// out. "c/a/b" becomes "a/b".
Tree under(const Tree& tree, const QString& folder)
{
    Tree part;
    for (auto it = tree.begin(); it != tree.end(); ++it)
        if (it.key().startsWith(folder + QLatin1Char('/')))
            part.insert(it.key().mid(folder.size() + 1), it.value());
    return part;
}

QStringList lostFiles(const Tree& files, const Tree& tree, const QString& folder, const QStringList& backups)
{
    QStringList lost;
    for (auto it = files.begin(); it != files.end(); ++it) {
        // Folders are never reported as lost, only files.
        if (it.value() == "<folder>")
            continue;
        // Whole in place: the same bytes at the same relative path under folder, compared
        // case-sensitively.
        if (tree.value(folder + QLatin1Char('/') + it.key()) == it.value())
            continue;
        bool kept = false;
        // Otherwise, kept means any entry under a backup (prefix compared ignoring case) has the
        // same bytes and the same last name ignoring case, at any depth. For example, "x/a.txt" is
        // kept by "Bak/old/A.TXT".
        for (auto t = tree.begin(); t != tree.end() && !kept; ++t) {
            const QString name = t.key().section(QLatin1Char('/'), -1);
            for (const QString& b : backups)
                kept = kept || (t.key().startsWith(b + QLatin1Char('/'), Qt::CaseInsensitive) && t.value() == it.value()
                                && name.compare(it.key().section(QLatin1Char('/'), -1), Qt::CaseInsensitive) == 0);
        }
        if (!kept) {
            QStringList backedUp;
            for (auto t = tree.begin(); t != tree.end(); ++t)
                for (const QString& b : backups)
                    if (t.key().startsWith(b + QLatin1Char('/'), Qt::CaseInsensitive))
                        backedUp << t.key();
            // Lists every entry under the backups, folders too, for example "x/a.txt (backups
            // hold: bak/a.txt)".
            lost << it.key() + QStringLiteral(" (backups hold: ") + backedUp.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
    }
    return lost;
}

// Lines for entries only in a or changed come first in key order, then those only in b; identical
// trees give an empty string.
QString difference(const Tree& a, const Tree& b)
{
    QStringList lines;
    for (auto it = a.begin(); it != a.end(); ++it) {
        if (!b.contains(it.key()))
            lines << QStringLiteral("only before: ") + it.key();
        else if (b.value(it.key()) != it.value())
            lines << QStringLiteral("changed: ") + it.key();
    }
    for (auto it = b.begin(); it != b.end(); ++it)
        if (!a.contains(it.key()))
            lines << QStringLiteral("only after: ") + it.key();
    return lines.join(QLatin1Char('\n'));
}

// Returns true only when the program ran on the tmpfs; the checks below return false otherwise.
bool runOnFullTmpfs(const OpRun& op, const QString& fixtureRoot, long long leaveBytes, const QString& resultRoot,
                    OpResult* result)
{
    // Setting VLM_FULLDISK_PRELOAD makes callers take their non-mounting path even where mounts
    // work.
    if (qEnvironmentVariableIsSet("VLM_FULLDISK_PRELOAD"))
        return false; // the fallback asked for, to try it where mounting works
    // The mount point stands where the fixture's root is named in op.args.
    const QString mount = resultRoot + QStringLiteral(".mnt");
    QDir().mkpath(mount);
    QDir().mkpath(resultRoot);
    // Unlike run's script, the marker is printed before the mount, so a missing marker means no
    // namespace, and exit 99 means the 4 MiB tmpfs was refused.
    const QString script = QStringLiteral(
        "set -u\n"
        "echo 'namespace: ok'\n"
        "mount -t tmpfs -o size=4m,mode=0755 tmpfs \"$MNT\" 2>/dev/null || exit 99\n"
        "cp -a \"$FIXTURE/.\" \"$MNT/\"\n"
        "avail=$(( $(stat -f -c '%a * %S' \"$MNT\") ))\n"
        "fill=$(( avail - LEAVE ))\n"
        "[ $fill -gt 0 ] && head -c $fill /dev/zero > \"$MNT/.filler\" 2>/dev/null\n"
        "\"$@\"\n"
        "rc=$?\n"
        "rm -f \"$MNT/.filler\"\n"
        "cp -a \"$MNT/.\" \"$RESULT/\"\n"
        "exit $rc\n");
    QStringList args{QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                     QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), op.program};
    // An argument equal to fixtureRoot or under it is moved to the mount point: with fixtureRoot
    // "/t/f", "/t/f/c/a" becomes resultRoot + ".mnt/c/a". "/t/fx" stays as it is.
    for (const QString& a : op.args)
        args << (a == fixtureRoot || a.startsWith(fixtureRoot + QLatin1Char('/')) ? mount + a.mid(fixtureRoot.size()) : a);
    QProcessEnvironment env = environmentOf(op);
    env.insert(QStringLiteral("MNT"), mount);
    env.insert(QStringLiteral("FIXTURE"), fixtureRoot);
    env.insert(QStringLiteral("LEAVE"), QString::number(leaveBytes));
    env.insert(QStringLiteral("RESULT"), resultRoot);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("unshare"), args);
    if (!p.waitForStarted())
        return false;
    p.waitForFinished(120000);
    QString out;
    *result = parse(p, &out);
    if (!out.contains(QLatin1String("namespace: ok")))
        return false; // no mount namespace here
    return !(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 99); // 99: the mount was refused
}

namespace {
// VLM_RELIABILITY_TOOLS names a folder holding copies of the helpers, so that a
// long run keeps its programs while the build goes on.
QString tool(const char* built)
{
    // With VLM_RELIABILITY_TOOLS set, only the built file name is kept: "/b/bin/velmora_op" with
    // "/t" becomes "/t/velmora_op". An empty built path stays empty.
    const QString path = QString::fromLocal8Bit(built);
    const QString copies = qEnvironmentVariable("VLM_RELIABILITY_TOOLS");
    if (copies.isEmpty() || path.isEmpty())
        return path;
    return copies + QLatin1Char('/') + QFileInfo(path).fileName();
}
}

// All three accessors pass their build-time path through tool, so they all follow
// VLM_RELIABILITY_TOOLS the same way.
QString velmoraOp()
{
    return tool(VELMORA_OP);
}

QString typhraOp()
{
    return tool(TYPHRA_OP);
}

QString crashLibrary()
{
    return tool(CRASH_LIBRARY);
}
