#pragma once

#include <QString>

// Small text conversions shared by the adapters.
namespace ToolText {

// "HH:MM:SS.cc": hours not wrapped, hundredths rounded.
QString duration(double seconds);

// "4000k", "256K", "1.5M", "800000" -> bits per second; -1 when unreadable.
double bitRate(const QString &text);

// "25", "29.97", "30000/1001" -> frames per second; 0 when unreadable.
double frameRate(const QString &text);

// A path inside single quotes as the concat demuxer reads it ("'" as "'\''").
QString concatQuoted(const QString &path);

// A number in plain decimal, never with an exponent, which ffmpeg's option
// parsers refuse: at most nine decimals, no trailing zeros ("2.5", "75").
QString number(double value);

// A time in seconds written like number(); below 0 (a leftover of a
// subtraction) it is "0".
QString seconds(double value);

// Names on disk are bytes; Qt reads them with the locale's codec (UTF-8
// under C and UTF-8 locales alike) and puts U+FFFD where they are none, so
// such a name cannot be opened or written by what Qt read of it. True when
// the bytes come back from what Qt read.
bool carriesName(const QByteArray &name);
// The error for such a name, shown as Qt read it.
QString foreignName(const QString &shown);

// A time in one of the forms ffmpeg reads for -ss and -t: "[-][HH:]MM:SS[.frac]"
// or "[-]S[.frac]" with an optional unit "s", "ms" or "us". False when unreadable.
bool parseSeconds(const QString &text, double *seconds);

}
