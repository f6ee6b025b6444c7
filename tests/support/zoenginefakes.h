#pragma once

#include "pptsummarythread.h"
#include "zoenginefactory.h"
#include "zopptconveter.h"

#include <QMutex>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QVector>

#include <atomic>

// A conversion job that plays a scripted run instead of the engine's: each
// step is one signal of the real converter, a few milliseconds apart. Like
// the real converter, start() plays the show first, which waits until the
// task model reports the import thread idle (SummaryThreadFinished);
// convertSlideImages() plays the script without the show.
//   "ok"       show start, progress to 1, duration, log lines, end 0
//   "fail"     show start, progress 0.4, the encoder's error twice, end 1
//   "nostart"  the show cannot start: SampleError(101), its reason, end 101
//   "crash"    show start, progress 0.3, end -1 with a crash exit
//   "hold"     show start, progress 0.2, then waits until stopped
//   "giveup"   show start, end 102
//   "measured <script>"  the script with the duration reported after progress 0.2
class ZoFakeConverter : public ZoPPTConveter
{
    Q_OBJECT
public:
    ZoFakeConverter(const QString &script, const QString &workFolder);

    void setSampleTask(const QString &presentationPath, const QString &targetName,
                       const SampleSettings &settings) override;
    void setSampleSize(int width, int height) override;
    void setRecordResult(const QStringList &segments, const QString &resultFile, const QString &recordedAudio,
                         const QSize &pictureSize, const BackgroundSoundSettings &background,
                         const QString &targetName) override;
    void setWatermarkModel(ZoEffectModel *model) override { watermark = model; }
    void setSlideImages(const QStringList &slides, int width, int height, const QString &targetName) override;
    void convertSlideImages() override;
    void start() override;
    void stop() override;
    void pause() override;
    void resume() override;
    QString outputFile() const override { return m_output; }
    void makeThumbnail(bool) override { ++thumbnails; }

    QString script;
    QString presentation;
    QString target;
    SampleSettings settings;
    QSize sampleSize;
    QStringList segments;
    QStringList slides;
    ZoEffectModel *watermark = nullptr;
    bool oneStep = false;
    int starts = 0, stops = 0, pauses = 0, resumes = 0, thumbnails = 0;

private:
    void runFrom(int step);
    QList<std::function<void()>> steps();

    QString m_workFolder;
    QString m_output;
    int m_next = 0;
    bool m_paused = false;
    bool m_stopped = false;
    bool m_gateOpen = false;
    bool m_waitingAtGate = false;
    bool m_playsShow = false;
};

// An import that writes small slide pictures made with QImage. A source
// that does not exist, is empty or whose name holds "broken" fails; each
// presentation takes delayMs (stop is seen within 10 ms).
class ZoFakeImport : public PPTSummaryThread
{
    Q_OBJECT
public:
    ZoFakeImport();
    ~ZoFakeImport() override;

    void addItems(const QStringList &sources, const QStringList &pictureFolders, const QStringList &taskKeys,
                  quint64 progressWindow, const QVector<QSize> &sizes) override;
    void dequeueItem(const QString &taskKey) override;
    void stop() override;

    static std::atomic<int> delayMs;
    static std::atomic<int> slideCount;
    int addCalls = 0;           // GUI thread only

protected:
    void run() override;

private:
    struct Item
    {
        QString source, folder, key;
        QSize size;
    };
    QMutex m_mutex;
    QVector<Item> m_queue;
    std::atomic<bool> m_stop{false};
};

// Hands out scripted jobs (one script per created converter, "ok" once the
// list is used up) and scripted imports while it exists.
class ZoFakeEngine : public ZoEngineFactory
{
public:
    ZoFakeEngine();
    ~ZoFakeEngine() override;

    ZoPPTConveter *createConverter(ZomProfileData *profile, const QString &workFolder, double recordedSeconds,
                                   double showDuration) override;
    PPTSummaryThread *createSummaryThread() override;

    QStringList scripts;
    QList<QPointer<ZoFakeConverter>> converters;
    QList<QPointer<ZoFakeImport>> imports;
};
