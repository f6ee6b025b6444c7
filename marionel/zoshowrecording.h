#pragma once

#include "zokarvexinterface.h"
#include "zorendercache.h"
#include "zoshowfiles.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>

// A show presented live: the timeline counts only while playing, each play
// run becomes one segment, and the end writes the show's files. Used from
// the sampling thread (play, pause, close) and the GUI thread (keys).
class ZoShowRecording
{
public:
    using Setup = ZoShowFiles::ShowSetup;
    enum State { NoShow = 0, Playing = 1, Paused = 2 };

    ZoShowRecording(const Setup &setup, std::atomic<bool> *busyFlag);

    int slideCount() const;
    int currentSlide() const;
    int state() const { return m_state.load(); }
    // The slide's picture as drawn when the show began: the show goes on
    // showing its slides when the record folder goes during the show.
    QImage frame(int slide) const;

    // Tells the program which slide is shown (the callback).
    void announce();
    void play();
    void pause();
    void togglePlay();
    void next();          // "next" on the last slide ends the show
    void previous();
    // Writes the files and the block once; later calls do nothing.
    void end();
    // Tells the window to show another slide or to close.
    void setChangeListener(std::function<void()> listener);

private:
    void closeEntry(qint64 now);        // under the lock
    void closeRun();                    // under the lock
    void goTo(int slide);

    const Setup m_setup;
    const QVector<QByteArray> m_frames;  // the encoded pictures, slide 1 first
    std::atomic<bool> *m_busy;
    std::atomic<int> m_state{Paused};
    mutable QMutex m_mutex;
    QElapsedTimer m_clock;
    int m_current = 1;
    bool m_ended = false;
    qint64 m_entryStart = 0;            // ms of m_clock, while playing
    double m_runOffset = 0;             // recorded seconds before this run
    double m_runLength = 0;             // seconds closed in this run
    bool m_spanContinues = false;       // play resumed on the slide of the last span
    QVector<ZoShowFiles::SegmentEntry> m_run;
    QVector<QVector<ZoShowFiles::SegmentEntry>> m_runs;
    QVector<ZoShowFiles::SlideSpan> m_spans;
    std::function<void()> m_listener;
};
