// SPDX-License-Identifier: GPL-3.0-or-later
// Typhra's own start (the same steps as its main) that ends once the window is
// shown. The start message is taken by a handler instead of waiting for a
// person; the run fails unless gpl.exe in the current folder was recognised.
#include "FontWarmUp.h"
#include "MessageBox.h"
#include "quit_when_shown.h"
#include "Typhra.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    FontWarmUp fonts; // as main.cpp
    QApplication app(argc, argv);
    fonts.applicationReady();
    setMessageHandler([](QWidget*, const MessageRecord&) {});
    Typhra window(QDir::currentPath());
    window.Form_Load();
    if (window.patcher().GplVersion == 0) {
        std::fprintf(stderr, "no supported gpl.exe in the current folder\n");
        fonts.finish();
        return 1;
    }
    QuitWhenShown quit(&window);
    window.show();
    const int result = app.exec();
    fonts.finish();
    return result;
}
