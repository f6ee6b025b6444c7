#pragma once

#include <QtGlobal>

#include <cstddef>

// Wire layouts shared by the program and the slide player: little-endian,
// packed, at fixed offsets.

#pragma pack(push, 1)

// "KESTPPT"
struct SlideShowBlock
{
    qint32 width;
    qint32 height;
    qint32 framesPerSecond;
    quint16 recordFolder[256];
    float duration;
    float secondFloat;
    qint32 state;
    qint32 error;
    qint32 record;
    quint8 finished;
    quint8 pad545[3];
    qint32 currentSlide;
    quint8 timerAdvance;
    quint8 pad553[3];
    qint32 slideCount;
    quint8 office2010OrLater;
    quint8 unused[4096 - 561];
};

// "SLIDEHEIGHTWIDTH"
struct SlideSizeBlock
{
    qint32 width;
    qint32 height;
    quint8 exportDone;
    quint8 pad9[3];
    qint32 slideCount;
    quint8 windowReady;
    quint8 pad17[3];
    qint32 exportHint;
    char pictureFolder[4072];
};

#pragma pack(pop)

static_assert(offsetof(SlideShowBlock, width) == 0, "layout");
static_assert(offsetof(SlideShowBlock, height) == 4, "layout");
static_assert(offsetof(SlideShowBlock, framesPerSecond) == 8, "layout");
static_assert(offsetof(SlideShowBlock, recordFolder) == 12, "layout");
static_assert(offsetof(SlideShowBlock, duration) == 524, "layout");
static_assert(offsetof(SlideShowBlock, secondFloat) == 528, "layout");
static_assert(offsetof(SlideShowBlock, state) == 532, "layout");
static_assert(offsetof(SlideShowBlock, error) == 536, "layout");
static_assert(offsetof(SlideShowBlock, record) == 540, "layout");
static_assert(offsetof(SlideShowBlock, finished) == 544, "layout");
static_assert(offsetof(SlideShowBlock, currentSlide) == 548, "layout");
static_assert(offsetof(SlideShowBlock, timerAdvance) == 552, "layout");
static_assert(offsetof(SlideShowBlock, slideCount) == 556, "layout");
static_assert(offsetof(SlideShowBlock, office2010OrLater) == 560, "layout");
static_assert(sizeof(SlideShowBlock) == 4096, "layout");

static_assert(offsetof(SlideSizeBlock, width) == 0, "layout");
static_assert(offsetof(SlideSizeBlock, height) == 4, "layout");
static_assert(offsetof(SlideSizeBlock, exportDone) == 8, "layout");
static_assert(offsetof(SlideSizeBlock, slideCount) == 12, "layout");
static_assert(offsetof(SlideSizeBlock, windowReady) == 16, "layout");
static_assert(offsetof(SlideSizeBlock, exportHint) == 20, "layout");
static_assert(offsetof(SlideSizeBlock, pictureFolder) == 24, "layout");
static_assert(sizeof(SlideSizeBlock) == 4096, "layout");

namespace ZoSlideBlocks {
constexpr const char *ShowBlockKey = "KESTPPT";
constexpr const char *SizeBlockKey = "SLIDEHEIGHTWIDTH";
constexpr int BlockSize = 4096;
constexpr int RecordFolderChars = 256;
constexpr int PictureFolderBytes = 4072;
constexpr int ShowFinished = 3;
// error codes of the player
constexpr int ErrorPictures = 2;
constexpr int ErrorFiles = 3;
constexpr int ErrorPresentation = 4;

// The show block is polled at fixed periods. A poller in this process is also
// woken the moment a show there ends, so the end costs no part of a period,
// and when it is asked to act on the show (play, pause, stop) at once.
quint64 showEnds();                            // ends and wake-ups noted so far
void noteShowEnded();                          // after the block's end fields are written
void wakeShowPoller();                         // after a request for the poller is set
// Sleeps up to ms, less when an end or a wake-up is noted after *seen; then
// *seen is the count.
void napUntilShowEnds(int ms, quint64 *seen);
} // namespace ZoSlideBlocks

// Player messages on the message bus.
enum ZoPlayerMessage : unsigned {
    SlideExportProgressMsg = 1825,
    PlayerEndShowMsg = 2024,
    PlayerExportMsg = 2025,
    PlayerCloseMsg = 2027,
    PlayerPauseMsg = 2029,
    PlayerPlayMsg = 2030,
    PlayerNextSlideMsg = 2031,
    PlayerStartExportMsg = 2033,
    PlayerFinishExportMsg = 2034,
    PlayerTickMsg = 2035
};
