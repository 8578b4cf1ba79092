// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the system's fonts is a good share of a Qt program's start:
// fontconfig loads its whole configuration, then Qt lists every font. Nothing
// needs a font before the main window's first caption is measured, so both run
// on a helper thread while the main thread starts Qt and builds the window.
//
//   FontWarmUp fonts;            // first thing in main(), before the QApplication
//   QApplication app(argc, argv);
//   fonts.applicationReady();    // Qt's font list may be read from now on
//   ...
//   fonts.finish();              // before the QApplication goes
//
// Qt's font database is thread-safe: a caption measured before the helper is
// done simply waits for it.
//
// Typhra has its own copy: the two programs share no code.
#include <future>
#include <thread>

class FontWarmUp
{
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    void applicationReady();
    // Waits for the helper. It may be inside Qt, so this comes before the
    // QApplication is destroyed; the destructor does it when not done yet.
    void finish();

private:
    void tell(bool application);

    std::promise<bool> m_application;
    bool m_told = false;
    std::thread m_thread;
};
