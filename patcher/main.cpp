// Typhra works on gpl.exe in the current folder and takes no arguments.
#include "fontwarmup.h"
#include "typhra.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    FontWarmUp fonts; // before the QApplication, to overlap with its start
    QApplication app(argc, argv);
    fonts.applicationReady();
    int result = 0;
    {
        Typhra window(QDir::currentPath());
        window.Form_Load();
        window.show();
        result = app.exec();
    }
    fonts.finish();
    return result;
}
