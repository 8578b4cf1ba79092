// SPDX-License-Identifier: GPL-3.0-or-later
#include "FinderSupport.h"

#include "app/clsReg.h"
#include "finder/frmBrowser.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>
#include <QUrl>

FinderPage::FinderPage()
    : cbo0(new ComboBox(this)), chk1(new QCheckBox(QStringLiteral("Show Add-ons Only"), this)),
      web0(new WebBrowser(this)),
      finder(FinderControls{this, cbo0, chk1, web0, &blnConnected})
{
    setWindowTitle(QStringLiteral(" Zarvo's  Velmora Manager  v1.0.0"));
    cbo0->setGeometry(10, 10, 200, 24);
    chk1->setGeometry(220, 10, 160, 24);
    web0->setGeometry(10, 40, 400, 300);
    // As the main window's dispatch: cbo(0) Click and chk(1) Click.
    connect(cbo0, &ComboBox::Click, this, [this] { finder.OpenSelectedCategory(); });
    connect(chk1, &QCheckBox::toggled, this, [this] { finder.FillCategories(); });
}

void Choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text, Qt::MatchExactly);
    if (index < 0)
        qFatal("no list entry \"%s\"", qPrintable(text));
    box->setCurrentIndex(index);
}

PageLoads::PageLoads(WebBrowser* web) : m_web(web)
{
    connect(web, &WebBrowser::loadFinished, this, [this](bool ok) {
        if (ok && m_web->view())
            loaded.append(m_web->url().path());
    });
}

bool PageLoads::waitFor(const QString& path, int timeoutMs)
{
    QSignalSpy finished(m_web, &WebBrowser::loadFinished);
    const QDeadlineTimer deadline(timeoutMs);
    while (!loaded.contains(path)) {
        if (deadline.hasExpired() || !finished.wait(int(deadline.remainingTime())))
            return false;
    }
    return true;
}

bool WaitForPage(WebBrowser* web, const QString& path, int timeoutMs)
{
    PageLoads loads(web);
    return loads.waitFor(path, timeoutMs);
}

bool ClickPage(WebBrowser* web)
{
    QWidget* view = web->view();
    if (!view)
        return false;
    // The engine takes input through the widget it draws into.
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    // Each click comes from a little elsewhere and a moment later, so that two
    // clicks in a row are never taken for a double click.
    static int clicks = 0;
    const QPoint middle = target->rect().center() + QPoint((++clicks % 5) * 7, 0);
    QTest::mouseMove(target, middle);
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, middle);
    return true;
}

QList<frmBrowser*> BrowserWindows()
{
    QList<frmBrowser*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* browser = qobject_cast<frmBrowser*>(widget); browser && browser->isVisible())
            windows.append(browser);
    }
    return windows;
}

void CloseBrowserWindows()
{
    for (frmBrowser* browser : BrowserWindows())
        browser->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {
clsReg siteSetting()
{
    clsReg reg;
    reg.setAppName(QStringLiteral("Zarvolab"));
    reg.setSection(QStringLiteral("ZARV"));
    reg.setKey(QStringLiteral("ZARVURL"));
    return reg;
}
}

QString StoredSiteURL()
{
    clsReg reg = siteSetting();
    reg.RegGet();
    return reg.Setting();
}

void StoreSiteURL(const QString& value)
{
    clsReg reg = siteSetting();
    reg.setSetting(value);
    reg.RegSave();
}
