#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

#include <functional>

// Presentations made for the tests: flat ODF XML written here, converted by
// soffice (fixture making only) and cached under the build folder by
// content hash, so one build converts each deck once. The fixture maker
// makes the decks the tests share before the tests start.
namespace ZoPresentationFixtures {

struct Slide
{
    QColor marker;                 // a filled rectangle; invalid: none
    QString text;
    bool hidden = false;
    QString duration;              // automatic advance, "PT3S"; empty: on click
    bool transitionSound = false;
    bool emptyTitle = false;       // an empty title placeholder only
    QString font;                  // the text's font for every script; empty: the default
    double fontPoints = 0;         // the text's size; 0: the default
    double textWidthCm = 0;        // a text frame this wide, without inner margins; 0: the usual frame
};

// The standard deck: 1 red, 3 s, transition sound; 2 hidden, green;
// 3 blue, 2.5 s (in .pptx also an embedded video started after 0.5 s);
// 4 an empty title placeholder. Formats: "pptx", "ppt", "ppsx", "odp",
// "pptx-untimed" (the .pptx with useTimings="0") and "pptx-fractional" (the
// .pptx with the advances 2.5 s, 9.9 s hidden, 1.75 s and 0.4 s, no video).
QVector<Slide> standardSlides();

// For the end-to-end tests: the slide renderer works in the build's shared
// cache; false when LibreOffice cannot be driven.
bool useRealRenderer();
QString standardDeck(const QString &format);
// Slides with a coloured marker and a text each, automatic advances of the
// seconds (0: on click), the slides of the indexes (from 0) hidden.
QString timedDeck(const QList<double> &seconds, const QList<int> &hidden, const QString &format);
// timedDeck's slides as a .pptx whose transitions are the elements given,
// one a slide (a p:transition, an mc:AlternateContent holding one, or empty
// for none): the forms other programs write and LibreOffice's export never does.
QString transitionsDeck(const QStringList &transitions, const QList<int> &hidden = {});
// Slides with text and shapes, no timings, no media.
QString plainDeck(int slides, const QString &format = QStringLiteral("pptx"));

QByteArray flatXml(const QVector<Slide> &slides, const QString &soundFile);
// Converts flat XML to the format; empty on failure (a warning says why).
QString convert(const QByteArray &flat, const QString &format);
// Makes every deck that askForEvery asks for, converting all of them in
// one soffice run per format, then asks again for them from the cache;
// askForEvery's answer to the second asking.
bool makeAtOnce(const std::function<bool()> &askForEvery);

// A zip package of the members, in order.
bool writeZip(const QString &path, const QVector<QPair<QString, QByteArray>> &members);
// The package again with every member stored, not compressed, and the text
// from replaced by to in one member: a replacement of the same length keeps
// the file's size to the byte. Empty when the member lacks the text.
QByteArray storedPackage(const QString &package, const QString &member, const QByteArray &from, const QByteArray &to);

QString soundFile();               // a short WAV
QString videoFile();               // a one-second MP4 (ffmpeg); empty without ffmpeg
bool canMakeVideo();

} // namespace ZoPresentationFixtures

namespace ZoPresentationFixtures {
// The standard deck stored with an open password through LibreOffice's
// Python bridge; empty when python3-uno is missing (the test skips).
QString passwordDeck();
// A flat ODF drawing converted to .odg: loads, but is no presentation.
QString drawingFile();
} // namespace ZoPresentationFixtures
