#pragma once

#include <QByteArray>

// Readers of what the encoder programs write.

// The input duration in seconds from the pictures-to-video run's
// "Input ... Duration: HH:MM:SS.f," text; false when it is not there.
bool parseInputDuration(const QByteArray &chunk, double *seconds);
// The encoded time ("time=<seconds> bitrate") as a fraction of the duration.
double parseEncodeTime(const QByteArray &chunk, double encodeDuration);
// The picture number from "<folder>/<n>.bmp ... Duration:" of the one-step run.
int parsePictureNumber(const QByteArray &chunk);
