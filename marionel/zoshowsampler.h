#pragma once

#include "zokarvexinterface.h"
#include "zorendercache.h"

#include <QSize>
#include <QString>

#include <atomic>
#include <thread>

// Plays a show for sampling as fast as its frames can be drawn: frames,
// 1.bzp, 1.dat, cmd.txt and media/, then duration and state in "KESTPPT".
class ZoShowSampler
{
public:
    struct Setup
    {
        ZoRenderEntry entry;
        QString recordFolder;        // ends with "/"
        QSize pictureSize;
        bool videoSoundToo = false;
        float secondsPerSlide = 2;
        SlideChangeCallback callback = nullptr;
    };

    ZoShowSampler(const Setup &setup, const std::atomic<bool> *cancel);
    ~ZoShowSampler();          // waits for the worker
    ZoShowSampler(const ZoShowSampler &) = delete;
    ZoShowSampler &operator=(const ZoShowSampler &) = delete;

    void start(std::atomic<bool> *busyFlag);
    void wait();

private:
    void run();
    void report(int slide, int count);

    Setup m_setup;
    const std::atomic<bool> *m_cancel;
    std::atomic<bool> *m_busy = nullptr;
    std::thread m_thread;
};
