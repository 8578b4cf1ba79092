// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Access to the web-engine module, loaded on first use so that Velmora starts
// without Qt WebEngine. The view made is a QWebEngineView; callers reach it by
// its properties ("url", "title") and signals (loadStarted(), loadFinished(bool),
// titleChanged(QString)).
#include <QString>
#include <QStringList>

class QUrl;

class QWidget;
class WebViewHost;

// A new web view inside parent, or null with the reason in error when the
// module cannot be loaded.
QWidget* CreateWebView(QWidget* parent, QString* error);

// The module files tried, in order, for a program in programFolder: its
// private module folder (installed), beside it, and for a program inside the
// build tree where the build put it.
QStringList WebViewModuleCandidates(const QString& programFolder);

// Loads the module as the program in programFolder does (CreateWebView passes
// the program's own folder). The file loaded, or empty text with the reason
// in error. Once loaded, the module stays for the rest of the run.
QString LoadWebEngineModule(const QString& programFolder, QString* error);

// Whether the module has been loaded in this process.
bool WebEngineModuleLoaded();

// Who answers the views' downloads and new-window requests; null refuses
// them all. May be set before or after the module is loaded; setting it loads
// nothing.
void SetWebViewHost(WebViewHost* host);
WebViewHost* CurrentWebViewHost();

// Stops a running download; it then ends as cancelled.
void CancelWebDownload(quint32 id);

// Downloads an address from the page in view, as one the player agreed to:
// it comes back through the host as started by the player. False when the
// view is gone or the module is not loaded.
bool StartWebDownload(QWidget* view, const QUrl& url);
