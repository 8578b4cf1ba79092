// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What happens after a click on a download link in the finder or in a browser
// window: the file goes into the user's downloads folder under a name of its
// own, a window shows its progress, the end is told in a message, and an
// archive is offered for unpacking; a package inside is shown on the add page.
// Also decides which pages may open a new window. The file rules live in
// downloads/; this is the part that talks to the user.
//
// The site is not trusted. A download goes ahead only when the player started
// it (a click or key in that view a moment before); one a page starts by
// itself is asked about once per page, with No first, or refused without a
// word while a message or question of ours is open. A download may take no
// more than its limit and leaves the drive's reserve free, checked before it
// starts and while it is written. Only one message or question is shown at a
// time: what ends meanwhile is told together afterwards.
#include "WebViewHost.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>

class frmDownload;

class FinderDownloads : public QObject, public WebViewHost
{
    Q_OBJECT

public:
    // showPackage: puts the folder holding a package (a host path) on the
    // add page. The new object answers the web views from now on.
    using ShowPackage = std::function<void(const QString& hostFolder)>;
    explicit FinderDownloads(ShowPackage showPackage, QObject* parent = nullptr);
    ~FinderDownloads() override;

    Target DownloadRequested(const DownloadRequest& request) override;
    void DownloadProgress(quint32 id, qint64 received, qint64 total) override;
    void DownloadEnded(quint32 id, DownloadEnd end, const QString& reason) override;
    QWidget* NewWindowRequested(QWidget* openerView, const QUrl& url, bool userStarted) override;

    // The window of a running download (null once it has ended).
    frmDownload* ProgressWindow(quint32 id) const;

    // Offers to unpack a downloaded file, when it is an archive, and shows
    // what came of it. Returns whether an archive was unpacked.
    bool OfferExtraction(const QString& hostPath);

signals:
    void DownloadStarted(quint32 id, const QString& hostPath);
    // Complete and under its final name.
    void DownloadSaved(quint32 id, const QString& hostPath);
    // Failed or cancelled; nothing of it is left.
    void DownloadDropped(quint32 id, const QString& name, const QString& reason);
    void NewWindowRefused(const QUrl& url);
    // A download the player did not start was not let through (whether or
    // not it was asked about); asked: a question about it is being shown.
    void DownloadRefused(const QUrl& url, bool asked);
    // The player's answer to a question about a download a page started.
    void DownloadQuestionAnswered(const QUrl& url, bool yes);
    // Every message and question of a download has been answered.
    void DownloadSettled(quint32 id);

private:
    struct Running
    {
        QString folder;
        QString workName;
        QString name;
        QPointer<frmDownload> window;
        qint64 limit = 0;
        bool sizeChecked = false; // the announced size was checked
        QString stopReason; // why we stopped it, when we did
    };
    // What is told the player about one download, and when it has been told.
    struct Report
    {
        quint32 id = 0;
        QString text;
        QString archive = {}; // a finished archive: offered for unpacking instead of the text
    };
    void settle(quint32 id, const Running& running, DownloadEnd end, const QString& reason);
    QSet<QString> namesInUse() const;
    void askAbout(const DownloadRequest& request);
    void tell(const Report& report);
    void tellReports();
    bool OfferExtraction(const QString& hostPath, const QString& before);

    ShowPackage m_showPackage;
    QHash<quint32, Running> m_running;
    bool m_asking = false;  // a question about a download is open or about to be
    bool m_telling = false; // a message or question about ended downloads is open
    QList<Report> m_reports;
    QSet<QString> m_askedPages; // view and page already asked about
};
