#include "app/Startup.h"
#include "platform/FontWarmUp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const FontWarmUp fonts; // before the QApplication, to overlap with its start
    QApplication app(argc, argv);
    return RunVelmora();
}
