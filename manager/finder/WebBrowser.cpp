// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebBrowser.h"

#include "SiteAddress.h"
#include "WebEngineModule.h"

#include <QLabel>
#include <QVBoxLayout>

WebBrowser::WebBrowser(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void WebBrowser::Navigate(const QString& address)
{
    emit NavigateRequested(address);
    const QUrl url = WebAddressFor(address);
    // javascript:, file: and the like are not opened, whatever the stored
    // site address says.
    if (url.isEmpty() && !address.trimmed().isEmpty()) {
        emit loadFinished(false);
        return;
    }
    QWidget* engine = MakeView();
    if (!engine) {
        emit loadFinished(false);
        return;
    }
    // The view's "url" property loads the address, as QWebEngineView::load does.
    engine->setProperty("url", url);
}

QUrl WebBrowser::url() const
{
    return m_view ? m_view->property("url").toUrl() : QUrl();
}

QString WebBrowser::title() const
{
    return m_view ? m_view->property("title").toString() : QString();
}

QWidget* WebBrowser::createView()
{
    QString reason;
    m_view = CreateWebView(this, &reason);
    if (!m_view) {
        showFailure(reason);
        return nullptr;
    }
    delete m_failure;
    m_failure = nullptr;
    // The view's type lives in the module, so its signals are joined by name.
    connect(m_view, SIGNAL(loadStarted()), this, SIGNAL(loadStarted()));
    connect(m_view, SIGNAL(loadFinished(bool)), this, SIGNAL(loadFinished(bool)));
    connect(m_view, SIGNAL(titleChanged(QString)), this, SIGNAL(titleChanged(QString)));
    connect(m_view, SIGNAL(urlChanged(QUrl)), this, SIGNAL(urlChanged(QUrl)));
    layout()->addWidget(m_view);
    emit ViewCreated(m_view);
    return m_view;
}

void WebBrowser::showFailure(const QString& reason)
{
    if (!m_failure) {
        m_failure = new QLabel(this);
        m_failure->setAlignment(Qt::AlignCenter);
        m_failure->setWordWrap(true);
        m_failure->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout()->addWidget(m_failure);
    }
    m_failure->setText(tr("The web view could not be started, so no page can be shown.\n\n%1").arg(reason));
}
