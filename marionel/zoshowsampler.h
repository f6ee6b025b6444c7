#pragma once

#include "zoshowfiles.h"

#include <QSize>
#include <QString>

#include <atomic>
#include <thread>

// Plays a show for sampling as fast as its frames can be drawn: frames,
// 1.bzp, 1.dat, cmd.txt and media/, then duration and state in "KESTPPT".
class ZoShowSampler
{
public:
    ZoShowSampler(const ZoShowFiles::ShowSetup &setup, float secondsPerSlide, const std::atomic<bool> *cancel);
    ~ZoShowSampler();          // waits for the worker
    ZoShowSampler(const ZoShowSampler &) = delete;
    ZoShowSampler &operator=(const ZoShowSampler &) = delete;

    void start(std::atomic<bool> *busyFlag);
    void wait();

private:
    void run();
    void report(int slide, int count);

    ZoShowFiles::ShowSetup m_setup;
    float m_secondsPerSlide;
    const std::atomic<bool> *m_cancel;
    std::atomic<bool> *m_busy = nullptr;
    std::thread m_thread;
};
