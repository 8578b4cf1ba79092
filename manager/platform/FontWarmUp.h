#pragma once
// Loading the system's font configuration (fontconfig reads dozens of files)
// is a good share of a Qt program's start, and it is needed only when the
// first caption is measured. Made first thing in main(), before the
// QApplication, this object loads it on a second thread while Qt starts; Qt
// then finds it ready. It waits for that thread when it goes.
#include <thread>

class FontWarmUp
{
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

private:
    std::thread m_thread;
};
