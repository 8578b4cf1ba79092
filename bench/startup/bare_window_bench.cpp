// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick: a bare Qt window of the main window's size, started and shown.
#include "quit_when_shown.h"

#include <QApplication>

int main(int argc, char** argv)
{
    ReportPeakMemoryAtExit(argc, argv);
    QApplication app(argc, argv);
    QWidget window;
    ShowBareWindow(window);
    return app.exec();
}
