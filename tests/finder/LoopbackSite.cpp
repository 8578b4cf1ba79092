// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoopbackSite.h"

#include <QFileInfo>
#include <QTcpSocket>

LoopbackSite::LoopbackSite()
{
    if (!m_server.listen(QHostAddress::LocalHost))
        qFatal("loopback site: cannot listen: %s", qPrintable(m_server.errorString()));
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString LoopbackSite::address(const QString& folder) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(folder);
}

void LoopbackSite::serve(const QString& path, const Content& content)
{
    m_content.insert(path, content);
}

void LoopbackSite::servePageWithLink(const QString& path, const QString& href, const QString& target)
{
    Content page;
    page.body = "<!DOCTYPE html><html><head><title>" + titleFor(path).toHtmlEscaped().toUtf8()
        + "</title><style>html,body{margin:0;height:100%}a{display:block;width:100%;height:100%}</style>"
          "</head><body><a id=\"link\" href=\"" + href.toHtmlEscaped().toUtf8() + "\""
        + (target.isEmpty() ? QByteArray() : " target=\"" + target.toUtf8() + "\"")
        + ">Download</a></body></html>";
    serve(path, page);
}

void LoopbackSite::serveDownload(const QString& path, const QByteArray& bytes, qint64 cutAfter, bool hold)
{
    Content file;
    file.type = "application/octet-stream";
    file.body = bytes;
    file.headers << "Content-Disposition: attachment; filename=\"" + QFileInfo(path).fileName().toUtf8() + "\"";
    file.cutAfter = cutAfter;
    file.hold = hold;
    serve(path, file);
}

void LoopbackSite::serveEndlessDownload(const QString& path)
{
    Content file;
    file.type = "application/octet-stream";
    file.headers << "Content-Disposition: attachment; filename=\"" + QFileInfo(path).fileName().toUtf8() + "\"";
    file.endless = true;
    serve(path, file);
}

void LoopbackSite::answer(QTcpSocket* socket)
{
    // Answer once the whole request head is there; a browser's GET has no body.
    if (!socket->peek(socket->bytesAvailable()).contains("\r\n\r\n"))
        return;
    const QByteArray head = socket->readAll();
    const QString path = QString::fromLatin1(head.split(' ').value(1)).section(QLatin1Char('?'), 0, 0);

    QByteArray status = "200 OK";
    Content content;
    if (m_content.contains(path)) {
        content = m_content.value(path);
        requests.append(path);
        lastHead.insert(path, head);
    } else if (path.endsWith(QLatin1String(".htm"))) {
        requests.append(path);
        lastHead.insert(path, head);
        content.body = "<!DOCTYPE html><html><head><title>" + titleFor(path).toHtmlEscaped().toUtf8()
            + "</title></head><body><h1>" + titleFor(path).toHtmlEscaped().toUtf8()
            + "</h1><p>Served on loopback by the test.</p></body></html>";
    } else {
        status = "404 Not Found";
        content.body = "<html><head><title>Not found</title></head><body>Not found</body></html>";
    }
    if (content.endless) {
        QByteArray response = "HTTP/1.1 200 OK\r\nContent-Type: " + content.type + "\r\nConnection: close\r\n";
        for (const QByteArray& header : std::as_const(content.headers))
            response += header + "\r\n";
        socket->write(response + "\r\n");
        // More whenever the client has taken most of what was sent.
        const auto more = [this, socket] {
            static const QByteArray chunk(256 * 1024, 'e');
            while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 1024 * 1024) {
                socket->write(chunk);
                endlessBytesSent += chunk.size();
            }
        };
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
        connect(socket, &QTcpSocket::bytesWritten, this, more);
        more();
        emit requested(path);
        return;
    }
    QByteArray response = "HTTP/1.1 " + status + "\r\nContent-Type: " + content.type
        + "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(content.body.size()) + "\r\n";
    for (const QByteArray& header : std::as_const(content.headers))
        response += header + "\r\n";
    response += "\r\n";
    response += content.cutAfter >= 0 ? content.body.left(content.cutAfter) : content.body;
    socket->write(response);
    if (!(content.hold && content.cutAfter >= 0))
        socket->disconnectFromHost();
    if (status.startsWith("200"))
        emit requested(path);
}
