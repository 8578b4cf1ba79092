#pragma once
// The embedded web view control. Only Navigate is used. The web engine is
// costly to start (it brings up Chromium), so the real view is created on the
// first Navigate: a window holding this control pays nothing until a page is
// actually wanted.
#include <QString>
#include <QWidget>

class QWebEngineView;

class WebBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit WebBrowser(QWidget* parent = nullptr);

    // Opens the address as a user would type it ("www.x.org" gets "http://");
    // empty text is passed on as an empty address.
    void Navigate(const QString& address);

    // The engine's view; null until the first Navigate.
    QWebEngineView* view() const { return m_view; }

signals:
    // Raised once, when the first Navigate has made the engine's view.
    void ViewCreated(QWebEngineView* view);
    // Raised by every Navigate, before the engine is asked.
    void NavigateRequested(const QString& address);
    // The engine's own load signals, passed on so that they can be watched
    // before the view exists.
    void loadStarted();
    void loadFinished(bool ok);
    void titleChanged(const QString& title);

private:
    QWebEngineView* createView();

    QWebEngineView* m_view = nullptr;
};
