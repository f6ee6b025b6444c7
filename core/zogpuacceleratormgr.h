#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>

struct ZoVideoController;

// Decides which kind of graphics card can encode H.264 and whether its
// driver side is ready: asks libcardprobe.so first, then matches the cards
// the kernel reports against the NVIDIA and ATI model tables. The result goes
// to the preferences "useGpuAcceleratorType", "useGpuReturnInfoType" and
// "useGpuCardList" and to detectGPUACceleratorFinished(gpustate, err):
// gpustate 0 CUDA card, 1 ATI Stream card, 2 none; err 1 when a card was
// found but its driver or codec side is not ready.
class GPUAcceleratorDetector : public QThread
{
    Q_OBJECT
public:
    // rootDir is "/" except in tests, which hand in a fake system folder.
    explicit GPUAcceleratorDetector(QObject *parent = nullptr, const QString &rootDir = QStringLiteral("/"));
    // Waits for a running detection, cutting short its trial encode.
    ~GPUAcceleratorDetector() override;

    static const QStringList &nvidiaCardTable();
    static const QStringList &atiCardTable();
    // A CUDA card by its processor text: an entry ending in "*" matches when
    // the text begins it, any other entry when the text contains it.
    static bool matchNvidia(const QString &videoProcessor);
    // An ATI Stream card: one of the texts begins with "ATI" or "AMD" and a
    // text holds a table entry, or the name reads "Radeon HD " above 3999.
    static bool matchAti(const ZoVideoController &controller);

signals:
    void detectGPUACceleratorFinished(int gpustate, int err);
    void displayCardInfo(QStringList dispalyCardlist);

protected:
    void run() override;

private:
    int askCardProbe() const;
    bool atiCodecReady() const;

    const QString m_rootDir;
    std::atomic<bool> m_cancel{false};
};

// The process-wide owner of the GPU detection and of the user's choice to
// encode on the graphics card.
class ZoGPuAcceleratorMgr : public QObject
{
    Q_OBJECT
public:
    static ZoGPuAcceleratorMgr *instance();
    ~ZoGPuAcceleratorMgr() override;

    // The last detection found a card of a kind the encoder can use, with
    // its driver ready.
    static bool cardUsable();
    // "usegpuaccelector" (false when never chosen), where such a card is.
    static bool useGpuAccelector();

signals:
    void detectGPUACceleratorFinished(int gpustate, int err);

public slots:
    // Starts a new detection unless "need_support_cuda" is false.
    void testGpuAccelerator();
    void slotUseGpuAccelector(bool bUse);

private:
    explicit ZoGPuAcceleratorMgr(QObject *parent = nullptr);

    GPUAcceleratorDetector *m_detector = nullptr;
};
