#pragma once

#include <QString>

class PPTSummaryThread;
class ZoPPTConveter;
class ZoRecordWidget;
class ZoSampleThread;
struct ZomProfileData;

// Where the task list gets its engine objects. The program always uses the
// real engine; the task list's tests put scripted jobs and imports in place.
class ZoEngineFactory
{
public:
    virtual ~ZoEngineFactory();

    virtual ZoPPTConveter *createConverter(ZomProfileData *profile, const QString &workFolder,
                                           double recordedSeconds, double showDuration);
    virtual PPTSummaryThread *createSummaryThread();
    virtual ZoSampleThread *createSampleThread(bool record);
    virtual ZoRecordWidget *createRecordWidget();

    static ZoEngineFactory *current();
    // Not owned; null puts the real engine back.
    static void setCurrent(ZoEngineFactory *factory);
};
