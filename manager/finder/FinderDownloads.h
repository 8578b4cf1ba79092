#pragma once
// What happens after a click on a download link in the finder or in a browser
// window: the file goes into the user's downloads folder under a name of its
// own, a window shows its progress, the end is told in a message, and an
// archive is offered for unpacking; a package inside is shown on the add page.
// Also decides which pages may open a new window. The file rules live in
// downloads/; this is the part that talks to the user.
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

    Target DownloadRequested(quint32 id, QWidget* view, const QUrl& url, const QString& suggestedName) override;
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
    // Every message and question of a download has been answered.
    void DownloadSettled(quint32 id);

private:
    struct Running
    {
        QString folder;
        QString workName;
        QString name;
        QPointer<frmDownload> window;
    };
    void settle(quint32 id, const Running& running, DownloadEnd end, const QString& reason);
    QSet<QString> namesInUse() const;

    ShowPackage m_showPackage;
    QHash<quint32, Running> m_running;
};
