#pragma once

#include <QJsonArray>
#include <QString>
#include <QVector>

class ZoDeckPackage;

// One slide of an OOXML presentation (.pptx and its kin) as its own package
// states it, in the order of the presentation's slide list.
struct ZoOoxmlSlide
{
    bool hidden = false;          // show="0"
    int advanceMs = -1;           // p:transition advTm; negative: none
    bool advanceOnClick = true;   // p:transition advClick
};

// LibreOffice 7.4 reads a slide's automatic advance in whole seconds only
// (advTm="2500" becomes 2 s), and none at all from a transition without an
// effect or one that also advances on click. The source package keeps the
// milliseconds, so its advances replace the timings read from the saved package.
namespace ZoOoxmlTimings {

// The slides of an OOXML package. True with an empty list when the file is
// no OOXML presentation (a .ppt, an .odp); false when it is one but cannot
// be read.
bool read(const QString &path, QVector<ZoOoxmlSlide> *slides, QString *error);

// Gives each shown slide the source's advance wherever the source has one;
// slides without one keep LibreOffice's. Nothing changes when the slide lists
// do not match page for page (-1). Returns the slides changed.
int refine(ZoDeckPackage *package, const QVector<ZoOoxmlSlide> &slides);

// The form kept in a cache entry's info.json.
QJsonArray toJson(const QVector<ZoOoxmlSlide> &slides);
QVector<ZoOoxmlSlide> fromJson(const QJsonArray &array);

} // namespace ZoOoxmlTimings
