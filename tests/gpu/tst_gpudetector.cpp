/*
 * Runs GPUAcceleratorDetector and the ZoGPuAcceleratorMgr singleton against a FakeSystem root. The
 * card probe's answer is forced through VORPANE_CARDPROBE_ANSWER, and ffmpeg is swapped through
 * VORPANE_FFMPEG for a script that logs its arguments. Each detection row builds one card and runs
 * the detector thread to completion. It then checks the pair carried by the finished signal
 * against the three results written to ZoPref. The manager tests share the preference file and
 * remove it before they start. thisMachine probes the real system and runs only where no graphics
 * card is visible.
 */
#include "zotestenv.h"
#include "gpufixtures.h"
#include "zogpuacceleratormgr.h"
#include "zopref.h"

#include <QDir>
#include <QSignalSpy>

namespace {

// Kinds of fake hardware. NoDrm leaves sys/class/drm absent, NoCard creates it empty, and each
// other kind adds card0 with render node 128.
enum Card { NoDrm, NoCard, Nvidia, Nvidia210, Amd, Intel };

// Seeded into useGpuCardList before each run, so a row can tell "detection left the list alone"
// apart from "detection wrote an empty list".
const QString kUnchanged = QStringLiteral("previous card");

// The vendor and device ids resolve through the fixture's pci.ids. For example, 0x10de:0x05e2
// becomes GeForce GTX 260 and 0x10de:0x0a65 becomes the starred GeForce 210.
void buildCard(FakeSystem &sys, Card kind)
{
    switch (kind) {
    case NoDrm:
        break;
    case NoCard:
        sys.makeDrm();
        break;
    case Nvidia:
        sys.addCard(0, 0x10de, 0x05e2, 128);
        break;
    case Nvidia210:
        sys.addCard(0, 0x10de, 0x0a65, 128);
        break;
    case Amd:
        sys.addCard(0, 0x1002, 0x68f9, 128);
        break;
    case Intel:
        sys.addCard(0, 0x8086, 0x5916, 128);
        break;
    }
}

// Sets the two numeric results to -1, which no row expects (they expect 0, 1 or 2), so a result
// that was never written shows up as a mismatch.
void resetResults()
{
    ZoPref::setValue(QStringLiteral("useGpuCardList"), kUnchanged);
    ZoPref::setValue(QStringLiteral("useGpuAcceleratorType"), -1);
    ZoPref::setValue(QStringLiteral("useGpuReturnInfoType"), -1);
}

// Returns an empty string when the file cannot be opened, for example when ffmpeg was never run
// and the log does not exist.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Whether this computer shows any graphics card to the kernel.
bool machineHasCard()
{
    // QDir::System widens the filter to special entries such as broken symlinks, so sysfs card
    // links are counted as well as plain directories.
    const QDir drm(QStringLiteral("/sys/class/drm"));
    return !drm.entryList({QStringLiteral("card*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::System).isEmpty()
        || QFileInfo::exists(QStringLiteral("/dev/nvidia0"));
}

} // namespace

class TestGpuDetector : public QObject
{
    Q_OBJECT
private slots:
    void detection_data();
    void detection();
    void nothingWithoutCudaSupport();
    void userChoice();
    void thisMachine();
};

// The columns are: the forced probe answer, whether the probe library is reachable, the card, the
// fake ffmpeg's VAAPI exit code, and the expected accelerator type and return info. The last two
// columns are the expected card list and whether an h264_vaapi trial must appear in the ffmpeg
// log.
void TestGpuDetector::detection_data()
{
    QTest::addColumn<QString>("probeAnswer");
    QTest::addColumn<bool>("library");
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("vaapiExit");
    QTest::addColumn<int>("gpustate");
    QTest::addColumn<int>("err");
    QTest::addColumn<QString>("cardList");
    QTest::addColumn<bool>("vaapiTrial");

    // The probe's answer wins over the tables.
    QTest::newRow("probe: CUDA") << "1" << true << int(Nvidia) << 1 << 0 << 0 << "NVIDIA GeForce GTX 260" << false;
    // The probe's "2" is taken as is. With the card list present, the AMD name is still written.
    QTest::newRow("probe: ATI Stream") << "2" << true << int(Amd) << 1 << 1 << 0
                                       << "AMD Radeon HD 5000/6000/7350/8350 Series" << false;
    // The forced answer is not checked against the hardware: an NVIDIA card still gets accelerator
    // type 1.
    QTest::newRow("probe: ATI Stream on an NVIDIA card")
        << "2" << true << int(Nvidia) << 1 << 1 << 0 << "NVIDIA GeForce GTX 260" << false;
    // Without sys/class/drm the card list keeps its seeded value, while the forced answer still
    // sets the accelerator type and return info.
    QTest::newRow("probe: CUDA without card list") << "1" << true << int(NoDrm) << 1 << 0 << 0 << kUnchanged << false;

    // No answer: the tables decide.
    QTest::newRow("table: NVIDIA") << "0" << true << int(Nvidia) << 1 << 0 << 1 << "NVIDIA GeForce GTX 260" << false;
    QTest::newRow("table: NVIDIA starred") << "0" << true << int(Nvidia210) << 1 << 0 << 1 << "NVIDIA GeForce 210"
                                           << false;
    // For an AMD card the detector runs its own VAAPI trial on renderD128. Exit 0 yields return
    // info 0, and exit 1 (next row) yields 1.
    QTest::newRow("table: AMD, codec ready") << "0" << true << int(Amd) << 0 << 1 << 0
                                             << "AMD Radeon HD 5000/6000/7350/8350 Series" << true;
    QTest::newRow("table: AMD, codec missing") << "0" << true << int(Amd) << 1 << 1 << 1
                                               << "AMD Radeon HD 5000/6000/7350/8350 Series" << true;
    // An Intel card matches neither table and gets type 2 without any VAAPI trial.
    QTest::newRow("table: other maker") << "0" << true << int(Intel) << 0 << 2 << 0 << "Intel HD Graphics 620" << false;
    // An empty sys/class/drm writes an empty card list, unlike the NoDrm row below.
    QTest::newRow("no card") << "0" << true << int(NoCard) << 0 << 2 << 0 << "" << false;
    QTest::newRow("no card list") << "0" << true << int(NoDrm) << 0 << 2 << 0 << kUnchanged << false;

    // Without the library the forced answer never arrives.
    QTest::newRow("no library") << "1" << false << int(Nvidia) << 1 << 0 << 1 << "NVIDIA GeForce GTX 260" << false;
}

void TestGpuDetector::detection()
{
    QFETCH(QString, probeAnswer);
    QFETCH(bool, library);
    QFETCH(int, card);
    QFETCH(int, vaapiExit);
    QFETCH(int, gpustate);
    QFETCH(int, err);
    QFETCH(QString, cardList);
    QFETCH(bool, vaapiTrial);

    // The FakeSystem owns a temporary directory, so each row starts from a fresh root that is
    // deleted when the row ends.
    FakeSystem sys;
    buildCard(sys, Card(card));
    const QString argsLog = sys.root() + QStringLiteral("/ffmpeg-args.txt");
    // NVENC is made to fail in every row, so only the probe answer, the tables and the VAAPI trial
    // decide the outcome.
    qputenv("VORPANE_FFMPEG", writeFakeFfmpeg(sys.root(), 1, vaapiExit, argsLog).toUtf8());
    qputenv("VORPANE_CARDPROBE_ANSWER", probeAnswer.toUtf8());
    // VORPANE_APP_DIR is saved so it can be restored after the detector has run.
    const QByteArray appDir = qgetenv("VORPANE_APP_DIR");
    if (!library)
        qputenv("VORPANE_APP_DIR", sys.root().toUtf8());
    resetResults();

    // The second argument makes the detector read the fake root instead of the real filesystem.
    GPUAcceleratorDetector detector(nullptr, sys.root());
    QSignalSpy finished(&detector, &GPUAcceleratorDetector::detectGPUACceleratorFinished);
    detector.start();
    // wait() blocks until the detector thread finishes, or until kZoWaitMs passes.
    QVERIFY(detector.wait(kZoWaitMs));
    qputenv("VORPANE_APP_DIR", appDir);
    qunsetenv("VORPANE_CARDPROBE_ANSWER");
    qunsetenv("VORPANE_FFMPEG");

    QCOMPARE(finished.size(), 1);
    // The signal carries the accelerator type and return info as its two arguments, in that order.
    QCOMPARE(finished.first(), (QVariantList{gpustate, err}));
    QCOMPARE(ZoPref::value(QStringLiteral("useGpuAcceleratorType")).toInt(), gpustate);
    QCOMPARE(ZoPref::value(QStringLiteral("useGpuReturnInfoType")).toInt(), err);
    QCOMPARE(ZoPref::value(QStringLiteral("useGpuCardList")).toString(), cardList);

    const QString calls = readAll(argsLog);
    // Only the AMD table rows are expected to run the VAAPI encoder at all.
    QCOMPARE(calls.contains(QLatin1String("h264_vaapi")), vaapiTrial);
    if (vaapiTrial)
        QVERIFY2(calls.contains(QStringLiteral("-vaapi_device %1/dev/dri/renderD128").arg(sys.root())),
                 qPrintable(calls));
}

// With need_support_cuda false, testGpuAccelerator must neither start a detector child nor emit
// anything, and must leave the three result keys unwritten.
void TestGpuDetector::nothingWithoutCudaSupport()
{
    ZoGPuAcceleratorMgr *manager = ZoGPuAcceleratorMgr::instance();
    // instance() returns the same object on every call, so the child count below belongs to one
    // manager.
    QCOMPARE(ZoGPuAcceleratorMgr::instance(), manager);
    // Removing the preference file first guarantees the result keys are absent before the call.
    QFile::remove(ZoPref::filePath());
    ZoPref::setValue(QStringLiteral("need_support_cuda"), false);
    const QStringList keys{QStringLiteral("useGpuCardList"), QStringLiteral("useGpuAcceleratorType"),
                           QStringLiteral("useGpuReturnInfoType")};

    const int detectors = manager->findChildren<GPUAcceleratorDetector *>().size();
    QSignalSpy finished(manager, &ZoGPuAcceleratorMgr::detectGPUACceleratorFinished);
    manager->testGpuAccelerator();
    QCOMPARE(manager->findChildren<GPUAcceleratorDetector *>().size(), detectors);
    // Half a second without a signal is taken as "never emitted".
    QVERIFY(!finished.wait(500));
    for (const QString &key : keys)
        QVERIFY2(!ZoPref::hasKey(key), qPrintable(key));
    QFile::remove(ZoPref::filePath());
}

// Checks that the user's wish is stored as usegpuaccelector but takes effect only when
// useGpuAcceleratorType and useGpuReturnInfoType are both 0.
void TestGpuDetector::userChoice()
{
    QFile::remove(ZoPref::filePath());
    // With a fresh preference file, useGpuAccelector() reports false.
    QCOMPARE(ZoGPuAcceleratorMgr::useGpuAccelector(), false);
    ZoGPuAcceleratorMgr::instance()->slotUseGpuAccelector(true);
    QCOMPARE(ZoPref::value(QStringLiteral("usegpuaccelector")), QVariant(true));
    // The wish counts only where a detection found a usable card.
    QCOMPARE(ZoGPuAcceleratorMgr::useGpuAccelector(), false);
    ZoPref::setValue(QStringLiteral("useGpuAcceleratorType"), 2);
    // Type 2, the result for "no usable card", turns the wish off.
    QCOMPARE(ZoGPuAcceleratorMgr::useGpuAccelector(), false);
    ZoPref::setValue(QStringLiteral("useGpuAcceleratorType"), 0);
    ZoPref::setValue(QStringLiteral("useGpuReturnInfoType"), 1);
    QCOMPARE(ZoGPuAcceleratorMgr::useGpuAccelector(), false);
    ZoPref::setValue(QStringLiteral("useGpuReturnInfoType"), 0);
    // Only type 0 with return info 0, the result of the "probe: CUDA" detection row, makes the
    // wish count.
    QCOMPARE(ZoGPuAcceleratorMgr::useGpuAccelector(), true);
    ZoGPuAcceleratorMgr::instance()->slotUseGpuAccelector(false);
    QCOMPARE(ZoGPuAcceleratorMgr::useGpuAccelector(), false);
}

void TestGpuDetector::thisMachine()
{
    // On a machine with a card, the outcome would depend on the hardware, so the test is skipped.
    if (machineHasCard())
        QSKIP("this computer has a graphics card");
    // Clearing both variables makes the manager use the real probe and the real ffmpeg.
    qunsetenv("VORPANE_CARDPROBE_ANSWER");
    qunsetenv("VORPANE_FFMPEG");
    QFile::remove(ZoPref::filePath());
    resetResults();

    // "need_support_cuda" absent counts as true.
    ZoGPuAcceleratorMgr *manager = ZoGPuAcceleratorMgr::instance();
    QSignalSpy finished(manager, &ZoGPuAcceleratorMgr::detectGPUACceleratorFinished);
    manager->testGpuAccelerator();
    QVERIFY(finished.wait(kZoWaitMs));
    // On a machine without a card, detection reports type 2 with return info 0.
    QCOMPARE(finished.first(), (QVariantList{2, 0}));
    QCOMPARE(ZoPref::value(QStringLiteral("useGpuAcceleratorType")).toInt(), 2);
    QCOMPARE(ZoPref::value(QStringLiteral("useGpuReturnInfoType")).toInt(), 0);
    // Where /sys/class/drm exists but lists no card, the list may be rewritten as empty, so the
    // seeded value is checked only when the directory is absent.
    if (!QFileInfo::exists(QStringLiteral("/sys/class/drm")))
        QCOMPARE(ZoPref::value(QStringLiteral("useGpuCardList")).toString(), kUnchanged);
}

ZO_TEST_MAIN_CORE_BIN(TestGpuDetector)
#include "tst_gpudetector.moc"
