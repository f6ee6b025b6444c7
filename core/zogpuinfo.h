#pragma once

#include <QList>
#include <QMutex>
#include <QString>

// The texts of a graphics card that the GPU detector matches against its
// card tables.
struct ZoVideoController
{
    QString Caption;
    QString Description;
    QString Name;
    QString VideoProcessor;
};

// Reads the graphics cards the kernel lists under <root>/sys/class/drm and
// names them from the PCI id list. The root folder is "/" except in tests,
// which build a fake one.
class ZoGpuInfo
{
public:
    // The reader of this computer, made on first use and never destroyed.
    static ZoGpuInfo *instance();
    // The reader of another root folder, made on first use and kept.
    static ZoGpuInfo *instance(const QString &rootDir);

    // False when the kernel offers no card list at all.
    bool isReady() const;
    // Reads every card; the non-empty texts of a later card replace those of
    // an earlier one (or of an earlier query). False when not ready or the
    // list cannot be read.
    bool queryVideoController();
    ZoVideoController videoController() const;

    // The cards "card<N>" in number order; ok is false when the card list
    // cannot be read.
    static QList<ZoVideoController> readControllers(const QString &rootDir, bool *ok = nullptr);
    // The names of a vendor and one of its devices in a pci.ids file; false
    // when the vendor is not listed (a missing device leaves deviceName empty).
    static bool pciNames(const QString &pciIdsPath, quint16 vendor, quint16 device, QString *vendorName,
                         QString *deviceName);
    static QString pciIdsPath(const QString &rootDir);
    // The render node device file of the first AMD card, or empty.
    static QString amdRenderNode(const QString &rootDir);

private:
    explicit ZoGpuInfo(const QString &rootDir);

    const QString m_rootDir;
    const bool m_ready;
    mutable QMutex m_mutex;
    ZoVideoController m_controller;
};
