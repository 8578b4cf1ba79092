#pragma once
// Access to the web-engine module, loaded on first use so that Velmora starts
// without Qt WebEngine. The view made is a QWebEngineView; callers reach it by
// its properties ("url", "title") and signals (loadStarted(), loadFinished(bool),
// titleChanged(QString)).
#include <QString>

class QWidget;

// A new web view inside parent, or null with the reason in error when the
// module cannot be loaded.
QWidget* CreateWebView(QWidget* parent, QString* error);

// Whether the module has been loaded in this process.
bool WebEngineModuleLoaded();
