// libcardprobe.so: the GPU probe the detector loads at run time. The caller
// sees an object whose first word points to a table of functions; the third
// entry tells which kind of card is ready for encoding (1 CUDA, 2 ATI Stream,
// anything else no answer).

#include "zocardprobe.h"

#include <QtGlobal>

namespace {

struct CardProbeTable
{
    void *reserved0;
    void *reserved1;
    int (*test)(void *self);
};

struct CardProbeObject
{
    const CardProbeTable *table;
};

int testCard(void *)
{
    return ZoCardProbe::answer();
}

const CardProbeTable kTable = {nullptr, nullptr, &testCard};
CardProbeObject kProbe = {&kTable};

} // namespace

// The object lives as long as the library; callers never release it.
extern "C" Q_DECL_EXPORT void *GetGpuUtility(int)
{
    return &kProbe;
}
