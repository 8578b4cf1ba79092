// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small web site on 127.0.0.1 inside the test process: every ".htm" path is a
// page whose title names that path, anything else is 404, unless a test gave
// the path content of its own (a page with links, a file to download, a
// download that breaks off). Requests are logged.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

class LoopbackSite : public QObject
{
    Q_OBJECT

public:
    LoopbackSite();

    // "http://127.0.0.1:<port>" followed by the folder, e.g. "/zarvo".
    QString address(const QString& folder = QString()) const;
    static QString titleFor(const QString& path) { return QStringLiteral("Page at ") + path; }

    struct Content
    {
        QByteArray type = "text/html; charset=utf-8";
        QByteArray body;
        QList<QByteArray> headers; // extra header lines, e.g. "Set-Cookie: a=b"
        qint64 cutAfter = -1;      // >= 0: the body stops after this many bytes, and the connection
        bool hold = false;         // then closes, or (hold) stays open with nothing more coming
        bool endless = false;      // no size announced, and bytes keep coming until the client hangs up
    };
    void serve(const QString& path, const Content& content);
    // A page whose whole area is one link (so a click anywhere follows it).
    void servePageWithLink(const QString& path, const QString& href, const QString& target = QString());
    // A file offered for download under its name.
    void serveDownload(const QString& path, const QByteArray& bytes, qint64 cutAfter = -1, bool hold = false);

    // A file offered for download that never ends.
    void serveEndlessDownload(const QString& path);

    // Paths asked for, in order (the browser's own icon requests left out).
    QStringList requests;
    // The head of the last request for each path (its cookies, for one).
    QHash<QString, QByteArray> lastHead;
    // Bytes of endless bodies sent so far.
    qint64 endlessBytesSent = 0;

signals:
    void requested(const QString& path);

private:
    void answer(class QTcpSocket* socket);

    QTcpServer m_server;
    QHash<QString, Content> m_content;
};
