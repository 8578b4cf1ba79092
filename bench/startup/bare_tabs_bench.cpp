// SPDX-License-Identifier: GPL-3.0-or-later
// For reading the result: the bare window holding only a tab control with the
// main window's four captions, in plain Qt. It shows what a window pays for
// showing any text at all (font configuration, first font engine, text
// shaping, a styled control painted), before any of Velmora's own work.
#include "quit_when_shown.h"

#include <QApplication>
#include <QTabWidget>

int main(int argc, char** argv)
{
    ReportPeakMemoryAtExit(argc, argv);
    QApplication app(argc, argv);
    QWidget window;
    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(8, 8, 611, 495);
    for (const char* caption : {"Cars / Accessories", "Car Folders", "Find Add-Ons", "GPL Directory"})
        tabs->addTab(new QWidget, QString::fromLatin1(caption));
    ShowBareWindow(window);
    return app.exec();
}
