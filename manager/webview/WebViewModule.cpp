// Qt WebEngine lives in this module of its own, loaded on the first page a user
// asks for (finder/WebEngineModule.cpp). A program that links the engine pays
// for it at every start, with the finder never opened.
#include "finder/WebViewHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QPointer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

WebViewHost* g_host = nullptr;
QString g_profileFolder;
QPointer<QWebEngineProfile> g_profile;
QHash<quint32, QPointer<QWebEngineDownloadRequest>> g_downloads;
QList<QPointer<QWebEngineView>> g_views;

WebViewHost::DownloadEnd endOf(const QWebEngineDownloadRequest* download)
{
    switch (download->state()) {
    case QWebEngineDownloadRequest::DownloadCompleted:
        return WebViewHost::DownloadEnd::Completed;
    case QWebEngineDownloadRequest::DownloadCancelled:
        return WebViewHost::DownloadEnd::Cancelled;
    default:
        return WebViewHost::DownloadEnd::Interrupted;
    }
}

void handleDownload(QWebEngineDownloadRequest* download)
{
    if (!g_host || download->isSavePageDownload()) {
        download->cancel();
        return;
    }
    // The engine asks again for a download it resumes after the connection
    // broke off. It is over then: what was written may not be whole.
    if (const auto running = g_downloads.find(download->id()); running != g_downloads.end()) {
        g_downloads.erase(running);
        download->cancel();
        if (g_host)
            g_host->DownloadEnded(download->id(), WebViewHost::DownloadEnd::Interrupted,
                                  QStringLiteral("the connection broke off"));
        return;
    }
    QWidget* view = QWebEngineView::forPage(download->page());
    const WebViewHost::Target target =
        g_host->DownloadRequested(download->id(), view, download->url(), download->suggestedFileName());
    if (target.folder.isEmpty()) {
        download->cancel();
        return;
    }
    const quint32 id = download->id();
    const auto progress = [download, id] {
        if (g_host)
            g_host->DownloadProgress(id, download->receivedBytes(), download->totalBytes());
    };
    QObject::connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, download, progress);
    QObject::connect(download, &QWebEngineDownloadRequest::totalBytesChanged, download, progress);
    // Reported once: when it finishes, or when it breaks off. A broken-off
    // download could wait to be resumed; here it is over, and cancelling it
    // lets the engine drop what it had.
    const auto end = [download, id](WebViewHost::DownloadEnd how) {
        if (!g_downloads.remove(id))
            return;
        if (g_host)
            g_host->DownloadEnded(id, how, download->interruptReasonString());
        if (how == WebViewHost::DownloadEnd::Interrupted && !download->isFinished())
            download->cancel();
    };
    QObject::connect(download, &QWebEngineDownloadRequest::stateChanged, download, [download, end] {
        if (download->state() != QWebEngineDownloadRequest::DownloadRequested
            && download->state() != QWebEngineDownloadRequest::DownloadInProgress)
            end(endOf(download));
    });
    QObject::connect(download, &QWebEngineDownloadRequest::isFinishedChanged, download, [download, end] {
        if (download->isFinished())
            end(endOf(download));
    });
    g_downloads.insert(id, download);
    download->setDownloadDirectory(target.folder);
    download->setDownloadFileName(target.fileName);
    download->accept();
}

// One profile for every view: on disk, so that a site's cookies and log-in
// are there again at the next start.
QWebEngineProfile* profile()
{
    if (g_profile)
        return g_profile;
    if (g_profileFolder.isEmpty())
        return QWebEngineProfile::defaultProfile();
    QDir().mkpath(g_profileFolder);
    g_profile = new QWebEngineProfile(QStringLiteral("Velmora"), QCoreApplication::instance());
    g_profile->setPersistentStoragePath(g_profileFolder);
    g_profile->setCachePath(QDir(g_profileFolder).filePath(QStringLiteral("cache")));
    g_profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    QObject::connect(g_profile, &QWebEngineProfile::downloadRequested, g_profile, handleDownload);
    // The profile writes its cookies out when it goes, and it may go only
    // after every page that uses it; windows still open at the end of the run
    // are not deleted by then, so their views go first.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, g_profile, [] {
        for (const QPointer<QWebEngineView>& view : std::as_const(g_views))
            delete view.data();
        g_views.clear();
        delete g_profile.data();
    });
    return g_profile;
}

} // namespace

extern "C" Q_DECL_EXPORT void VelmoraSetUpWebViews(const WebViewSetup* setup)
{
    g_host = setup->host;
    g_profileFolder = setup->profileFolder;
}

extern "C" Q_DECL_EXPORT QWidget* VelmoraCreateWebView(QWidget* parent)
{
    auto* view = new QWebEngineView(parent);
    auto* page = new QWebEnginePage(profile(), view);
    view->setPage(page);
    g_views.removeAll(nullptr);
    g_views.append(view);
    QObject::connect(page, &QWebEnginePage::newWindowRequested, view,
                     [view](QWebEngineNewWindowRequest& request) {
                         QWidget* target = g_host ? g_host->NewWindowRequested(view, request.requestedUrl(),
                                                                                request.isUserInitiated())
                                                  : nullptr;
                         if (auto* targetView = qobject_cast<QWebEngineView*>(target))
                             request.openIn(targetView->page());
                     });
    return view;
}

extern "C" Q_DECL_EXPORT void VelmoraCancelDownload(quint32 id)
{
    if (QWebEngineDownloadRequest* download = g_downloads.value(id))
        download->cancel();
}
