// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebEngineModule.h"

#include "WebViewHost.h"
#include "downloads/UserFolders.h"
#include "app/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>
#include <QStringList>
#include <QWidget>

// Exported by Qt GUI (no public header): the context every GL context made
// afterwards shares with. Qt WebEngine hands its frames over through it.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();

// Set by the build to name the package that brings the module.
#ifndef VELMORA_FINDER_HINT
#define VELMORA_FINDER_HINT ""
#endif

namespace {

using CreateViewFunction = CreateWebViewFunction;

WebViewHost* g_host = nullptr;

// The module keeps this one host for the whole run and it passes every
// request on to whoever answers now.
class ForwardingHost final : public WebViewHost
{
public:
    Target DownloadRequested(const DownloadRequest& request) override
    {
        return g_host ? g_host->DownloadRequested(request) : Target{};
    }
    void DownloadProgress(quint32 id, qint64 received, qint64 total) override
    {
        if (g_host)
            g_host->DownloadProgress(id, received, total);
    }
    void DownloadEnded(quint32 id, DownloadEnd end, const QString& reason) override
    {
        if (g_host)
            g_host->DownloadEnded(id, end, reason);
    }
    QWidget* NewWindowRequested(QWidget* openerView, const QUrl& url, bool userStarted) override
    {
        return g_host ? g_host->NewWindowRequested(openerView, url, userStarted) : nullptr;
    }
};
ForwardingHost g_forwarding;
CancelDownloadFunction g_cancel = nullptr;
StartDownloadFunction g_start = nullptr;

QtMessageHandler g_previousHandler = nullptr;

void DropLateAttributeWarning(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("Attribute Qt::AA_ShareOpenGLContexts")))
        return;
    if (g_previousHandler) // Qt hands back its default handler when none was set
        g_previousHandler(type, context, text);
}

// What Qt WebEngine sets up at start when it is linked, done here on first use
// instead: the shared GL context (where the platform has GL) and the attribute
// that makes windows share with it. Setting the attribute this late is what we
// mean to do, so Qt's warning about it is kept off the console.
void ShareGraphicsContext()
{
    if (qt_gl_global_share_context())
        return;
    g_previousHandler = qInstallMessageHandler(DropLateAttributeWarning);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;

    // Set even where GL is missing (offscreen) and creating fails, as Qt does
    // at start: the engine reads the context's format and then draws in software.
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->create();
    qt_gl_set_global_share_context(context);
}

CreateViewFunction g_create = nullptr;
QString g_loadedFrom;

} // namespace

QStringList WebViewModuleCandidates(const QString& programFolder)
{
    const QString folder = QDir(programFolder).canonicalPath();
    const QString file = QStringLiteral(VELMORA_WEBVIEW_MODULE_FILE);
    QStringList paths{QDir(PrivateModuleFolder(folder)).filePath(file), QDir(folder).filePath(file)};
    // A program anywhere outside the build tree never loads code from it.
    const QString buildTree = QDir(QStringLiteral(VELMORA_BUILD_TREE)).canonicalPath();
    if (!buildTree.isEmpty() && (folder + QLatin1Char('/')).startsWith(buildTree + QLatin1Char('/')))
        paths << QStringLiteral(VELMORA_WEBVIEW_MODULE_BUILD_PATH);
    return paths;
}

QString LoadWebEngineModule(const QString& programFolder, QString* error)
{
    if (g_create)
        return g_loadedFrom;
    ShareGraphicsContext();
    QStringList failures;
    const QStringList candidates = WebViewModuleCandidates(programFolder);
    for (const QString& path : candidates) {
        if (!QFile::exists(path))
            continue;
        QLibrary library(path);
        auto create = reinterpret_cast<CreateViewFunction>(library.resolve("VelmoraCreateWebView"));
        auto setUp = reinterpret_cast<SetUpWebViewsFunction>(library.resolve("VelmoraSetUpWebViews"));
        auto cancel = reinterpret_cast<CancelDownloadFunction>(library.resolve("VelmoraCancelDownload"));
        auto start = reinterpret_cast<StartDownloadFunction>(library.resolve("VelmoraStartDownload"));
        if (create && setUp && cancel && start) {
            const WebViewSetup setup{WebProfileFolder(), &g_forwarding};
            setUp(&setup);
            g_cancel = cancel;
            g_start = start;
            g_create = create; // the library stays loaded for the rest of the run
            g_loadedFrom = path;
            return g_loadedFrom;
        }
        failures << library.errorString();
    }
    if (failures.isEmpty()) {
        QStringList folders;
        for (const QString& path : candidates)
            folders << QFileInfo(path).absolutePath();
        folders.removeDuplicates();
        const QString last = folders.takeLast();
        const QString where = folders.isEmpty() ? last : folders.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
        failures << QStringLiteral("%1 was looked for in %2 and was not found.")
                        .arg(QStringLiteral(VELMORA_WEBVIEW_MODULE_FILE), where);
        if (const QString hint = QStringLiteral(VELMORA_FINDER_HINT); !hint.isEmpty())
            failures << hint;
    }
    if (error)
        *error = failures.join(QLatin1Char('\n'));
    return {};
}

QWidget* CreateWebView(QWidget* parent, QString* error)
{
    if (LoadWebEngineModule(QCoreApplication::applicationDirPath(), error).isEmpty())
        return nullptr;
    return g_create(parent);
}

bool WebEngineModuleLoaded()
{
    return g_create != nullptr;
}

void SetWebViewHost(WebViewHost* host)
{
    g_host = host;
}

WebViewHost* CurrentWebViewHost()
{
    return g_host;
}

void CancelWebDownload(quint32 id)
{
    if (g_cancel)
        g_cancel(id);
}

bool StartWebDownload(QWidget* view, const QUrl& url)
{
    return g_start && g_start(view, url);
}
