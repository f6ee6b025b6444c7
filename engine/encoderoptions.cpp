/*
 * Works out how a slide picture is cropped, padded and scaled into the output frame, and turns the
 * result into encoder options. computeFrameFit does the arithmetic and cropPadOptions renders it
 * in a fixed order. gpuCodecOptions edits an argument list in place according to the GPU
 * preference. cpuScaleOptions picks scaler flags from the CPU features that libavutil reports.
 */
#include "encoderoptions.h"
#include "zopref.h"

extern "C" {
#include <libavutil/cpu.h>
}

#include <cmath>

namespace {

// Truncated toward zero, then raised to even.
int evenTrunc(double x)
{
    // Example: 7.9 truncates to 7 and is then raised to 8; 6.2 gives 6.
    return evenUp(int(std::trunc(x)));
}

} // namespace

int evenUp(int n)
{
    // Adding 1 and then clearing the low bit raises odd values and leaves even ones alone: 5 gives
    // 6, 6 stays 6.
    return (n + 1) & ~1;
}

QString shortNumber(double value)
{
    // Fifteen significant digits in the general form, so whole values print without a decimal
    // point and short fractions print without trailing zeros.
    return QString::number(value, 'g', 15);
}

FrameFit computeFrameFit(int zoom, int width, int height, int pictureWidth, int pictureHeight,
                         const QString &, double ratio)
{
    FrameFit fit;
    int W = width, H = height;
    // A frame with a zero side falls back to the picture's own size.
    if (W == 0 || H == 0) {
        W = pictureWidth;
        H = pictureHeight;
    }
    W = evenUp(W);
    H = evenUp(H);
    // Without a known picture (or frame) there is nothing to fit: the frame as given.
    if (pictureWidth <= 0 || pictureHeight <= 0 || W <= 0 || H <= 0) {
        fit.width = W;
        fit.height = H;
        fit.aspect = ratio > 1 ? ratio : (H > 0 ? double(W) / H : 0);
        return fit;
    }
    // o is the picture's ratio and t the target ratio. A ratio above 1 overrides the frame's
    // ratio, and zoom 3 sets t to o, so nothing is cropped or padded.
    const double o = double(pictureWidth) / pictureHeight;
    double t = ratio > 1 ? ratio : double(W) / H;
    if (zoom == 3)
        t = o;
    // The picture is narrower than the target. Zoom 0 pads the sides, zoom 2 crops top and bottom,
    // and zoom 1 does half of each. Example for zoom 0: H 720, t 16/9, o 4/3 give a pad of 160 on
    // each side, and W goes from 1280 to 960. W shrinks by both pads so that the scaled width plus
    // the pads equals the frame width.
    if (o < t) {
        switch (zoom) {
        case 0:
            fit.padLeft = fit.padRight = evenTrunc(H * (t - o) / 2);
            W -= 2 * fit.padLeft;
            break;
        case 1:
            fit.cropTop = fit.cropBottom = evenTrunc(pictureWidth * (1 / o - 1 / t) / 4);
            fit.padLeft = fit.padRight = evenTrunc(H * (t - o) / 4);
            W -= 2 * fit.padLeft;
            break;
        case 2:
            fit.cropTop = fit.cropBottom = evenTrunc(pictureWidth * (1 / o - 1 / t) / 2);
            break;
        default:
            break;
        }
    } else {
        // The picture is as wide as the target or wider, which mirrors the branch above: pads go
        // top and bottom, crops go left and right, and H shrinks by both pads.
        switch (zoom) {
        case 0:
            fit.padTop = fit.padBottom = evenTrunc(W * (1 / t - 1 / o) / 2);
            H -= 2 * fit.padTop;
            break;
        case 1:
            fit.cropLeft = fit.cropRight = evenTrunc(pictureHeight * (o - t) / 4);
            fit.padTop = fit.padBottom = evenTrunc(W * (1 / t - 1 / o) / 4);
            H -= 2 * fit.padTop;
            break;
        case 2:
            fit.cropLeft = fit.cropRight = evenTrunc(pictureHeight * (o - t) / 2);
            break;
        default:
            break;
        }
    }
    fit.aspect = t;
    fit.width = W;
    fit.height = H;
    return fit;
}

QStringList cropPadOptions(int zoom, int width, int height, int pictureWidth, int pictureHeight,
                           const QString &aspectText, double ratio)
{
    const FrameFit f = computeFrameFit(zoom, width, height, pictureWidth, pictureHeight, aspectText, ratio);
    QStringList list;
    // Options whose value is zero are left out entirely.
    const auto add = [&list](const char *option, int value) {
        if (value != 0)
            list << QLatin1String(option) << QString::number(value);
    };
    add("-cropleft", f.cropLeft);
    add("-cropright", f.cropRight);
    add("-croptop", f.cropTop);
    add("-cropbottom", f.cropBottom);
    // The order is crops, then size, then aspect, then pads. The aspect is given unless the text
    // is "Auto" in any letter case.
    list << QStringLiteral("-s") << QStringLiteral("%1x%2").arg(f.width).arg(f.height);
    if (aspectText.compare(QLatin1String("Auto"), Qt::CaseInsensitive) != 0)
        list << QStringLiteral("-aspect") << QString::number(f.aspect, 'f', 4);
    add("-padleft", f.padLeft);
    add("-padright", f.padRight);
    add("-padtop", f.padTop);
    add("-padbottom", f.padBottom);
    return list;
}

void gpuCodecOptions(QStringList &list)
{
    const int type = ZoPref::value(QStringLiteral("useGpuAcceleratorType"), 0).toInt();
    // Only preference types 0 and 1 change anything.
    if (type != 0 && type != 1)
        return;
    const int codec = list.indexOf(QStringLiteral("-vcodec"));
    // The codec is swapped only when the value right after "-vcodec" is exactly "h264": type 0
    // gives "cuh264" and type 1 gives "atih264".
    if (codec >= 0 && codec + 1 < list.size() && list.at(codec + 1) == QLatin1String("h264"))
        list[codec + 1] = type == 0 ? QStringLiteral("cuh264") : QStringLiteral("atih264");
    if (type != 1)
        return;
    const int rate = list.indexOf(QStringLiteral("-r"));
    if (rate < 0 || rate + 1 >= list.size())
        return;
    bool ok = false;
    double fps = list.at(rate + 1).toDouble(&ok);
    if (!ok)
        fps = list.at(rate + 1).toInt(&ok);
    if (!ok)
        fps = 0;
    // For type 1 the frame rate is snapped to the nearest allowed rate. A tie keeps the earlier
    // rate because the test is strict. Example: 23.976 gives 24 and 27 gives 25. An unreadable
    // rate counts as 0 and gives 15.
    double best = 15;
    for (const double candidate : {15.0, 24.0, 25.0, 29.97, 30.0}) {
        if (std::fabs(candidate - fps) < std::fabs(best - fps))
            best = candidate;
    }
    list[rate + 1] = shortNumber(best);
}

QStringList cpuScaleOptions()
{
    const int flags = av_get_cpu_flags();
    // The first feature found wins, in the order MMXEXT, 3DNow, MMX. A CPU with none of them gets
    // no flags.
    if (flags & AV_CPU_FLAG_MMXEXT)
        return {QStringLiteral("-sws_flags"), QStringLiteral("+mmx+mmx2")};
    if (flags & AV_CPU_FLAG_3DNOW)
        return {QStringLiteral("-sws_flags"), QStringLiteral("+mmx+3dnow")};
    if (flags & AV_CPU_FLAG_MMX)
        return {QStringLiteral("-sws_flags"), QStringLiteral("+mmx")};
    return {};
}
