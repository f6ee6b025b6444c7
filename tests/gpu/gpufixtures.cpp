/*
 * Builds a fake root in a temporary folder that mimics sysfs, the NVIDIA proc files and the PCI id
 * list, for code that detects graphics cards. The constructor writes the id list; addCard adds a
 * PCI device folder with vendor and device files, plus class entries under sys/class/drm whose
 * device link points back to it; addConnector adds a class entry without a device;
 * setNvidiaDriverModel writes the driver's information file. writeFakeFfmpeg writes a shell script
 * that stands in for ffmpeg, logs its arguments and exits as told for each encoder.
 */
#include "gpufixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

FakeSystem::FakeSystem()
{
    write(QStringLiteral("usr/share/hwdata/pci.ids"), pciIdsText().toUtf8());
}

void FakeSystem::write(const QString &relPath, const QByteArray &data)
{
    // Parent folders are made first; QVERIFY returns from this void function if the open fails.
    const QString path = m_dir.filePath(relPath);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

void FakeSystem::makeDrm()
{
    QDir().mkpath(m_dir.filePath(QStringLiteral("sys/class/drm")));
}

void FakeSystem::addCard(int card, quint16 vendor, quint16 device, int renderNode, const QString &busId)
{
    makeDrm();
    // Automatic bus ids count up in two hex digits: m_nextBus 10 gives "0000:0a:00.0".
    const QString bus = busId.isEmpty() ? QStringLiteral("0000:%1:00.0").arg(m_nextBus++, 2, 16, QLatin1Char('0'))
                                        : busId;
    const QString deviceRel = QStringLiteral("sys/devices/pci0000:00/") + bus;
    // Lower-case hex padded to four digits with a newline: 0x8086 gives "0x8086\n", 0x5 gives
    // "0x0005\n".
    write(deviceRel + QStringLiteral("/vendor"), "0x" + QByteArray::number(vendor, 16).rightJustified(4, '0') + "\n");
    write(deviceRel + QStringLiteral("/device"), "0x" + QByteArray::number(device, 16).rightJustified(4, '0') + "\n");

    // As in sysfs: class entries link to the device, which lists its nodes.
    auto link = [&](const QString &entry) {
        QDir().mkpath(m_dir.filePath(deviceRel + QStringLiteral("/drm/") + entry));
        const QString classEntry = m_dir.filePath(QStringLiteral("sys/class/drm/") + entry);
        QDir().mkpath(classEntry);
        QVERIFY(QFile::link(m_dir.filePath(deviceRel), classEntry + QStringLiteral("/device")));
    };
    link(QStringLiteral("card%1").arg(card));
    // A negative number means the card has no render node.
    if (renderNode >= 0)
        link(QStringLiteral("renderD%1").arg(renderNode));
}

void FakeSystem::addConnector(const QString &name)
{
    // A bare class entry with no device link.
    QDir().mkpath(m_dir.filePath(QStringLiteral("sys/class/drm/") + name));
}

void FakeSystem::setNvidiaDriverModel(const QString &busId, const QString &model)
{
    // Tab-separated lines shaped like the driver's: Model, IRQ and Bus Location.
    write(QStringLiteral("proc/driver/nvidia/gpus/%1/information").arg(busId),
          "Model: \t\t " + model.toUtf8() + "\nIRQ:   \t\t 16\nBus Location: \t " + busId.toUtf8() + "\n");
}

QString FakeSystem::pciIdsText()
{
    // Vendor lines, tab-indented device lines, one double-tab subsystem line, a device name
    // without brackets, a class section starting with "C 03", and a vendor id that appears only
    // after that section.
    return QStringLiteral("# fake PCI id list\n"
                          "#\tvendor  vendor_name\n"
                          "10de  NVIDIA Corporation\n"
                          "\t05e2  GT200 [GeForce GTX 260]\n"
                          "\t\t10de 0585  GeForce GTX 260 Reference\n"
                          "\t0a65  GT218 [GeForce 210]\n"
                          "\t1c82  GP107 [GeForce GTX 1050 Ti]\n"
                          "1002  Advanced Micro Devices, Inc. [AMD/ATI]\n"
                          "\t68f9  Cedar [Radeon HD 5000/6000/7350/8350 Series]\n"
                          "\t9442  RV770 [Radeon HD 4850]\n"
                          "\t9501  RV670 [Radeon HD 3870]\n"
                          "\t1234  NoBracketName\n"
                          "1af4  Red Hat, Inc.\n"
                          "\t1050  Virtio 1.0 GPU\n"
                          "8086  Intel Corporation\n"
                          "\t5916  HD Graphics 620\n"
                          "C 03  Display controller\n"
                          "\t00  VGA compatible controller\n"
                          "abcd  Listed only among the classes\n");
}

// The script appends its arguments to argsLog, then looks for h264_nvenc or h264_vaapi in them; a
// negative code makes that encoder hang on sleep 30, any other code is its exit status, and every
// other command exits 1.
QString writeFakeFfmpeg(const QString &dir, int nvencExit, int vaapiExit, const QString &argsLog)
{
    auto outcome = [](int code) {
        return code < 0 ? QStringLiteral("exec sleep 30") : QStringLiteral("exit %1").arg(code);
    };
    const QString path = dir + QStringLiteral("/fake-ffmpeg");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("#!/bin/sh\n"
                           "echo \"$*\" >> '%1'\n"
                           "case \"$*\" in\n"
                           "*h264_nvenc*) %2;;\n"
                           "*h264_vaapi*) %3;;\n"
                           "esac\n"
                           "exit 1\n")
                .arg(argsLog, outcome(nvencExit), outcome(vaapiExit))
                .toUtf8());
    f.close();
    // Made executable for its owner so it can be run directly by path.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
}
