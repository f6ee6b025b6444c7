#pragma once

#include <QString>
#include <QTemporaryDir>

// A fake system root with the files the GPU readers look at: graphics cards
// under sys/class/drm, their PCI devices, render nodes, the proprietary
// NVIDIA driver's card information and a small pci.ids.
class FakeSystem
{
public:
    FakeSystem();

    QString root() const { return m_dir.path(); }

    // sys/class/drm exists but lists no card.
    void makeDrm();
    // card<card> (and renderD<renderNode> when >= 0) for one PCI device at busId.
    void addCard(int card, quint16 vendor, quint16 device, int renderNode = -1,
                 const QString &busId = QString());
    // A display connector entry such as card0-HDMI-A-1.
    void addConnector(const QString &name);
    void setNvidiaDriverModel(const QString &busId, const QString &model);

    static QString pciIdsText();

private:
    void write(const QString &relPath, const QByteArray &data);

    QTemporaryDir m_dir;
    int m_nextBus = 1;
};

// An ffmpeg stand-in that appends its arguments to argsLog and exits with
// nvencExit or vaapiExit depending on the encoder asked for; a negative code
// makes it hang.
QString writeFakeFfmpeg(const QString &dir, int nvencExit, int vaapiExit, const QString &argsLog);
