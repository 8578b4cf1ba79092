// SPDX-License-Identifier: GPL-3.0-or-later
#include "PowerCut.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

QString powerCutFileSystem()
{
    return QStringLiteral(POWERCUT_FS);
}

PowerCutDrive::PowerCutDrive(const QString& folder, const QString& mode, quint64 seed)
    : m_folder(QFileInfo(folder).canonicalFilePath()), m_backing(m_folder + QStringLiteral(".backing"))
{
    if (powerCutFileSystem().isEmpty()) {
        m_why = QStringLiteral("libfuse3 was not found when the tests were built (Debian: libfuse3-dev, fuse3)");
        return;
    }
    if (m_folder.isEmpty() || !QDir().rename(m_folder, m_backing) || !QDir().mkdir(m_folder)) {
        m_why = QStringLiteral("the drive folder %1 could not be moved aside").arg(folder);
        return;
    }
    m_fs.start(powerCutFileSystem(), {m_backing, m_folder, mode, QString::number(seed)});
    QString line;
    if (m_fs.waitForStarted(10000)) {
        while (!m_fs.canReadLine() && m_fs.state() == QProcess::Running)
            m_fs.waitForReadyRead(10000);
        line = QString::fromLocal8Bit(m_fs.readLine()).trimmed();
    }
    m_mounted = line == QLatin1String("mounted");
    if (m_mounted)
        return;
    m_fs.waitForFinished(10000);
    m_why = line.startsWith(QLatin1String("unavailable: ")) ? line.mid(13)
                                                              : QStringLiteral("the power-cut file system did not mount: ")
                                                                    + line + QString::fromLocal8Bit(m_fs.readAllStandardError());
    QDir().rmdir(m_folder);
    QDir().rename(m_backing, m_folder);
}

PowerCutDrive::~PowerCutDrive()
{
    cut();
}

QString PowerCutDrive::cut()
{
    if (!m_mounted)
        return {};
    m_mounted = false;
    m_fs.terminate();
    if (!m_fs.waitForFinished(60000)) {
        m_fs.kill();
        m_fs.waitForFinished(5000);
    }
    const QString said = QString::fromLocal8Bit(m_fs.readAllStandardOutput()).trimmed();
    const QString errors = QString::fromLocal8Bit(m_fs.readAllStandardError()).trimmed();
    EXPECT_TRUE(QDir().rmdir(m_folder)) << "the mount point " << m_folder.toStdString() << " stays: " << errors.toStdString();
    EXPECT_TRUE(QDir().rename(m_backing, m_folder));
    EXPECT_TRUE(said.startsWith(QLatin1String("cut: "))) << said.toStdString() << errors.toStdString();
    return said;
}

QString powerCutUnavailable()
{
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
                                                          const QString& mode, quint64 seed)
{
    std::vector<std::unique_ptr<PowerCutDrive>> drives;
    for (const QString& d : plan.drives) {
        drives.push_back(std::make_unique<PowerCutDrive>(root + QLatin1Char('/') + d, mode, seed));
        EXPECT_TRUE(drives.back()->mounted()) << drives.back()->why().toStdString();
    }
    return drives;
}

void tellSyncs(OpRun& op, const std::vector<std::unique_ptr<PowerCutDrive>>& drives)
{
    QStringList mounts;
    for (const auto& d : drives)
        mounts << d->mountPoint();
    op.env.insert(QStringLiteral("VLM_POWERCUT_MOUNTS"), mounts.join(QLatin1Char(':')));
}

} // namespace

int everyPowerCut(const QString& templateRoot, const PowerCutPlan& plan,
                  const std::function<OpRun(const QString& root)>& makeOp,
                  const std::function<void(const QString& root, const Tree& afterCut, const Cut& cut)>& checkCut,
                  const std::function<void(const QString& root, const OpResult& again, const Cut& cut)>& checkAgain)
{
    QTemporaryDir scratch;
    QStringList calls;
    {
        const QString root = QFileInfo(scratch.filePath(QStringLiteral("count"))).absoluteFilePath();
        copyTree(templateRoot, root);
        auto drives = mountDrives(root, plan, QStringLiteral("keep"), 0);
        OpRun op = makeOp(root);
        tellSyncs(op, drives);
        calls = callsOf(op, scratch.path());
    }
    EXPECT_FALSE(calls.isEmpty());

    // The cuts: (point, seed); point 0 is after the operation ended.
    QList<QPair<long, quint64>> cuts;
    if (plan.mode == CutMode::Strict) {
        for (long n = 1; n <= calls.size(); ++n)
            cuts.append({n, 0});
        cuts.append({0, 0});
    } else {
        QRandomGenerator random(quint32(plan.seed));
        for (int i = 0; i < plan.randomCuts; ++i) {
            const long n = long(random.bounded(quint32(calls.size() + 1)));
            cuts.append({n, random.generate64() | 1});
        }
    }

    const QString mode = plan.mode == CutMode::Strict ? QStringLiteral("strict") : QStringLiteral("reorder");
    int tried = 0;
    for (const auto& [point, seed] : cuts) {
        Cut cut;
        cut.point = point;
        cut.call = point > 0 ? calls[point - 1] : QString();
        cut.seed = seed;
        const QString root = QFileInfo(scratch.filePath(QStringLiteral("cut%1").arg(tried))).absoluteFilePath();
        copyTree(templateRoot, root);
        {
            auto drives = mountDrives(root, plan, mode, seed);
            OpRun op = makeOp(root);
            op.crashAt = point;
            tellSyncs(op, drives);
            cut.killed = run(op);
            QStringList lost;
            for (auto& d : drives)
                lost << d->cut();
            cut.lost = lost.join(QStringLiteral("; "));
        }
        ++tried;
        SCOPED_TRACE(cut.describe().toStdString());
        if (point > 0) {
            EXPECT_TRUE(cut.killed.killed) << "not killed: " << cut.killed.outcome.toStdString();
        }
        checkCut(root, snapshot(root), cut);
        OpRun again = makeOp(root);
        again.crashDir.clear();
        checkAgain(root, run(again), cut);
        QDir(root).removeRecursively();
        if (::testing::Test::HasFatalFailure())
            break;
    }
    return tried;
}
