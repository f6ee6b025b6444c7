#pragma once

#include "zonamedblock.h"
#include "zorenderfailure.h"

#include <QMutex>
#include <QSize>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <atomic>

// Imports queued presentations one at a time through the slide renderer:
// slide count, picture size, own timings, and one picture per slide in the
// task's picture folder.
class PPTSummaryThread : public QThread
{
    Q_OBJECT
public:
    PPTSummaryThread();
    ~PPTSummaryThread() override;

    // Virtual for the task list's scripted imports in its tests.
    virtual void addItems(const QStringList &sources, const QStringList &pictureFolders, const QStringList &taskKeys,
                  quint64 progressWindow, const QVector<QSize> &sizes);
    virtual void dequeueItem(const QString &taskKey);
    int queuedCount() const;
    int endCode() const { return m_endCode; }

    // Posts the export progress of the presentation in hand to the window.
    static void exportProgressCallback(int exported);

public slots:
    virtual void stop();

signals:
    void GetItemSummaryFinished(QString srcFile, QString outPath, int w, int h, int nCount, bool bPPTbuildInTime);
    // Sent before GetItemSummaryFinished: the ZoPlatform::fileStamp of the
    // deck version the pictures were drawn from, taken before it was read.
    void deckRead(QString taskKey, QString deckStamp);
    void removeItem(QString);
    // Sent before removeItem: why the import failed.
    void importFailed(QString taskKey, ZoRenderFailure why);
    void DragdropPermission(bool);
    void AllItemsFinished();

protected:
    void run() override;

private:
    struct Entry
    {
        QString source;
        QString folder;
        QString key;
        QSize size;
    };
    bool takeFirst(Entry *entry);
    void viewerHandshake(class ZoKarvexInterface *karvex, const Entry &entry);
    void finishViewerExport(class ZoKarvexInterface *karvex);

    bool m_exportMessagesSent = false;
    quint64 m_msgInfoWindow = 0;
    ZoNamedBlock m_sizeBlock;
    bool m_hasSizeBlock = false;
    mutable QMutex m_queueMutex;   // the queue is filled on the GUI thread, taken here
    QVector<Entry> m_queue;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<int> m_endCode{0};
};

// Keeps the import and the show sampling apart: a running import is stopped
// while a show is sampled and started again afterwards.
class ZoBalanceThread : public QThread
{
    Q_OBJECT
public:
    explicit ZoBalanceThread(QObject *parent = nullptr);
    ~ZoBalanceThread() override;

    void setSampleState(int state);
    void setSummaryState(int state);
    void setAllSummarized(bool all);
    void requestStop();

signals:
    void SummaryThreadExit();
    void SummaryThreadRebegin();

protected:
    void run() override;

private:
    std::atomic<bool> m_allSummarized{false};
    std::atomic<int> m_sampleState{0};
    std::atomic<int> m_summaryState{0};
    std::atomic<bool> m_stopRequested{false};
};
