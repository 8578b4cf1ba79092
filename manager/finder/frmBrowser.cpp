// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmBrowser.h"

#include "WebBrowser.h"
#include "platform/ErrorReport.h"
#include "platform/Twips.h"
#include "widgets/Modal.h"
#include "resources/Pictures.h"

#include <QLineEdit>
#include <QResizeEvent>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <memory>

frmBrowser::frmBrowser() : QWidget(nullptr, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    Twips::resize(this, 5160, 3690);
    txtAddress = new QLineEdit(this);
    txtAddress->setReadOnly(true);
    txtAddress->setAccessibleName(QStringLiteral("Address of the page"));
    web = new WebBrowser(this);
    connect(web, &WebBrowser::urlChanged, this, [this](const QUrl& url) { ShowAddress(url); });
    Form_Resize();
}

void frmBrowser::Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    Form_Load();
}

void frmBrowser::Form_Load()
{
    setWindowIcon(AppIcon());
    setWindowTitle(QStringLiteral(" Zarvo's  Tarnell  v%1.%2.%3  - Browser")
                       .arg(VELMORA_VERSION_MAJOR)
                       .arg(VELMORA_VERSION_MINOR)
                       .arg(VELMORA_VERSION_PATCH));
    ShowAddress(QUrl(m_url));
    if (!m_pageHandedOver)
        web->Navigate(m_url);
}

void frmBrowser::ShowAddress(const QUrl& url)
{
    // Spelled out in full (a host in its ASCII form), so that a look-alike
    // address shows as what it is.
    txtAddress->setText(url.toString(QUrl::FullyEncoded));
    txtAddress->setCursorPosition(0);
}

void frmBrowser::Form_Resize()
{
    // A minimised window keeps the view as it was.
    if (isMinimized())
        return;
    const int bar = txtAddress->sizeHint().height();
    txtAddress->setGeometry(0, 0, width(), bar);
    web->setGeometry(0, bar, width(), std::max(0, height() - bar));
}

void frmBrowser::showEvent(QShowEvent* event)
{
    Load();
    QWidget::showEvent(event);
}

void frmBrowser::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmBrowser::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Coming back from minimised, the view takes up the window's size again.
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void ShowBrowser(const QString& address, int left, int top, int width, int height, bool maximise)
{
    Trap(ReportStyle::HandlerError, [&] {
        auto browser = std::make_unique<frmBrowser>();
        browser->setURL(address);
        // Loaded before it is shown, so that a failure while loading lands here
        // and no half-made window appears.
        browser->Load();
        Modal::belongToOwner(*browser);
        browser->show();
        frmBrowser* shown = browser.release();
        Twips::setGeometry(shown, int(std::lround(left * 1.1)), int(std::lround(top * 1.1)), width,
                           height);
        if (maximise)
            shown->showMaximized();
    });
}

QWidget* ShowBrowserForPage(const QString& address, const QWidget* opener)
{
    QWidget* view = nullptr;
    Trap(ReportStyle::HandlerError, [&] {
        auto browser = std::make_unique<frmBrowser>();
        browser->setURL(address);
        browser->setPageHandedOver(true);
        browser->Load();
        view = browser->web->MakeView();
        if (!view)
            return;
        Modal::belongToOwner(*browser);
        browser->show();
        frmBrowser* shown = browser.release();
        const QWidget* place = opener ? opener->window() : nullptr;
        if (place && place != shown) {
            const QRect twips = Twips::geometry(place);
            Twips::setGeometry(shown, int(std::lround(twips.left() * 1.1)), int(std::lround(twips.top() * 1.1)),
                               twips.width(), twips.height());
        }
    });
    return view;
}
