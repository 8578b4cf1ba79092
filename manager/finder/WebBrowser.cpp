#include "WebBrowser.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

WebBrowser::WebBrowser(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void WebBrowser::Navigate(const QString& address)
{
    emit NavigateRequested(address);
    QWebEngineView* engine = m_view ? m_view : createView();
    engine->load(QUrl::fromUserInput(address));
}

QWebEngineView* WebBrowser::createView()
{
    m_view = new QWebEngineView(this);
    connect(m_view, &QWebEngineView::loadStarted, this, &WebBrowser::loadStarted);
    connect(m_view, &QWebEngineView::loadFinished, this, &WebBrowser::loadFinished);
    connect(m_view, &QWebEngineView::titleChanged, this, &WebBrowser::titleChanged);
    layout()->addWidget(m_view);
    emit ViewCreated(m_view);
    return m_view;
}
