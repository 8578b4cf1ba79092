// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the finder tests share: a light stand-in for the main window's
// "Find Add-Ons" page (same controls, wired as the main window's dispatch wires
// them), and waits on the web view's own load signals.
#include "widgets/ComboInput.h"
#include "finder/AddOnFinder.h"
#include "finder/WebBrowser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QList>
#include <QWidget>

class frmBrowser;

class FinderPage : public QWidget
{
public:
    FinderPage();

    ComboBox* cbo0 = nullptr;
    QCheckBox* chk1 = nullptr;
    WebBrowser* web0 = nullptr;
    bool blnConnected = false;
    AddOnFinder finder;
};

// Chooses a list entry by its text, as a user picking it from the list.
void Choose(QComboBox* box, const QString& text);

// Records every finished load of a web view (success and the page's path) from
// its creation on, so that a load finishing before the test looks is not missed.
class PageLoads : public QObject
{
public:
    explicit PageLoads(WebBrowser* web);
    // Waits on the view's load signals until a page at this path has loaded.
    bool waitFor(const QString& path, int timeoutMs = 30000);
    QStringList loaded; // paths of the pages loaded successfully, in order

private:
    WebBrowser* m_web;
};

// Shorthand for a load that cannot finish before the wait begins (no event
// loop ran since the navigation was asked for).
bool WaitForPage(WebBrowser* web, const QString& path, int timeoutMs = 30000);

// Clicks the middle of the page shown, as the user would with the mouse.
// False when there is no page to click.
bool ClickPage(WebBrowser* web);

// The browser windows that are open.
QList<frmBrowser*> BrowserWindows();

// Closes every browser window and lets Qt delete them.
void CloseBrowserWindows();

// The stored site address (application "Zarvolab", section "ZARV", key ZARVURL).
QString StoredSiteURL();
void StoreSiteURL(const QString& value);
