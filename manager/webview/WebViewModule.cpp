// Qt WebEngine lives in this module of its own, loaded on the first page a user
// asks for (finder/WebEngineModule.cpp). A program that links the engine pays
// for it at every start, with the finder never opened.
#include <QWebEngineView>

extern "C" Q_DECL_EXPORT QWidget* VelmoraCreateWebView(QWidget* parent)
{
    return new QWebEngineView(parent);
}
