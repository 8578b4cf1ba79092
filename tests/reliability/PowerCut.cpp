// SPDX-License-Identifier: GPL-3.0-or-later
#include "PowerCut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Unlike tool in Harness, the copy is always named "vlm_powercut". An empty built path stays
// empty, which callers read as the file system being absent.
QString powerCutFileSystem()
{
    const QString built = QStringLiteral(POWERCUT_FS);
    const QString copies = qEnvironmentVariable("VLM_RELIABILITY_TOOLS");
    return copies.isEmpty() || built.isEmpty() ? built : copies + QStringLiteral("/vlm_powercut");
}

// canonicalFilePath is empty for a folder that does not exist, and the check below treats that as
// a failure.
PowerCutDrive::PowerCutDrive(const QString& folder, const QString& mode, quint64 seed, const QString& versions)
    : m_folder(QFileInfo(folder).canonicalFilePath()), m_backing(m_folder + QStringLiteral(".backing"))
{
    if (powerCutFileSystem().isEmpty()) {
        m_why = QStringLiteral("libfuse3 was not found when the tests were built (Debian: libfuse3-dev, fuse3)");
        return;
    }
    // The content moves to "<folder>.backing" and an empty folder takes its place as the mount
    // point. If the mkdir fails, the rename is not undone.
    if (m_folder.isEmpty() || !QDir().rename(m_folder, m_backing) || !QDir().mkdir(m_folder)) {
        m_why = QStringLiteral("the drive folder %1 could not be moved aside").arg(folder);
        return;
    }
    QStringList args{m_backing, m_folder, mode, QString::number(seed)};
    if (!versions.isEmpty())
        args << versions;
    m_fs.start(powerCutFileSystem(), args);
    QString line;
    // Waits in 10-second steps until a full line arrives or the process ends, so a file system
    // that keeps running silently keeps this loop waiting.
    if (m_fs.waitForStarted(10000)) {
        while (!m_fs.canReadLine() && m_fs.state() == QProcess::Running)
            m_fs.waitForReadyRead(10000);
        line = QString::fromLocal8Bit(m_fs.readLine()).trimmed();
    }
    // Only the exact first line "mounted" counts; any other outcome ends the process wait and
    // restores the folder below.
    m_mounted = line == QLatin1String("mounted");
    if (m_mounted)
        return;
    m_fs.waitForFinished(10000);
    if (line.startsWith(QLatin1String("unavailable: ")))
        m_why = line.mid(13);
    else if (m_fs.error() == QProcess::FailedToStart)
        m_why = QStringLiteral("%1 could not be started (%2)").arg(powerCutFileSystem(), m_fs.errorString());
    else
        m_why = QStringLiteral("the power-cut file system did not mount: ") + line
            + QString::fromLocal8Bit(m_fs.readAllStandardError());
    // rmdir needs the unused mount point to be empty, and the rename then gives the drive its
    // content back.
    QDir().rmdir(m_folder);
    QDir().rename(m_backing, m_folder);
}

// A drive still mounted, for example when a test returns early, is cut here. After an earlier cut
// this does nothing.
PowerCutDrive::~PowerCutDrive()
{
    cut();
}

QString PowerCutDrive::cut()
{
    if (!m_mounted)
        return {};
    // Cleared first, so a second call, such as the destructor's, returns empty at once.
    m_mounted = false;
    // SIGTERM lets the file system unmount, rewrite the backing folder and print its "cut: " line.
    // It gets 60 seconds before it is killed.
    m_fs.terminate();
    if (!m_fs.waitForFinished(60000)) {
        m_fs.kill();
        m_fs.waitForFinished(5000);
    }
    const QString said = QString::fromLocal8Bit(m_fs.readAllStandardOutput()).trimmed();
    const QString errors = QString::fromLocal8Bit(m_fs.readAllStandardError()).trimmed();
    // rmdir only succeeds once the mount is gone and the mount point is empty.
    EXPECT_TRUE(QDir().rmdir(m_folder)) << "the mount point " << m_folder.toStdString() << " stays: " << errors.toStdString();
    EXPECT_TRUE(QDir().rename(m_backing, m_folder));
    EXPECT_TRUE(said.startsWith(QLatin1String("cut: "))) << said.toStdString() << errors.toStdString();
    return said;
}

