// SPDX-License-Identifier: GPL-3.0-or-later
#include "FinderDownloads.h"

#include "DownloadLimits.h"
#include "WebEngineModule.h"
#include "app/Globals.h"
#include "app/WindowPrompts.h"
#include "dialogs/Dialogs.h"
#include "finder/frmBrowser.h"
#include "downloads/ArchiveExtractor.h"
#include "downloads/DownloadFiles.h"
#include "downloads/DownloadNaming.h"
#include "downloads/UserFolders.h"
#include "frmDownload.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <utility>

namespace {

// Messages of a download name files and folders, so they get room for them.
constexpr int kMessageWidth = 7800;
constexpr int kMessageHeight = 2700;

QString shown(const QString& hostPath)
{
    return QDir::toNativeSeparators(hostPath);
}

// The game folder as a host path; empty when there is none yet.
QString gameHostFolder()
{
    if (strGPLFolder.isEmpty())
        return QString();
    try {
        return FileSystem().hostPath(strGPLFolder);
    } catch (const VbError&) {
        return QString();
    }
}

} // namespace

FinderDownloads::FinderDownloads(ShowPackage showPackage, QObject* parent)
    : QObject(parent), m_showPackage(std::move(showPackage))
{
    SetWebViewHost(this);
}

FinderDownloads::~FinderDownloads()
{
    if (CurrentWebViewHost() == this)
        SetWebViewHost(nullptr);
    for (auto it = m_running.cbegin(); it != m_running.cend(); ++it) {
        CancelWebDownload(it.key());
        DiscardDownload(it->folder, it->workName);
        if (it->window)
            it->window->Finish();
    }
}

QSet<QString> FinderDownloads::namesInUse() const
{
    QSet<QString> names;
    for (const Running& running : m_running) {
        names.insert(running.name);
        names.insert(running.workName);
    }
    return names;
}

WebViewHost::Target FinderDownloads::DownloadRequested(const DownloadRequest& request)
{
    if (!request.playerStarted) {
        askAbout(request);
        return {};
    }
    const quint32 id = request.id;
    QWidget* view = request.view;
    QString suggested = request.suggestedName;
    if (suggested.isEmpty())
        suggested = request.url.fileName();
    Target target;
    QString refusal;
    try {
        const QString folder = PrepareDownloadsFolder(gameHostFolder());
        const qint64 limit = DownloadLimitBytes();
        // Refused before anything is written: too big, or no room for it.
        refusal = DownloadStartRefusal(request.announcedBytes, limit, RoomOn(folder));
        if (refusal.isEmpty()) {
            SweepLeftoverWork(folder, namesInUse());
            Running running;
            running.folder = folder;
            running.limit = limit;
            running.name = FreeName(folder, SafeDownloadName(suggested), namesInUse());
            running.workName = DownloadWorkName(id, running.name);
            running.window = new frmDownload(running.name, folder, view ? view->window() : nullptr);
            connect(running.window, &frmDownload::CancelRequested, this, [id] { CancelWebDownload(id); });
            running.window->Load();
            running.window->show();
            m_running.insert(id, running);
            target = {folder, running.workName};
            emit DownloadStarted(id, QDir(folder).filePath(running.name));
        }
    } catch (const VbError& e) {
        refusal = e.description();
    }
    if (!refusal.isEmpty()) {
        const QString name = SafeDownloadName(suggested);
        // Told once the engine has its answer, outside its call.
        tell({id, QStringLiteral("The download of %1 was not started:\n%2").arg(name, refusal)});
        emit DownloadDropped(id, name, refusal);
    }
    return target;
}

