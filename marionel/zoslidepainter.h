#pragma once

#include <QSize>
#include <QString>

#include <atomic>
#include <functional>

// Draws the shown slides 1..N from the PDF saved for a file version into
// <folder>/<i>.<format>, at exactly the size asked.
struct ZoPaintJob
{
    QString pdf;
    int count = 0;                 // shown slides = pages drawn
    QSize size;                    // 16..8192 each way; 0 x 0: the default size
    QSize defaultSize;             // the slide at 96 dpi
    QString folder;
    QString format;                // "bmp" or "png"
    std::function<void(int)> progress;   // n pictures finished, 1..N in order
    const std::atomic<bool> *cancel = nullptr;
};

// The pages are drawn by drawing processes (the program marioneldraw, kept
// by ZoDrawPool), so a fault while drawing never reaches the caller's
// process. A process that ends by a signal has its unfinished pages drawn
// once more by another; a second death fails the drawing and is reported as
// ZoRenderFailure::DrawingStopped on the calling thread.
namespace ZoSlidePainter {

// *systemError: the errno of a picture that could not be written, else 0.
// A failed or cancelled drawing keeps the pictures already finished.
bool paint(const ZoPaintJob &job, QString *error, int *systemError = nullptr);
// The same into a folder that is created when missing and loses the
// numbered pictures of the format an earlier drawing left.
bool replacePictures(const ZoPaintJob &job, QString *error, int *systemError = nullptr);
// The PDF's page count, -1 when it cannot be loaded.
int pageCount(const QString &pdf);

// Held, the drawings into folder or below it stand still (their process
// groups stopped), also those that start meanwhile, until released.
void holdDrawings(const QString &folder, bool held);

// A drawing follows soon: a drawing process starts meanwhile.
void prepare();

} // namespace ZoSlidePainter
