// SPDX-License-Identifier: GPL-3.0-or-later
// Velmora started as the program starts, with a small web site on loopback
// standing in for the add-on site.
//   velmora_finder_bench           ends once the main window has painted; the
//                                  finder is present but never opened
//   velmora_finder_bench --open    then opens "Find Add-Ons" and ends once its
//                                  first category page has loaded
// At the end it prints, on stderr, its peak resident memory, that of the web
// engine's helper processes, and whether the web engine was started.
#include "app/Startup.h"
#include "app/clsReg.h"
#include "app/frmVLM.h"
#include "finder/AddOnFinder.h"
#include "finder/WebBrowser.h"
#include "widgets/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Any path is a small page.
void serveSite(QTcpServer& server)
{
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                if (!socket->peek(socket->bytesAvailable()).contains("\r\n\r\n"))
                    return;
                socket->readAll();
                const QByteArray body = "<html><head><title>Add-ons</title></head><body><h1>Add-ons</h1>"
                                        "<ul><li>One</li><li>Two</li></ul></body></html>";
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                              "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

// Peak resident memory (kB) of this process's children that are still running:
// the web engine's helper processes.
long helperPeakKb(int& helpers)
{
    long total = 0;
    helpers = 0;
    const QString self = QString::number(getpid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        long hwm = 0;
        bool child = false;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("PPid:"))
                child = line.mid(5).trimmed() == self.toLatin1();
            else if (line.startsWith("VmHWM:"))
                hwm = line.mid(6).trimmed().split(' ').value(0).toLong();
        }
        if (child) {
            ++helpers;
            total += hwm;
        }
    }
    return total;
}

[[noreturn]] void report()
{
    int views = 0;
    for (QWidget* widget : QApplication::allWidgets())
        views += widget->inherits("QWebEngineView");
    int helpers = 0;
    const long childKb = helperPeakKb(helpers);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "peak_rss_kb %ld\nhelper_peak_rss_kb %ld\nhelper_processes %d\nweb_views %d\n",
                 usage.ru_maxrss, childKb, helpers, views);
    std::fflush(stderr);
    // Leaves without closing the main window, whose close asks the exit question.
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    const bool open = argc > 1 && std::strcmp(argv[1], "--open") == 0;
    QApplication app(argc, argv);

    QTcpServer site;
    if (!site.listen(QHostAddress::LocalHost))
        return 1;
    serveSite(site);
    clsReg url;
    url.setAppName(QStringLiteral("Zarvolab"));
    url.setSection(QStringLiteral("ZARV"));
    url.setKey(QStringLiteral("ZARVURL"));
    url.setSetting(QStringLiteral("http://127.0.0.1:%1/zarvo").arg(site.serverPort()));
    url.RegSave();

    // The connection notice is taken as read.
    Modal::ScopedResponder notices([](QDialog& dialog) {
        return dialog.inherits("frmMsgBox") ? int(QDialog::Accepted) : dialog.exec();
    });

    SetMainWindowOpener([open] {
        auto* window = new frmVLM;
        if (open) {
            WebBrowser* web = window->finder().web();
            QObject::connect(web, &WebBrowser::loadFinished, web, [](bool ok) {
                if (ok)
                    report();
            });
        }
        window->show();
        struct Painted : QObject
        {
            bool open;
            frmVLM* window;
            bool done = false;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (watched == window && event->type() == QEvent::Paint && !done) {
                    done = true;
                    QMetaObject::invokeMethod(
                        window,
                        [this] {
                            if (open)
                                window->tabVLM->setCurrentIndex(2);
                            else
                                report();
                        },
                        Qt::QueuedConnection);
                }
                return false;
            }
        };
        auto* painted = new Painted;
        painted->setParent(window);
        painted->open = open;
        painted->window = window;
        window->installEventFilter(painted);
    });
    return RunVelmora();
}
