// SPDX-License-Identifier: GPL-3.0-or-later
// Velmora started exactly as the program starts (settings, roster search,
// working copy, main window), ending once the main window has painted.
//   velmora_start_bench            quit when shown (for timing)
//   velmora_start_bench --page N   show page N and stay, message windows
//                                  answered (for screenshots)
#include "app/Startup.h"
#include "app/frmVLM.h"
#include "platform/FontWarmUp.h"
#include "widgets/Modal.h"
#include "quit_when_shown.h"

#include <QApplication>
#include <QDialog>
#include <optional>
#include <QTabWidget>
#include <cstring>

int main(int argc, char** argv)
{
    int page = -1;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--page") == 0)
            page = std::atoi(argv[i + 1]);
    ReportPeakMemoryAtExit(argc, argv);
    FontWarmUp fonts; // as main.cpp
    QApplication app(argc, argv);
    fonts.applicationReady();
    // For screenshots, notices (the first-use connection message) are taken as read.
    std::optional<Modal::ScopedResponder> notices;
    if (page >= 0)
        notices.emplace([](QDialog& dialog) {
            if (dialog.inherits("frmMsgBox"))
                return int(QDialog::Accepted);
            return dialog.exec();
        });
    SetMainWindowOpener([page] {
        auto* window = new frmVLM;
        window->setAttribute(Qt::WA_DeleteOnClose);
        if (page < 0)
            new QuitWhenShown(window);
        window->show();
        if (page >= 0)
            window->tabVLM->setCurrentIndex(page);
    });
    const int result = RunVelmora();
    fonts.finish();
    return result;
}
