/*
 * Builds each engine object with new and returns it to the caller; current hands out the factory
 * given to setCurrent, or, when none is set, a built-in one whose virtual methods create the real
 * objects.
 */
#include "zoenginefactory.h"

#include "pptsummarythread.h"
#include "zopptconveter.h"
#include "zorecordwidget.h"
#include "zosamplethread.h"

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

ZoSampleThread *ZoEngineFactory::createSampleThread(bool record)
{
    return new ZoSampleThread(record);
}

ZoRecordWidget *ZoEngineFactory::createRecordWidget()
{
    return new ZoRecordWidget();
}

ZoEngineFactory *ZoEngineFactory::current()
{
    static ZoEngineFactory real;
    // The built-in factory is created on the first call and lives until the program ends.
    return g_factory ? g_factory : &real;
}

void ZoEngineFactory::setCurrent(ZoEngineFactory *factory)
{
    g_factory = factory;
}
