/*
 * Pulls numbers out of chunks of encoder console text by searching for fixed markers. Each reader
 * copies at most 127 bytes, or 4095 for the picture number, and parses them with C library calls.
 * A missing marker gives false or 0.
 */
#include "outputparsers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool parseInputDuration(const QByteArray &chunk, double *seconds)
{
    if (!chunk.contains("Input"))
        return false;
    const int at = chunk.indexOf("Duration:");
    if (at < 0)
        return false;
    // Skips the nine characters of "Duration:" and the space after them.
    const int from = at + 10;
    int comma = chunk.indexOf(',', from);
    if (comma < 0)
        comma = chunk.size();
    const QByteArray text = chunk.mid(from, qMin(comma - from, 127));
    int h = 0, m = 0, s = 0, consumed = 0;
    // %n is only stored once the dot has matched, so consumed stays 0 when the time has no
    // fraction.
    if (std::sscanf(text.constData(), "%d:%d:%d.%n", &h, &m, &s, &consumed) != 3 || consumed == 0)
        return false;
    // The fraction counts by its digits: "5" is 0.5 s, "50" is 0.50 s.
    const QByteArray fraction = text.mid(consumed);
    int digits = 0;
    while (digits < fraction.size() && fraction.at(digits) >= '0' && fraction.at(digits) <= '9')
        ++digits;
    if (digits == 0)
        return false;
    double f = 0;
    double scale = 0.1;
    for (int i = 0; i < digits; ++i, scale /= 10)
        f += (fraction.at(i) - '0') * scale;
    *seconds = h * 3600.0 + m * 60.0 + s + f;
    return true;
}

double parseEncodeTime(const QByteArray &chunk, double encodeDuration)
{
    const int at = chunk.indexOf("time=");
    if (at < 0)
        return 0;
    const int from = at + 5;
    const int bitrate = chunk.indexOf("bitrate", from);
    if (bitrate < 0)
        return 0;
    // The value ends one byte before "bitrate", which drops the separating space.
    const QByteArray text = chunk.mid(from, qMin(bitrate - 1 - from, 127));
    const float time = float(std::atof(text.constData()));
    // Example: time=30 with a duration of 120 gives 0.25. A zero duration gives 0 rather than
    // dividing.
    return encodeDuration != 0 ? time / encodeDuration : 0;
}

int parsePictureNumber(const QByteArray &chunk)
{
    const int at = chunk.indexOf("Duration:");
    if (at < 0)
        return 0;
    const QByteArray before = chunk.left(qMin(at, 4095));
    // The name starts after the last forward or back slash before "Duration:", and ends at its
    // first dot. Example: ".../12.bmp', ... Duration:" gives "12". A name that does not start with
    // digits gives 0.
    const int slash = qMax(before.lastIndexOf('/'), before.lastIndexOf('\\'));
    QByteArray name = before.mid(slash + 1);
    const int dot = name.indexOf('.');
    if (dot >= 0)
        name.truncate(dot);
    return std::atoi(name.left(127).constData());
}
