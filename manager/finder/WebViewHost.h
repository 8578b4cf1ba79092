// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the web-view module and the program tell each other beyond the view
// itself: downloads, pages that ask for a new window, and where the profile
// lives. Plain virtual functions and plain data only, because the module links
// no code of the program (and the program links no web engine).
#include <QString>
#include <QUrl>

class QWidget;

class WebViewHost
{
public:
    virtual ~WebViewHost() = default;

    // Where a download goes: a folder and a file name. An empty folder refuses it.
    struct Target
    {
        QString folder;
        QString fileName;
    };
    enum class DownloadEnd { Completed, Cancelled, Interrupted };

    // A download a page asks for.
    struct DownloadRequest
    {
        quint32 id = 0;
        QWidget* view = nullptr; // the web view it came from (may be null)
        QUrl url;
        QString suggestedName;
        qint64 announcedBytes = -1; // the size the site announced, -1 when none
        QUrl pageUrl;               // the page shown in that view
        // A click or key of the player's in that view shortly before, or a
        // download the player agreed to in a question; else the page started
        // it by itself.
        bool playerStarted = false;
    };
    virtual Target DownloadRequested(const DownloadRequest& request) = 0;
    virtual void DownloadProgress(quint32 id, qint64 received, qint64 total) = 0;
    // Reported once for every download that was given a target.
    virtual void DownloadEnded(quint32 id, DownloadEnd end, const QString& reason) = 0;

    // A page asks for a new window (a link with a target, window.open).
    // userStarted: whether a click or key of the user's caused it. Returns the
    // web view of a new window to show the page in, or null to refuse.
    virtual QWidget* NewWindowRequested(QWidget* openerView, const QUrl& url, bool userStarted) = 0;
};

// Handed to the module once, before its first view.
struct WebViewSetup
{
    QString profileFolder;      // the profile's cookies, log-ins and cache live here
    WebViewHost* host = nullptr; // lives as long as the program
};

// The module's entry points, resolved by name.
using CreateWebViewFunction = QWidget* (*)(QWidget* parent);
using SetUpWebViewsFunction = void (*)(const WebViewSetup* setup);
using CancelDownloadFunction = void (*)(quint32 id);
// Downloads an address from the page in view as one the player agreed to;
// false when the view is gone.
using StartDownloadFunction = bool (*)(QWidget* view, const QUrl& url);