QString powerCutUnavailable()
{
    // Computed once per test process. A throwaway "keep" drive must mount and take a one-byte
    // write, and an empty string means power cuts work.
    static const QString reason = [] {
        QTemporaryDir scratch;
        const QString folder = scratch.filePath(QStringLiteral("probe"));
        QDir().mkpath(folder);
        PowerCutDrive probe(folder, QStringLiteral("keep"), 0);
        if (!probe.mounted())
            return probe.why();
        QFile file(folder + QStringLiteral("/written"));
        if (!file.open(QIODevice::WriteOnly) || file.write("x") != 1)
            return QStringLiteral("the power-cut file system mounted but took no write");
        file.close();
        probe.cut();
        return QString();
    }();
    return reason;
}

// For point 3, call "rename a b", seed 5 and lost "x" this gives "cut before call 3 (rename a b),
// reordering seed 5; x". Seed 0 leaves the seed out.
QString Cut::describe() const
{
    QString text = point == 0 ? QStringLiteral("cut after the operation ended")
                              : QStringLiteral("cut before call %1 (%2)").arg(point).arg(call);
    if (seed)
        text += QStringLiteral(", reordering seed %1").arg(seed);
    return text + QStringLiteral("; ") + lost;
}

namespace {

// Mounts each drive of the plan under root; the mounts go (cut) when the list does.
std::vector<std::unique_ptr<PowerCutDrive>> mountDrives(const QString& root, const PowerCutPlan& plan,
                                                          const QString& mode, quint64 seed,
                                                          const QString& versions = QString())
{
    std::vector<std::unique_ptr<PowerCutDrive>> drives;
    for (const QString& d : plan.drives) {
        drives.push_back(std::make_unique<PowerCutDrive>(root + QLatin1Char('/') + d, mode, seed, versions));
        // A drive that did not mount stays in the list; its cut then returns an empty string.
        EXPECT_TRUE(drives.back()->mounted()) << drives.back()->why().toStdString();
    }
    return drives;
}

// The mount points are passed joined by ':', for example "/s/cut0/c:/s/cut0/d".
void tellSyncs(OpRun& op, const std::vector<std::unique_ptr<PowerCutDrive>>& drives)
{
    QStringList mounts;
    for (const auto& d : drives)
        mounts << d->mountPoint();
    op.env.insert(QStringLiteral("VLM_POWERCUT_MOUNTS"), mounts.join(QLatin1Char(':')));
}

// A 64-bit hash that xors in each byte and then multiplies, wrapping. It is shown as 16 hex
// digits, a space and the size, the same "hash size" form the versions log uses, so the two
// compare as strings.
QString fingerprint(const QByteArray& content)
{
    quint64 hash = 14695981039346656037ULL;
    for (const char c : content) {
        hash ^= quint8(c);
        hash *= 1099511628211ULL;
    }
    return QStringLiteral("%1 %2").arg(hash, 16, 16, QLatin1Char('0')).arg(content.size());
}

QMultiHash<QString, QString> readVersions(const QString& log)
{
    QMultiHash<QString, QString> versions;
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return versions;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() < 3)
            continue;
        // The name is everything after the first two fields and their spaces, so names with spaces
        // survive. Lines with fewer than three parts, such as the empty last line, are skipped.
        const QString name = QString::fromLocal8Bit(line.mid(parts[0].size() + parts[1].size() + 2));
        versions.insert(name.toCaseFolded(), QString::fromLatin1(parts[0] + ' ' + parts[1]));
    }
    return versions;
}

} // namespace

// A file is whole when its case-folded last name, paired with its fingerprint, is among the logged
// versions or the files of before. Its folder is not compared, so a whole file moved elsewhere
// passes.
QStringList notWhole(const Tree& tree, const Tree& before, const Cut& cut)
{
    QMultiHash<QString, QString> whole = cut.versions;
    for (auto it = before.begin(); it != before.end(); ++it)
        if (it.value() != "<folder>")
            whole.insert(it.key().section(QLatin1Char('/'), -1).toCaseFolded(), fingerprint(it.value()));
    QStringList found;
    for (auto it = tree.begin(); it != tree.end(); ++it) {
        // Testing a one-entry tree reuses the temporary-name pattern for this single path.
        if (it.value() == "<folder>" || !leftoverTemporaries(Tree{{it.key(), QByteArray()}}).isEmpty())
            continue;
        const QString name = it.key().section(QLatin1Char('/'), -1).toCaseFolded();
        if (!whole.contains(name, fingerprint(it.value())))
            found << QStringLiteral("%1 (%2 bytes)").arg(it.key()).arg(it.value().size());
    }
    return found;
}

