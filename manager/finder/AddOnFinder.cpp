// SPDX-License-Identifier: GPL-3.0-or-later
#include "AddOnFinder.h"

#include "CategoryTable.h"
#include "WebBrowser.h"
#include "app/Globals.h"
#include "dialogs/Dialogs.h"
#include "finder/frmBrowser.h"
#include "dialogs/frmURL.h"
#include "platform/ErrorReport.h"
#include "platform/Twips.h"
#include "resources/StringTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QWidget>

QString HelpPageAddress()
{
    // A web address takes "/", whatever the host's path separator.
    return strSiteURL + QStringLiteral("/velmorahelpcontents.htm");
}

AddOnFinder::AddOnFinder(const FinderControls& controls, QObject* parent)
    : QObject(parent), m_c(controls)
{
    // Queued: the notice is modal, and is not shown from inside the engine's
    // own signal.
    connect(m_c.web0, &WebBrowser::loadFinished, this, &AddOnFinder::PageLoaded, Qt::QueuedConnection);
}

void AddOnFinder::FillCategories()
{
    Trap(ReportStyle::HandlerError, [&] {
        {
            // Emptying and refilling is no choice of the user's; only the
            // final selection below counts as one.
            const QSignalBlocker quiet(m_c.cbo0);
            m_c.cbo0->clear();
            m_c.cbo0->addItems(CategoryNames(m_c.chk1->isChecked()));
            m_c.cbo0->setCurrentIndex(-1);
        }
        m_c.cbo0->setCurrentIndex(0);
    });
}

void AddOnFinder::ConnectToInternet()
{
    Trap(ReportStyle::HandlerError, [&] {
        if (*m_c.blnConnected)
            return;
        *m_c.blnConnected = true;
        // Told only when a page has come: before that nothing is connected.
        m_noticeDue = true;
        FillCategories();
        // The page is asked for once more, as the first selection already did.
        OpenSelectedCategory();
    });
}

void AddOnFinder::PageLoaded(bool ok)
{
    // A failed load (no network, no such site) shows the engine's own error
    // page, which is no connection.
    if (!ok || !m_noticeDue)
        return;
    m_noticeDue = false;
    Trap(ReportStyle::HandlerError, [&] {
        ShowMessage(LoadResString(StringId::ConnectionMade) + QStringLiteral("\n\n")
                        + LoadResString(StringId::CloseToDisconnect),
                    7000, 2000);
        m_c.window->setWindowTitle(m_c.window->windowTitle() + LoadResString(StringId::ConnectedCaption));
    });
}

void AddOnFinder::OpenSelectedCategory()
{
    Trap(ReportStyle::HandlerError, [&] {
        if (*m_c.blnConnected)
            m_c.web0->Navigate(CategoryPage(m_c.cbo0->currentText()));
    });
}

void AddOnFinder::UpdateURL()
{
    Trap(ReportStyle::HandlerError, [&] {
        const QString before = strSiteURL;
        ShowURLEditor();
        if (strSiteURL != before)
            m_c.web0->Navigate(CategoryPage(m_c.cbo0->currentText()));
    });
}

void AddOnFinder::ShowOnlineHelp()
{
    Trap(ReportStyle::HandlerError, [&] {
        ConnectToInternet();
        const QRect place = Twips::geometry(m_c.window);
        ShowBrowser(HelpPageAddress(), place.left(), place.top(), place.width(), place.height(), false);
    });
}
