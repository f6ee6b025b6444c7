#pragma once

#include "zodeckpackage.h"
#include "zoslidepainter.h"

#include <QSize>
#include <QString>

#include <atomic>
#include <memory>

class ZoCacheUse;

// One file version as the cache holds it: the PDF every picture is drawn
// from, the saved package and what the LibreOffice run answered.
struct ZoRenderEntry
{
    QString source;           // absolute clean path of the presentation
    QString folder;           // <cache>/entries/<key>
    int pages = 0;            // hidden ones included
    QSize twips;
    QString lo;
    ZoDeckPackage package;
    std::shared_ptr<const ZoCacheUse> use;   // keeps the folder while any copy lives

    QString pdf() const { return folder + QStringLiteral("/deck.pdf"); }
    QString packagePath() const { return folder + QStringLiteral("/deck.odp"); }
    QSize points() const;     // round(twips / 20)
    QSize pixels96() const;   // round(twips / 15)
    // Drawing the shown slides from the PDF (0 x 0: at 96 dpi).
    ZoPaintJob paintJob(const QString &folder, const QSize &size, const QString &format) const;
};

namespace ZoRenderCache {

QString cacheDir();           // VORPANE_RENDER_CACHE, else the user's cache
// One file version as laid out with the fonts installed now: its path,
// ZoPlatform::fileStamp and the font set's fingerprint.
QString entryKey(const QString &source);
// Opens a file version: from its entry when this LibreOffice made it, or
// through one marionelhost run that builds the entry. The cancel flag kills
// a run within 100 ms.
bool open(const QString &source, const std::atomic<bool> *cancel, ZoRenderEntry *entry);
// Reads the package and checks the PDF's page count against the shown
// slides of an entry whose folder, pages and twips are set.
bool checkEntry(ZoRenderEntry *entry, QString *why);
// Why the last open on the calling thread failed: ZoRenderFailure::last().
// The ZoPlatform::fileStamp of the deck version the last successful open on
// the calling thread gave, taken before LibreOffice read it; empty after a
// failed open.
QString lastReadStamp();
// marionelhost runs started by this process (tests count them).
int hostRuns();

} // namespace ZoRenderCache
