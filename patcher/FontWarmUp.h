// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the system's fonts (fontconfig's configuration, then Qt's font list)
// is most of what Typhra's start costs beyond a bare window, and nothing needs
// a font before the window's first caption. A helper thread reads them while
// Qt starts and the window is built; Qt's font database is thread-safe.
//
//   FontWarmUp fonts;            // first thing in main(), before the QApplication
//   QApplication app(argc, argv);
//   fonts.applicationReady();
//   ...
//   fonts.finish();              // before the QApplication goes
//
// Typhra shares no code with Velmora, which has its own copy of this.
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
    // Waits for the helper, which may be inside Qt: before the QApplication is
    // destroyed. The destructor does it when not done yet.
    void finish();

private:
    void tell(bool application);

    std::promise<bool> m_application;
    bool m_told = false;
    std::thread m_thread;
};
