// SPDX-License-Identifier: GPL-3.0-or-later
// Typhra on a demo gpl.exe: the window after its start, and the message of
// a successful Apply, saved as PNGs into OUTDIR.
//   typhra_screenshots GAMEFOLDER OUTDIR
#include "MessageBox.h"
#include "Typhra.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

namespace {

void settle(int ms = 400)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s GAMEFOLDER OUTDIR\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    QString shot;
    setMessageHandler([&](QWidget*, const MessageRecord& message) {
        if (shot.isEmpty())
            return;
        QMessageBox box(message.icon, message.title, message.text, QMessageBox::Ok);
        box.show();
        settle();
        box.grab().save(QDir(out).filePath(shot + QStringLiteral(".png")));
        shot.clear();
    });
    Typhra window(QString::fromLocal8Bit(argv[1]));
    window.Form_Load();
    window.show();
    settle(800);
    window.grab().save(QDir(out).filePath(QStringLiteral("typhra.png")));
    window.Chat2->setCurrentText(QStringLiteral("12"));
    shot = QStringLiteral("typhra-message");
    window.Appliquer->click();
    return 0;
}
