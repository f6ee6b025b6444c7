#pragma once

#include <QString>
#include <QStringList>

// How a slide picture fits into the output frame.
struct FrameFit
{
    int cropLeft = 0;
    int cropRight = 0;
    int cropTop = 0;
    int cropBottom = 0;
    int padLeft = 0;
    int padRight = 0;
    int padTop = 0;
    int padBottom = 0;
    double aspect = 0;
    int width = 0;
    int height = 0;
};

FrameFit computeFrameFit(int zoom, int width, int height, int pictureWidth, int pictureHeight,
                         const QString &aspectText, double ratio);
QStringList cropPadOptions(int zoom, int width, int height, int pictureWidth, int pictureHeight,
                           const QString &aspectText, double ratio);
// Swaps the H.264 codec for the detected card's encoder.
void gpuCodecOptions(QStringList &list);
QStringList cpuScaleOptions();
// Raised to the next even number, as encoders want frame sides.
int evenUp(int n);
// "%1" of a number in its shortest general form (2.5, 15, 29.97).
QString shortNumber(double value);
