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

// A number in the shortest form ffmpeg reads back exactly enough ("2.5", "75").
QString number(double value);

}
