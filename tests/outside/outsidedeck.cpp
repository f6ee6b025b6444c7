#include "zopresentationfixtures.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace Fx = ZoPresentationFixtures;

// Makes the decks the outside road uses and prints their paths, one a line:
// a two-slide deck with automatic advances, then three slides a presenter
// moves through by hand.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString timed = Fx::timedDeck({1.0, 1.0}, {}, QStringLiteral("pptx"));
    const QString byHand = Fx::plainDeck(3, QStringLiteral("pptx"));
    if (timed.isEmpty() || byHand.isEmpty())
        return 1;
    std::printf("%s\n%s\n", qPrintable(QFileInfo(timed).absoluteFilePath()),
                qPrintable(QFileInfo(byHand).absoluteFilePath()));
    return 0;
}
