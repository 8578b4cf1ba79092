#include "app/Startup.h"
#include "platform/FontWarmUp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    FontWarmUp fonts; // before the QApplication, to overlap with its start
    QApplication app(argc, argv);
    fonts.applicationReady();
    const int result = RunVelmora();
    fonts.finish();
    return result;
}
