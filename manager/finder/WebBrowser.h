// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The embedded web view control. Only Navigate is used. The web engine is
// costly to start (it brings up Chromium), so the real view is created on the
// first Navigate, from the web-engine module: a window holding this control
// pays nothing until a page is actually wanted.
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

class QLabel;

class WebBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit WebBrowser(QWidget* parent = nullptr);

    // Opens the address as a user would type it ("www.x.org" gets "https://");
    // empty text is passed on as an empty address. An address that is no web
    // page (javascript:, file:, data:) is not opened and the load fails. When
    // the engine cannot be started the control says why in place of the page,
    // and the load fails.
    void Navigate(const QString& address);

    // The engine's view (a QWebEngineView); null until the first Navigate.
    QWidget* view() const { return m_view; }

    // Makes the engine's view without opening any address, for a page that
    // another view hands over (a link that asks for a new window). Null, with
    // the reason shown in place of the page, when the engine cannot start.
    QWidget* MakeView() { return m_view ? m_view.data() : createView(); }

    // The page shown: its address and title, empty before the first page.
    QUrl url() const;
    QString title() const;

signals:
    // Raised once, when the first Navigate has made the engine's view.
    void ViewCreated(QWidget* view);
    // Raised by every Navigate, before the engine is asked.
    void NavigateRequested(const QString& address);
    // The engine's own load signals, passed on so that they can be watched
    // before the view exists.
    void loadStarted();
    void loadFinished(bool ok);
    void titleChanged(const QString& title);
    void urlChanged(const QUrl& url);

private:
    QWidget* createView();
    void showFailure(const QString& reason);

    QPointer<QWidget> m_view; // the engine's views go at the end of the run, before their windows
    QLabel* m_failure = nullptr;
};
