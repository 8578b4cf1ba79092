// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sizable window holding a web view that opens one address. Any number can
// be open at once, beside the main window; each lives until the user closes it.
// A read-only bar above the view shows the address of the page in it, so the
// player can tell which site (or whose log-in page) is in front of them.
#include <QUrl>
#include <QVariant>
#include <QWidget>

class QLineEdit;
class WebBrowser;

class frmBrowser : public QWidget
{
    Q_OBJECT

public:
    frmBrowser();

    // The address opened when the window loads; any value, kept as text.
    void setURL(const QVariant& sValue) { m_url = sValue.toString(); }
    QString URL() const { return m_url; }

    // Runs the load steps (icon, caption, navigation) once; showing the window loads it.
    void Load();

    // The page comes from another view (a link asking for a new window), so
    // the load opens no address of its own. Set before the window loads.
    void setPageHandedOver(bool handedOver) { m_pageHandedOver = handedOver; }

    WebBrowser* web = nullptr;
    QLineEdit* txtAddress = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Form_Load();
    void Form_Resize();
    void ShowAddress(const QUrl& url);

    QString m_url;
    bool m_loaded = false;
    bool m_pageHandedOver = false;
};

// Opens a new browser window on the address at 1.1 times the given left and
// top, with the given size (twips), maximised if asked, and returns at once.
// Failures show the standard error report; a window already shown stays open.
void ShowBrowser(const QString& address, int left, int top, int width, int height, bool maximise);

// Opens a new browser window for a page that a link asks to show in a new
// window, placed from the opener's window as ShowBrowser places help. Returns
// the new window's web view, made but given no address (the page is handed
// over to it), or null when it cannot be made.
QWidget* ShowBrowserForPage(const QString& address, const QWidget* opener);
