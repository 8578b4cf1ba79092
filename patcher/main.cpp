// Typhra works on gpl.exe in the current folder and takes no arguments.
#include "typhra.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Typhra window(QDir::currentPath());
    window.Form_Load();
    window.show();
    return app.exec();
}
