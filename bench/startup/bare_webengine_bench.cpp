// SPDX-License-Identifier: GPL-3.0-or-later
// The same bare window in a program that links Qt WebEngine: shows what
// linking the engine costs at start, which is why Velmora loads it as a module.
#include "quit_when_shown.h"

#include <QApplication>
#include <QWebEngineView>

int main(int argc, char** argv)
{
    ReportPeakMemoryAtExit(argc, argv);
    QApplication app(argc, argv);
    QWidget window;
    ShowBareWindow(window);
    // Never true: keeps the library linked without making a view.
    if (argc < 0)
        QWebEngineView view;
    return app.exec();
}
