// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Find Add-Ons" page: the category list, the connection step and the
// online help. The main window's dispatch forwards the page's events here; the
// window owns the controls and the connection flag.
#include <QObject>
#include <QString>

class QCheckBox;
class QComboBox;
class QWidget;
class WebBrowser;

struct FinderControls
{
    QWidget* window = nullptr;    // the main window: its title, and where help opens
    QComboBox* cbo0 = nullptr;    // categories
    QCheckBox* chk1 = nullptr;    // "Show Add-ons Only"
    WebBrowser* web0 = nullptr;   // the category page
    bool* blnConnected = nullptr; // the window's flag, false until the first connection
};

// The help page under the site address.
QString HelpPageAddress();

class AddOnFinder : public QObject
{
    Q_OBJECT

public:
    explicit AddOnFinder(const FinderControls& controls, QObject* parent = nullptr);

    WebBrowser* web() const { return m_c.web0; }

    // Refills cbo(0) from the table according to chk(1) and selects the first
    // entry; the selection raises cbo(0)'s Click like a user's choice.
    void FillCategories();

    // First use of the internet in a run: loads the category page. Once a
    // page of the site has actually loaded, the user is told once and the
    // window title is marked; a site that cannot be reached leaves both out.
    // Does nothing after the first call.
    void ConnectToInternet();

    // cbo(0) Click: loads the chosen category's page, once connected.
    void OpenSelectedCategory();

    // cmd(2) "Update URL": runs the address editor and reloads the category
    // page when the site address changed.
    void UpdateURL();

    // pic(0)/pic(1): connects, then opens the help page in a browser window
    // placed from the main window.
    void ShowOnlineHelp();

private:
    // web(0) finished a load: the first that succeeded after the connection
    // brings the notice and the title's marker.
    void PageLoaded(bool ok);

    FinderControls m_c;
    bool m_noticeDue = false;
};
