#include "zoenginefactory.h"

#include "pptsummarythread.h"
#include "zopptconveter.h"

namespace {
ZoEngineFactory *g_factory = nullptr;
}

ZoEngineFactory::~ZoEngineFactory() = default;

ZoPPTConveter *ZoEngineFactory::createConverter(ZomProfileData *profile, const QString &workFolder,
                                                double recordedSeconds, double showDuration)
{
    return new ZoPPTConveter(profile, workFolder, recordedSeconds, showDuration);
}

PPTSummaryThread *ZoEngineFactory::createSummaryThread()
{
    return new PPTSummaryThread();
}

ZoEngineFactory *ZoEngineFactory::current()
{
    static ZoEngineFactory real;
    return g_factory ? g_factory : &real;
}

void ZoEngineFactory::setCurrent(ZoEngineFactory *factory)
{
    g_factory = factory;
}
