// SPDX-License-Identifier: GPL-3.0-or-later
// Qt WebEngine lives in this module of its own, loaded on the first page a user
// asks for (finder/WebEngineModule.cpp). A program that links the engine pays
// for it at every start, with the finder never opened.
#include "finder/WebViewHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

WebViewHost* g_host = nullptr;
QString g_profileFolder;
QPointer<QWebEngineProfile> g_profile;
QHash<quint32, QPointer<QWebEngineDownloadRequest>> g_downloads;
QList<QPointer<QWebEngineView>> g_views;

// How long a click or key of the player's in a view lets a download from that
// view go ahead: long enough for a server to answer a link, short enough that
// a page cannot keep it for later. It lets one download through.
constexpr qint64 kGestureMs = 5000;
QElapsedTimer g_clock;
QHash<const QWebEngineView*, qint64> g_gestures; // when the player last clicked or pressed a key there

// Downloads the player agreed to in a question, until the engine asks for them.
struct Agreed
{
    QPointer<QWebEnginePage> page;
    QUrl url;
};
QList<Agreed> g_agreed;

QWebEngineView* viewHolding(QObject* object)
{
    for (auto* widget = qobject_cast<QWidget*>(object); widget; widget = widget->parentWidget()) {
        if (auto* view = qobject_cast<QWebEngineView*>(widget))
            return view;
    }
    return nullptr;
}

// Watches the whole program's input for the player's clicks and keys in a web
// view; the page's own script makes none of these.
class GestureWatch final : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::TouchBegin:
            break;
        case QEvent::KeyPress: {
            // The keys that follow a link or press a button.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)
                return false;
            break;
        }
        default:
            return false;
        }
        if (!watched->isWidgetType())
            return false;
        if (const QWebEngineView* view = viewHolding(watched))
            g_gestures.insert(view, g_clock.elapsed());
        return false;
    }
};

// Whether the player asked for this download: by agreeing to it, or by a click
// or key in its view a moment before. Either counts once.
bool playerStarted(QWebEngineDownloadRequest* download, const QWebEngineView* view)
{
    g_agreed.removeIf([](const Agreed& agreed) { return agreed.page.isNull(); });
    for (qsizetype i = 0; i < g_agreed.size(); ++i) {
        if (g_agreed[i].page == download->page() && g_agreed[i].url == download->url()) {
            g_agreed.removeAt(i);
            return true;
        }
    }
    const auto gesture = g_gestures.find(view);
    if (!view || gesture == g_gestures.end())
        return false;
    const bool recent = g_clock.elapsed() - *gesture <= kGestureMs;
    g_gestures.erase(gesture);
    return recent;
}

// The profile's folder and everything in it belong to the user alone: its
// cookies and log-ins, its history. The engine makes files as the process's
// mask allows, so the folder itself shuts others out, and what is inside is
// made private at the start and end of every run.
void makePrivate(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    constexpr auto kFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    constexpr auto kFile = QFile::ReadOwner | QFile::WriteOwner;
    QFile::setPermissions(folder, kFolder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (entry.isSymLink())
            continue;
        QFile::setPermissions(entry.filePath(), entry.isDir() ? kFolder : kFile);
    }
}

// What no page of the site gets, whatever it asks.
void restrict(QWebEngineProfile* profile)
{
    QWebEngineSettings* settings = profile->settings();
    // An address of another scheme (mailto:, a game launcher's) is never
    // handed to the desktop; the click simply goes nowhere.
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    // A downloaded page opened from disk reads no other file.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
}

// Notifications, location, camera, microphone, the screen, the pointer: a
// page asking for any of them gets No at once rather than waiting forever.
void denyRequests(QWebEnginePage* page)
{
    QObject::connect(page, &QWebEnginePage::featurePermissionRequested, page,
                     [page](const QUrl& origin, QWebEnginePage::Feature feature) {
                         page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                     });
    QObject::connect(page, &QWebEnginePage::fileSystemAccessRequested, page,
                     [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    QObject::connect(page, &QWebEnginePage::registerProtocolHandlerRequested, page,
                     [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    QObject::connect(page, &QWebEnginePage::fullScreenRequested, page,
                     [](QWebEngineFullScreenRequest request) { request.reject(); });
}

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
    QWebEngineView* view = QWebEngineView::forPage(download->page());
    WebViewHost::DownloadRequest request;
    request.id = download->id();
    request.view = view;
    request.url = download->url();
    request.suggestedName = download->suggestedFileName();
    request.announcedBytes = download->totalBytes() > 0 ? download->totalBytes() : -1;
    request.pageUrl = download->page() ? download->page()->url() : QUrl();
    request.playerStarted = playerStarted(download, view);
    const WebViewHost::Target target = g_host->DownloadRequested(request);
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
    if (!g_clock.isValid()) {
        g_clock.start();
        QCoreApplication::instance()->installEventFilter(new GestureWatch);
    }
    if (g_profileFolder.isEmpty()) {
        restrict(QWebEngineProfile::defaultProfile());
        return QWebEngineProfile::defaultProfile();
    }
    QDir().mkpath(g_profileFolder);
    makePrivate(g_profileFolder);
    g_profile = new QWebEngineProfile(QStringLiteral("Velmora"), QCoreApplication::instance());
    restrict(g_profile);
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
        makePrivate(g_profileFolder);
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
    denyRequests(page);
    QObject::connect(view, &QObject::destroyed, [view] { g_gestures.remove(view); });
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

extern "C" Q_DECL_EXPORT bool VelmoraStartDownload(QWidget* view, const QUrl& url)
{
    auto* webView = qobject_cast<QWebEngineView*>(view);
    if (!webView || !webView->page())
        return false;
    g_agreed.append({webView->page(), url});
    webView->page()->download(url);
    return true;
}
