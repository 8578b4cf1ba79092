#include "LoopbackSite.h"

#include <QTcpSocket>

LoopbackSite::LoopbackSite()
{
    if (!m_server.listen(QHostAddress::LocalHost))
        qFatal("loopback site: cannot listen: %s", qPrintable(m_server.errorString()));
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString LoopbackSite::address(const QString& folder) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(folder);
}

void LoopbackSite::serve(QTcpSocket* socket)
{
    // Answer once the whole request head is there; a browser's GET has no body.
    if (!socket->peek(socket->bytesAvailable()).contains("\r\n\r\n"))
        return;
    const QByteArray head = socket->readAll();
    const QString path = QString::fromLatin1(head.split(' ').value(1));

    QByteArray status = "200 OK";
    QByteArray body;
    if (path.endsWith(QLatin1String(".htm"))) {
        requests.append(path);
        body = "<!DOCTYPE html><html><head><title>" + titleFor(path).toHtmlEscaped().toUtf8()
            + "</title></head><body><h1>" + titleFor(path).toHtmlEscaped().toUtf8()
            + "</h1><p>Served on loopback by the test.</p></body></html>";
    } else {
        status = "404 Not Found";
        body = "<html><head><title>Not found</title></head><body>Not found</body></html>";
    }
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\n"
                  "Connection: close\r\nContent-Length: " + QByteArray::number(body.size())
                  + "\r\n\r\n" + body);
    socket->disconnectFromHost();
    if (status.startsWith("200"))
        emit requested(path);
}
