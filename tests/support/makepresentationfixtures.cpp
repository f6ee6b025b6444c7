#include "zopresentationfixtures.h"

#include <QGuiApplication>
#include <QStandardPaths>

#include <cstdio>

// Makes the presentations the tests share before any of them starts (CTest
// runs it first for every test that needs them), so that no test spends its
// own time converting decks for the others. A deck a test asks for that is
// not listed here is made by that test on first use.
namespace {

namespace Fx = ZoPresentationFixtures;

// The first asking only notes the decks; the second finds them made.
int g_asked = 0;

bool made(const QString &path, const char *what)
{
    if (path.isEmpty() && g_asked > 1)
        std::fprintf(stderr, "not made: %s\n", what);
    return !path.isEmpty();
}

QList<double> zeros(int slides)
{
    return QList<double>::fromVector(QVector<double>(slides, 0));
}

bool askForEvery()
{
    ++g_asked;
    bool all = true;
    for (const char *format : {"pptx", "ppt", "ppsx", "odp", "pptx-untimed", "pptx-fractional"})
        all &= made(Fx::standardDeck(QLatin1String(format)), format);
    for (int slides : {1, 2, 3})
        all &= made(Fx::plainDeck(slides), "a plain deck");
    const QList<QList<double>> timed = {{1, 1},          {2, 2},       {1, 1, 1, 1},    {1, 2, 1},
                                        {3, 3, 3},       {4, 4, 4, 4}, {3, 3, 3, 3, 3}, {80, 80, 80},
                                        zeros(3),        zeros(6)};
    for (const QList<double> &seconds : timed)
        all &= made(Fx::timedDeck(seconds, {}, QStringLiteral("pptx")), "a timed deck");
    for (const char *format : {"ppt", "ppsx"})
        all &= made(Fx::timedDeck({1, 2, 1}, {}, QLatin1String(format)), format);
    all &= made(Fx::timedDeck({2, 1}, {}, QStringLiteral("ppt")), "ppt");
    all &= made(Fx::timedDeck({1, 1}, {0, 1}, QStringLiteral("pptx")), "a deck of hidden slides");
    all &= made(Fx::timedDeck({1, 2, 2, 3, 1, 2, 1, 1}, {3}, QStringLiteral("pptx")), "a long deck");
    all &= made(Fx::timedDeck(zeros(4), {2}, QStringLiteral("pptx")), "an untimed deck");
    // The decks whose transitions the tests write in.
    all &= made(Fx::timedDeck(zeros(1), {}, QStringLiteral("pptx")), "one slide");
    all &= made(Fx::timedDeck(zeros(2), {}, QStringLiteral("pptx")), "two slides");
    all &= made(Fx::timedDeck(zeros(3), {1}, QStringLiteral("pptx")), "three slides");
    all &= made(Fx::timedDeck(zeros(8), {4}, QStringLiteral("pptx")), "eight slides");
    all &= made(Fx::drawingFile(), "the drawing");
    all &= made(Fx::soundFile(), "the sound");
    if (Fx::canMakeVideo())
        all &= made(Fx::videoFile(), "the video");
    // Without python3-uno the tests that need it skip.
    Fx::passwordDeck();
    return all;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) {
        std::fprintf(stderr, "soffice is not installed: no presentations made; the tests that need them say so\n");
        return 0;
    }
    // A deck not made here is made by the first test that asks for it: a
    // failure here must not leave every test that needs the decks unrun.
    if (!Fx::makeAtOnce(askForEvery))
        std::fprintf(stderr, "some presentations were not made; the tests that need them make them first\n");
    return 0;
}