void FinderDownloads::askAbout(const DownloadRequest& request)
{
    const QString page = QStringLiteral("%1 %2").arg(quintptr(request.view)).arg(request.pageUrl.toString());
    // One question at a time, and one per page: whatever else a page starts
    // by itself meanwhile is refused without a word.
    const bool ask = !m_asking && !m_telling && m_reports.isEmpty() && !m_askedPages.contains(page);
    emit DownloadRefused(request.url, ask);
    if (!ask)
        return;
    m_asking = true;
    m_askedPages.insert(page);
    const QPointer<QWidget> view = request.view;
    QString name = request.suggestedName.isEmpty() ? request.url.fileName() : request.suggestedName;
    name = SafeDownloadName(name);
    const QUrl& from = request.pageUrl.isEmpty() ? request.url : request.pageUrl;
    QString site = from.host(QUrl::FullyEncoded);
    if (site.isEmpty())
        site = from.scheme() + QLatin1Char(':');
    const QString size = request.announcedBytes >= 0 ? ByteSizeText(request.announcedBytes)
                                                     : QStringLiteral("size not given");
    const QString question =
        QStringLiteral("A page of %1 wants to download %2 (%3) by itself, without a click of yours.\n\n"
                       "Download it?")
            .arg(site, name, size);
    const QUrl url = request.url;
    // Asked once the engine has its answer (the request itself is refused;
    // a Yes asks the page for the file again).
    QTimer::singleShot(0, this, [this, view, url, question] {
        // No has the focus first, as in a question whose Yes deletes: a stray
        // Enter lets nothing in.
        const bool yes = AskYesNo(question, kMessageWidth, kMessageHeight, QStringLiteral("Download the file"),
                                  QStringLiteral("Do not download it"), YesAnswer::Deletes);
        m_asking = false;
        emit DownloadQuestionAnswered(url, yes);
        if (yes && view)
            StartWebDownload(view, url);
        if (!m_reports.isEmpty())
            tellReports();
    });
}

void FinderDownloads::DownloadProgress(quint32 id, qint64 received, qint64 total)
{
    const auto it = m_running.find(id);
    if (it == m_running.end())
        return;
    if (it->window)
        it->window->ShowProgress(received, total);
    if (!it->stopReason.isEmpty())
        return;
    const DriveRoom room = RoomOn(it->folder);
    QString reason;
    // The engine tells the size a site announces only once the download has
    // begun: it is checked at its first report as it would have been before
    // the start, counting what was written so far as free.
    if (total > 0 && !it->sizeChecked) {
        it->sizeChecked = true;
        reason = DownloadStartRefusal(total, it->limit,
                                      {room.available >= 0 ? room.available + received : -1, room.total});
    }
    if (reason.isEmpty())
        reason = DownloadStopReason(received, it->limit, room);
    if (reason.isEmpty())
        return;
    it->stopReason = reason;
    // Stopping may end the download at once, which forgets it here.
    CancelWebDownload(id);
}

void FinderDownloads::DownloadEnded(quint32 id, DownloadEnd end, const QString& reason)
{
    const auto it = m_running.constFind(id);
    if (it == m_running.cend())
        return;
    const Running running = *it;
    m_running.erase(it);
    if (running.window)
        running.window->Finish();
    // The messages wait until the engine's call has returned.
    QTimer::singleShot(0, this, [this, id, running, end, reason] { settle(id, running, end, reason); });
}

void FinderDownloads::settle(quint32 id, const Running& running, DownloadEnd end, const QString& reason)
{
    QString stopReason = running.stopReason;
    // A download may end before its growth was seen.
    if (end == DownloadEnd::Completed && stopReason.isEmpty()
        && QFileInfo(QDir(running.folder).filePath(running.workName)).size() > running.limit)
        stopReason = DownloadStopReason(running.limit + 1, running.limit, DriveRoom{});
    if (!stopReason.isEmpty()) {
        DiscardDownload(running.folder, running.workName);
        tell({id, QStringLiteral("The download of %1 was stopped: %2.\nNothing of it was kept.")
                      .arg(running.name, stopReason)});
        emit DownloadDropped(id, running.name, stopReason);
        return;
    }
    if (end != DownloadEnd::Completed) {
        DiscardDownload(running.folder, running.workName);
        emit DownloadDropped(id, running.name,
                             end == DownloadEnd::Cancelled ? QStringLiteral("cancelled") : reason);
        if (end == DownloadEnd::Interrupted)
            tell({id, QStringLiteral("The download of %1 failed: %2.\nNothing of it was kept.")
                          .arg(running.name, reason.isEmpty() ? QStringLiteral("the connection broke off") : reason)});
        else
            emit DownloadSettled(id);
        return;
    }

    QString path;
    Trap(ReportStyle::HandlerError, [&] {
        const QString name = FinishDownload(running.folder, running.workName, running.name, namesInUse());
        path = QDir(running.folder).filePath(name);
    });
    if (path.isEmpty()) {
        DiscardDownload(running.folder, running.workName);
        emit DownloadDropped(id, running.name, QStringLiteral("not saved"));
        emit DownloadSettled(id);
        return;
    }
    emit DownloadSaved(id, path);
    // Only a download the player asked for gets this far, so only such a one
    // is offered for unpacking. Only its format is recognised here; the
    // entries are read once the player asks for it to be unpacked.
    if (IsReadableArchive(path))
        tell({id, QString(), path});
    else
        tell({id, QStringLiteral("%1 has been downloaded into %2.").arg(QFileInfo(path).fileName(), shown(running.folder))});
}

