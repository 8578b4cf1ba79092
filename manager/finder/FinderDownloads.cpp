#include "FinderDownloads.h"

#include "WebEngineModule.h"
#include "app/Globals.h"
#include "dialogs/Dialogs.h"
#include "finder/frmBrowser.h"
#include "downloads/ArchiveExtractor.h"
#include "downloads/DownloadFiles.h"
#include "downloads/DownloadNaming.h"
#include "downloads/UserFolders.h"
#include "frmDownload.h"
#include "widgets/BusyPointer.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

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

WebViewHost::Target FinderDownloads::DownloadRequested(quint32 id, QWidget* view, const QUrl& url,
                                                       const QString& suggestedName)
{
    Target target;
    QString refusal;
    try {
        const QString folder = PrepareDownloadsFolder(gameHostFolder());
        SweepLeftoverWork(folder, namesInUse());
        QString suggested = suggestedName;
        if (suggested.isEmpty())
            suggested = url.fileName();
        Running running;
        running.folder = folder;
        running.name = FreeName(folder, SafeDownloadName(suggested), namesInUse());
        running.workName = DownloadWorkName(id, running.name);
        running.window = new frmDownload(running.name, folder, view ? view->window() : nullptr);
        connect(running.window, &frmDownload::CancelRequested, this, [id] { CancelWebDownload(id); });
        running.window->Load();
        running.window->show();
        m_running.insert(id, running);
        target = {folder, running.workName};
        emit DownloadStarted(id, QDir(folder).filePath(running.name));
    } catch (const VbError& e) {
        refusal = e.description();
    }
    if (!refusal.isEmpty()) {
        // Told once the engine has its answer, outside its call.
        QTimer::singleShot(0, this, [this, id, refusal, suggestedName] {
            ShowMessage(QStringLiteral("The download of %1 was not started:\n%2").arg(suggestedName, refusal),
                        kMessageWidth, kMessageHeight);
            emit DownloadDropped(id, suggestedName, refusal);
            emit DownloadSettled(id);
        });
    }
    return target;
}

void FinderDownloads::DownloadProgress(quint32 id, qint64 received, qint64 total)
{
    const auto it = m_running.constFind(id);
    if (it != m_running.cend() && it->window)
        it->window->ShowProgress(received, total);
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
    if (end != DownloadEnd::Completed) {
        DiscardDownload(running.folder, running.workName);
        if (end == DownloadEnd::Interrupted)
            ShowMessage(QStringLiteral("The download of %1 failed: %2.\nNothing of it was kept.")
                            .arg(running.name, reason.isEmpty() ? QStringLiteral("the connection broke off") : reason),
                        kMessageWidth, kMessageHeight);
        emit DownloadDropped(id, running.name,
                             end == DownloadEnd::Cancelled ? QStringLiteral("cancelled") : reason);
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
    if (IsReadableArchive(path))
        OfferExtraction(path);
    else
        ShowMessage(QStringLiteral("%1 has been downloaded into %2.")
                        .arg(QFileInfo(path).fileName(), shown(running.folder)),
                    kMessageWidth, kMessageHeight);
    emit DownloadSettled(id);
}

bool FinderDownloads::OfferExtraction(const QString& hostPath)
{
    bool unpacked = false;
    Trap(ReportStyle::HandlerError, [&] {
        const QFileInfo archive(hostPath);
        if (!IsReadableArchive(hostPath))
            return;
        const QString folder = archive.absolutePath();
        const QString question =
            QStringLiteral("%1 has been downloaded into %2.\n\nIt is an archive. Unpack it into a folder of its "
                           "own beside it?")
                .arg(archive.fileName(), shown(folder));
        if (!AskYesNo(question, kMessageWidth, kMessageHeight, QStringLiteral("Unpack the archive"),
                      QStringLiteral("Keep the archive as it is")))
            return;

        ExtractionResult result;
        {
            const BusyPointer::Scope busy;
            result = ExtractArchive(hostPath);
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
