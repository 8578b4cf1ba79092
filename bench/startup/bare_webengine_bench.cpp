// The same bare window in a program that links Qt WebEngine, as Velmora does:
// shows what linking the web view costs at start, before any of Velmora runs.
#include "quit_when_shown.h"

#include <QApplication>
#include <QWebEngineView>

int main(int argc, char** argv)
{
    ReportPeakMemoryAtExit(argc, argv);
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setFixedSize(627, 511);
    new QuitWhenShown(&window);
    window.show();
    // Never true: keeps the library linked without making a view.
    if (argc < 0)
        QWebEngineView view;
    return app.exec();
}
