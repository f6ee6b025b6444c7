#pragma once

// What the renderer tests share: an interface object of either mode, a
// fresh info record, the show block as the sampling thread sets it and the
// window of a recorded show.

#include "zokarvexinterface.h"
#include "zonamedblock.h"
#include "zoslideblocks.h"

#include <QApplication>
#include <QWidget>

#include <cstring>

struct KarvexGuard
{
    ZoKarvexInterface *k = createKarvex();
    explicit KarvexGuard(bool automation = true)
    {
        k->setPowerPointMode(automation);
    }
    ~KarvexGuard()
    {
        destroyKarvex(&k);
    }
    KarvexGuard(const KarvexGuard &) = delete;
    KarvexGuard &operator=(const KarvexGuard &) = delete;
    ZoKarvexInterface *operator->() { return k; }
};

// Zeroed with the own-timings flag preset, as the callers hand it over.
inline SlideShowInfo freshInfo()
{
    SlideShowInfo info;
    std::memset(&info, 0, sizeof info);
    info.hasOwnTimings = true;
    return info;
}

// "KESTPPT" as the sampling thread sets it: 320 x 240, the folder, the mode.
inline SlideShowBlock *prepareShowBlock(ZoNamedBlock &block, const QString &folder, bool record)
{
    if (!block.attachOrCreate(ZoSlideBlocks::BlockSize))
        return nullptr;
    auto *b = static_cast<SlideShowBlock *>(block.data());
    std::memset(b, 0, sizeof *b);
    b->width = 320;
    b->height = 240;
    b->framesPerSecond = 30;
    b->record = record ? 1 : 0;
    return block.writeUtf16(offsetof(SlideShowBlock, recordFolder), 256, folder) ? b : nullptr;
}

// The full-screen window of a recorded show, when one is shown.
inline QWidget *visibleShowWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("ZoShowWindow") && w->isVisible())
            return w;
    return nullptr;
}