void FinderDownloads::tell(const Report& report)
{
    m_reports.append(report);
    // Shown once the engine's call has returned, and never over another of ours.
    if (!m_telling && !m_asking)
        QTimer::singleShot(0, this, &FinderDownloads::tellReports);
}

void FinderDownloads::tellReports()
{
    if (m_telling || m_asking)
        return;
    m_telling = true;
    while (!m_reports.isEmpty()) {
        // Whatever ended while the last message was open is told in one: the
        // last download gets its own words (or its question), the others
        // are named before it.
        QList<Report> batch = std::exchange(m_reports, {});
        const Report last = batch.takeLast();
        QStringList before;
        for (const Report& report : std::as_const(batch))
            before << (report.archive.isEmpty()
                           ? report.text
                           : QStringLiteral("%1 has been downloaded into %2.")
                                 .arg(QFileInfo(report.archive).fileName(),
                                      shown(QFileInfo(report.archive).absolutePath())));
        const QString earlier = before.isEmpty() ? QString() : before.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n");
        if (!last.archive.isEmpty())
            OfferExtraction(last.archive, earlier);
        else
            ShowMessage(earlier + last.text, kMessageWidth, kMessageHeight);
        for (const Report& report : std::as_const(batch))
            emit DownloadSettled(report.id);
        emit DownloadSettled(last.id);
    }
    m_telling = false;
}

bool FinderDownloads::OfferExtraction(const QString& hostPath)
{
    return OfferExtraction(hostPath, QString());
}

bool FinderDownloads::OfferExtraction(const QString& hostPath, const QString& before)
{
    bool unpacked = false;
    Trap(ReportStyle::HandlerError, [&] {
        const QFileInfo archive(hostPath);
        if (!IsReadableArchive(hostPath))
            return;
        const QString folder = archive.absolutePath();
        const QString question =
            before
            + QStringLiteral("%1 has been downloaded into %2.\n\nIt is an archive. Unpack it into a folder of its "
                             "own beside it?")
                  .arg(archive.fileName(), shown(folder));
        if (!AskYesNo(question, kMessageWidth, kMessageHeight, QStringLiteral("Unpack the archive"),
                      QStringLiteral("Keep the archive as it is")))
            return;

        // Off the window's thread, with progress and Stop.
        ExtractionResult result;
        StopRequest stop;
        ActivePrompts().RunStep(QStringLiteral("Unpacking %1").arg(archive.fileName()),
                                [&](const FileSystem::Progress& progress) {
                                    result = ExtractArchive(hostPath, {}, progress, &stop);
                                },
                                stop);
        if (result.stopped) {
            ShowMessage(QStringLiteral("Unpacking %1 was stopped.\nNothing was written.").arg(archive.fileName()),
                        kMessageWidth, kMessageHeight);
            return;
        }
        if (!result.extracted()) {
            ShowMessage(QStringLiteral("%1 was not unpacked: %2.\nNothing was written.")
                            .arg(archive.fileName(), result.refusal),
                        kMessageWidth, kMessageHeight);
            return;
        }
        unpacked = true;
        if (!result.packageFolder.isEmpty()) {
            if (m_showPackage)
                m_showPackage(result.packageFolder);
            ShowMessage(QStringLiteral("%1 was unpacked into %2.\n\nIts items are shown on the \"Cars / "
                                       "Accessories\" page: choose one and use \"Add Files\" to install it.")
                            .arg(archive.fileName(), shown(result.folder)),
                        kMessageWidth, kMessageHeight);
        } else {
            ShowMessage(QStringLiteral("%1 was unpacked into %2.\n\nIt holds no zarvcar.zarv, so it is not a "
                                       "package that can be installed from the \"Cars / Accessories\" page.")
                            .arg(archive.fileName(), shown(result.folder)),
                        kMessageWidth, kMessageHeight);
        }
    });
    return unpacked;
}

QWidget* FinderDownloads::NewWindowRequested(QWidget* openerView, const QUrl& url, bool userStarted)
{
    // Only a click or key of the user's opens a window; pop-ups a page opens
    // by itself are refused.
    if (!userStarted) {
        emit NewWindowRefused(url);
        return nullptr;
    }
    return ShowBrowserForPage(url.toString(), openerView);
}

frmDownload* FinderDownloads::ProgressWindow(quint32 id) const
{
    const auto it = m_running.constFind(id);
    return it == m_running.cend() ? nullptr : it->window.data();
}
