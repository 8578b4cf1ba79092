#pragma once
// Access to the web-engine module, loaded on first use so that Velmora starts
// without Qt WebEngine. The view made is a QWebEngineView; callers reach it by
// its properties ("url", "title") and signals (loadStarted(), loadFinished(bool),
// titleChanged(QString)).
#include <QString>

class QWidget;
class WebViewHost;

// A new web view inside parent, or null with the reason in error when the
// module cannot be loaded.
QWidget* CreateWebView(QWidget* parent, QString* error);

// Whether the module has been loaded in this process.
bool WebEngineModuleLoaded();

// Who answers the views' downloads and new-window requests; null refuses
// them all. May be set before or after the module is loaded; setting it loads
// nothing.
void SetWebViewHost(WebViewHost* host);
WebViewHost* CurrentWebViewHost();

// Stops a running download; it then ends as cancelled.
void CancelWebDownload(quint32 id);
