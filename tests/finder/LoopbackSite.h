#pragma once
// A small web site on 127.0.0.1 inside the test process: every ".htm" path is a
// page whose title names that path, anything else is 404. Requests are logged.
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

    // Paths asked for, in order (the browser's own icon requests left out).
    QStringList requests;

signals:
    void requested(const QString& path);

private:
    void serve(class QTcpSocket* socket);

    QTcpServer m_server;
};
