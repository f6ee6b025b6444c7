#pragma once

#include <QString>

// The slide renderer as the engine and the core see it.

struct SlideShowInfo
{
    int slideCount;
    int reserved;
    int width;          // slide size in points
    int height;
    bool hasOwnTimings;
};

struct SlideChangeNote
{
    int flags;
    int slideIndex;     // from 1
    bool atFirst;
    bool atLast;
};

enum { SlideIndexValid = 1, AtFirstSlide = 2, AtLastSlide = 4 };   // SlideChangeNote::flags

using SlideChangeCallback = void (*)(SlideChangeNote *);
using ExportProgressCallback = void (*)(int exportedSoFar);
using ZoPlayerHandle = void *;

// Starts the player thread behind a handle of startPlayer (viewer mode);
// a PowerPoint-mode handle needs no resume and answers true.
bool resumePlayer(ZoPlayerHandle handle);

class ZoKarvexInterface
{
public:
    virtual ZoPlayerHandle startPlayer(SlideChangeCallback cb, const QString &path, int reserved, bool whole) = 0;
    virtual bool getPowerPointVersion(QString *version, QString *build, int capacity) = 0;
    virtual bool isAutomationUsable() = 0;
    virtual bool openPresentation(const QString &path, SlideShowInfo *info) = 0;
    virtual bool exportSlides(const QString &path, const QString &folder, const QString &format,
                              int width, int height) = 0;
    virtual void setProgressCallback(ExportProgressCallback cb) = 0;
    // Height before width.
    virtual bool playShow(const QString &path, int showHeight, int showWidth,
                          float secondsPerSlide, bool record) = 0;
    virtual void setShowState(int state) = 0;
    virtual int showState() = 0;
    virtual void activateShow() = 0;
    virtual void reserved10() {}
    virtual void reserved11() {}
    virtual void setPowerPointMode(bool automation) = 0;
    virtual bool isReady() = 0;
    virtual void close() = 0;

protected:
    virtual ~ZoKarvexInterface();
    friend void destroyKarvex(ZoKarvexInterface **object);
};

// A new object; null only when it cannot be allocated.
ZoKarvexInterface *createKarvex();
// Finishes a running show (its files flushed), deletes the object and
// clears the caller's pointer.
void destroyKarvex(ZoKarvexInterface **object);
