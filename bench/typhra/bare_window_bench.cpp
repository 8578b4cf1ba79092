// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick: an empty Qt window of Typhra's size, started and shown.
#include "quit_when_shown.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setFixedSize(428, 390);
    QuitWhenShown quit(&window);
    window.show();
    return app.exec();
}