int everyPowerCut(const QString& templateRoot, const PowerCutPlan& plan,
                  const std::function<OpRun(const QString& root)>& makeOp,
                  const std::function<void(const QString& root, const Tree& afterCut, const Cut& cut)>& checkCut,
                  const std::function<void(const QString& root, const OpResult& again, const Cut& cut)>& checkAgain)
{
    QTemporaryDir scratch;
    QStringList calls;
    {
        // The counting run uses "keep" mode, so nothing is lost, and its calls fix the cut points.
        const QString root = QFileInfo(scratch.filePath(QStringLiteral("count"))).absoluteFilePath();
        copyTree(templateRoot, root);
        auto drives = mountDrives(root, plan, QStringLiteral("keep"), 0);
        OpRun op = makeOp(root);
        tellSyncs(op, drives);
        // The counting drives are cut when this block ends, before any cut run mounts.
        calls = callsOf(op, scratch.path());
    }
    EXPECT_FALSE(calls.isEmpty());

    // The cuts: (point, seed); point 0 is after the operation ended.
    QList<QPair<long, quint64>> cuts;
    // With 4 calls, the points are 1, 2, 3, 4 and then 0, each with seed 0.
    if (plan.mode == CutMode::Strict) {
        for (long n = 1; n <= calls.size(); ++n)
            cuts.append({n, 0});
        cuts.append({0, 0});
    } else {
        QRandomGenerator random(quint32(plan.seed));
        for (int i = 0; i < plan.randomCuts; ++i) {
            // bounded excludes its limit, so n runs from 0 to calls.size(), and 0 (after the end)
            // can be drawn.
            const long n = long(random.bounded(quint32(calls.size() + 1)));
            // Or-ing in 1 makes every reorder seed odd and so nonzero, and describe always names
            // it.
            cuts.append({n, random.generate64() | 1});
        }
    }

    const QString mode = plan.mode == CutMode::Strict ? QStringLiteral("strict") : QStringLiteral("reorder");
    int tried = 0;
    for (const auto& [point, seed] : cuts) {
        Cut cut;
        cut.point = point;
        // The call as logged by the counting run, its folder left out.
        cut.call = point > 0 ? QString(calls[point - 1]).replace(scratch.path() + QStringLiteral("/count/"), QString())
                             : QString();
        cut.seed = seed;
        const QString root = QFileInfo(scratch.filePath(QStringLiteral("cut%1").arg(tried))).absoluteFilePath();
        copyTree(templateRoot, root);
        const QString versions = scratch.filePath(QStringLiteral("versions%1.log").arg(tried));
        {
            // The drives are cut when this block ends, before the versions log is read below.
            auto drives = mountDrives(root, plan, mode, seed, versions);
            OpRun op = makeOp(root);
            op.crashAt = point;
            tellSyncs(op, drives);
            cut.killed = run(op);
            QStringList lost;
            for (auto& d : drives)
                lost << d->cut();
            cut.lost = lost.join(QStringLiteral("; "));
        }
        cut.versions = readVersions(versions);
        QFile::remove(versions);
        ++tried;
        SCOPED_TRACE(cut.describe().toStdString());
        // A cut at point 0 lets the operation end, so only the other points must show a kill.
        if (point > 0) {
            EXPECT_TRUE(cut.killed.killed) << "not killed: " << cut.killed.outcome.toStdString();
        }
        checkCut(root, snapshot(root), cut);
        OpRun again = makeOp(root);
        // Clearing crashDir makes environmentOf leave the crash library out, so the rerun runs to
        // its end.
        again.crashDir.clear();
        checkAgain(root, run(again), cut);
        QDir(root).removeRecursively();
        // Stops after the first fatal failure. tried still counts the cut that failed.
        if (::testing::Test::HasFatalFailure())
            break;
    }
    return tried;
}
