/*
 * Tests the readers that turn a system root into card data. ZoGpuInfo looks up names in pci.ids,
 * reads the controllers under sys/class/drm and finds an AMD render node. ZoCardProbe picks an
 * answer from forced environment values or from trial ffmpeg encodes. Each test builds its own
 * FakeSystem, so paths point into a temporary root. Expected controllers are flattened to text by
 * describe() so that mismatches print every field. The probe tests set VORPANE_FFMPEG to a logging
 * script, then parse the log to see which encoders were tried and with which arguments.
 */
#include "zotestenv.h"
#include "gpufixtures.h"
#include "zocardprobe.h"
#include "zogpuinfo.h"

// Needed so QList<ZoVideoController> can be a QTest data column.
Q_DECLARE_METATYPE(ZoVideoController)

namespace {

using Build = std::function<void(FakeSystem &)>;

// Builds the expected controller: Name is vendor, a space, then processor, and Caption and
// Description repeat Name. For example, card("NVIDIA", "GeForce GTX 260") gives the Name "NVIDIA
// GeForce GTX 260".
ZoVideoController card(const QString &vendor, const QString &processor)
{
    ZoVideoController c;
    c.VideoProcessor = processor;
    c.Name = vendor + QLatin1Char(' ') + processor;
    c.Caption = c.Name;
    c.Description = c.Name;
    return c;
}

// One line per controller with the fields separated by '|', so a QCOMPARE failure shows every
// field of every card.
QString describe(const QList<ZoVideoController> &cards)
{
    QStringList lines;
    for (const ZoVideoController &c : cards)
        lines << QStringLiteral("%1|%2|%3|%4").arg(c.Name, c.Description, c.Caption, c.VideoProcessor);
    return lines.join(QLatin1Char('\n'));
}

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Lets the std::function builder travel through a QTest data column.
Q_DECLARE_METATYPE(Build)

class TestGpuReaders : public QObject
{
    Q_OBJECT
private slots:
    void pciIds_data();
    void pciIds();
    void systemPciIds();
    void controllers_data();
    void controllers();
    void reader();
    void amdRenderNode();
    void cardProbe_data();
    void cardProbe();
    void cardProbeTimeLimit();
};

// Each row gives a vendor and device id and the expected names from the fixture's pci.ids.
void TestGpuReaders::pciIds_data()
{
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("device");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QString>("vendorName");
    QTest::addColumn<QString>("deviceName");

    QTest::newRow("nvidia") << 0x10de << 0x05e2 << true << "NVIDIA Corporation" << "GT200 [GeForce GTX 260]";
    // 0x9442 is listed under the AMD vendor, which follows NVIDIA in the file, so the lookup
    // continues past NVIDIA's block to find it.
    QTest::newRow("device of the next vendor")
        << 0x1002 << 0x9442 << true << "Advanced Micro Devices, Inc. [AMD/ATI]" << "RV770 [Radeon HD 4850]";
    // A deeper-indented subsystem line under a device is not taken as a device line, so the device
    // name stays empty while the vendor is still found.
    QTest::newRow("subsystem line is no device") << 0x10de << 0x0585 << true << "NVIDIA Corporation" << "";
    // The device id exists only under Intel. The return value is still true because the vendor is
    // listed, but the device name is empty.
    QTest::newRow("device of another vendor") << 0x10de << 0x5916 << true << "NVIDIA Corporation" << "";
    QTest::newRow("last vendor") << 0x8086 << 0x5916 << true << "Intel Corporation" << "HD Graphics 620";
    // For an unknown vendor the function returns false and clears both outputs.
    QTest::newRow("unknown vendor") << 0x1234 << 0x0001 << false << "" << "";
    QTest::newRow("after the classes") << 0xabcd << 0x0000 << false << "" << "";
}

void TestGpuReaders::pciIds()
{
    QFETCH(int, vendor);
    QFETCH(int, device);
    QFETCH(bool, listed);
    QFETCH(QString, vendorName);
    QFETCH(QString, deviceName);

    FakeSystem sys;
    // Both outputs start as "x", so the comparisons below prove that pciNames overwrites them even
    // when nothing is found.
    QString gotVendor = QStringLiteral("x"), gotDevice = QStringLiteral("x");
    QCOMPARE(ZoGpuInfo::pciNames(ZoGpuInfo::pciIdsPath(sys.root()), quint16(vendor), quint16(device), &gotVendor,
                                 &gotDevice),
             listed);
    QCOMPARE(gotVendor, vendorName);
    QCOMPARE(gotDevice, deviceName);

    // A pci.ids file that does not exist gives false.
    QVERIFY(!ZoGpuInfo::pciNames(sys.root() + QStringLiteral("/missing.ids"), 0x10de, 0x05e2, &gotVendor,
                                 &gotDevice));
}

void TestGpuReaders::systemPciIds()
{
    // With "/" as root this is the pci.ids of the running system, which may not be installed.
    const QString path = ZoGpuInfo::pciIdsPath(QStringLiteral("/"));
    if (!QFileInfo::exists(path))
        QSKIP("no pci.ids installed");
    QString vendorName, deviceName;
    QVERIFY(ZoGpuInfo::pciNames(path, 0x10de, 0x05e2, &vendorName, &deviceName));
    // Only part of the name is checked, because the wording of the real database differs between
    // installations.
    QVERIFY2(deviceName.contains(QLatin1String("GeForce GTX 260")), qPrintable(deviceName));
}

// Each row pairs a builder that sets up the fake root with the controllers readControllers should
// return.
void TestGpuReaders::controllers_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<QList<ZoVideoController>>("expected");

    // The bracketed part of each pci.ids name is used: "NVIDIA Corporation" gives NVIDIA and
    // "GT200 [GeForce GTX 260]" gives GeForce GTX 260.
    QTest::newRow("nvidia card") << Build([](FakeSystem &s) { s.addCard(0, 0x10de, 0x05e2); })
                                 << QList<ZoVideoController>{card("NVIDIA", "GeForce GTX 260")};
    QTest::newRow("amd card") << Build([](FakeSystem &s) { s.addCard(0, 0x1002, 0x68f9, 128); })
                              << QList<ZoVideoController>{card("AMD", "Radeon HD 5000/6000/7350/8350 Series")};
    // Without brackets, the whole pci.ids device name is used.
    QTest::newRow("name without brackets") << Build([](FakeSystem &s) { s.addCard(0, 0x1002, 0x1234); })
                                           << QList<ZoVideoController>{card("AMD", "NoBracketName")};
    // An unlisted device becomes "Device " plus four lowercase hex digits.
    QTest::newRow("device not listed") << Build([](FakeSystem &s) { s.addCard(0, 0x10de, 0xbeef); })
                                       << QList<ZoVideoController>{card("NVIDIA", "Device beef")};
    QTest::newRow("other maker") << Build([](FakeSystem &s) { s.addCard(0, 0x1af4, 0x1050); })
                                 << QList<ZoVideoController>{card("Red Hat", "Virtio 1.0 GPU")};
    // With the vendor unlisted too, the vendor name falls back to its four hex digits.
    QTest::newRow("maker not listed") << Build([](FakeSystem &s) { s.addCard(0, 0x1234, 0x0001); })
                                      << QList<ZoVideoController>{card("1234", "Device 0001")};
    // card2 comes before card10, so cards are sorted by number, not by text. Entries such as
    // card2-HDMI-A-1 and a bare "card" are not cards.
    QTest::newRow("cards in number order, connectors skipped")
        << Build([](FakeSystem &s) {
               s.addCard(10, 0x1002, 0x9442);
               s.addCard(2, 0x8086, 0x5916);
               s.addConnector(QStringLiteral("card2-HDMI-A-1"));
               s.addConnector(QStringLiteral("card"));
           })
        << QList<ZoVideoController>{card("Intel", "HD Graphics 620"), card("AMD", "Radeon HD 4850")};
    QTest::newRow("proprietary driver names the card")
        << Build([](FakeSystem &s) {
               // An empty busId in the other rows lets the fixture assign one. This row pins it so
               // that the driver file below applies to this card.
               s.addCard(0, 0x10de, 0x1c82, -1, QStringLiteral("0000:01:00.0"));
               // The driver's model overrides pci.ids, with the leading "NVIDIA " removed from the
               // processor name.
               s.setNvidiaDriverModel(QStringLiteral("0000:01:00.0"), QStringLiteral("NVIDIA GeForce GTX 260"));
           })
        << QList<ZoVideoController>{card("NVIDIA", "GeForce GTX 260")};
    QTest::newRow("driver information of another card")
        << Build([](FakeSystem &s) {
               // Driver information filed under another bus id is ignored, and the name comes from
               // pci.ids (0x0a65, GeForce 210).
               s.addCard(0, 0x10de, 0x0a65, -1, QStringLiteral("0000:01:00.0"));
               s.setNvidiaDriverModel(QStringLiteral("0000:02:00.0"), QStringLiteral("NVIDIA GeForce GTX 260"));
           })
        << QList<ZoVideoController>{card("NVIDIA", "GeForce 210")};
    // An empty sys/class/drm returns no controllers but still sets ok.
    QTest::newRow("no card") << Build([](FakeSystem &s) { s.makeDrm(); }) << QList<ZoVideoController>{};
}

void TestGpuReaders::controllers()
{
    QFETCH(Build, build);
    QFETCH(QList<ZoVideoController>, expected);
    FakeSystem sys;
    build(sys);
    bool ok = false;
    QCOMPARE(describe(ZoGpuInfo::readControllers(sys.root(), &ok)), describe(expected));
    QVERIFY(ok);
}

void TestGpuReaders::reader()
{
    // No card list at all: not ready, the query fails.
    FakeSystem bare;
    // instance() keeps one reader per root, so each FakeSystem here gets its own reader.
    ZoGpuInfo *none = ZoGpuInfo::instance(bare.root());
    QVERIFY(!none->isReady());
    QVERIFY(!none->queryVideoController());
    // A failed query leaves videoController() default-constructed.
    QCOMPARE(describe({none->videoController()}), describe({ZoVideoController()}));
    bool ok = true;
    QVERIFY(ZoGpuInfo::readControllers(bare.root(), &ok).isEmpty());
    QVERIFY(!ok);

    // An empty list is ready and reads nothing.
    FakeSystem empty;
    empty.makeDrm();
    ZoGpuInfo *emptyReader = ZoGpuInfo::instance(empty.root());
    QVERIFY(emptyReader->isReady());
    QVERIFY(emptyReader->queryVideoController());
    QVERIFY(emptyReader->videoController().Name.isEmpty());

    // One reader per root; the last card's texts win.
    FakeSystem two;
    two.addCard(0, 0x8086, 0x5916);
    two.addCard(1, 0x10de, 0x05e2);
    ZoGpuInfo *reader = ZoGpuInfo::instance(two.root());
    // A trailing slash still maps to the same reader.
    QCOMPARE(ZoGpuInfo::instance(two.root() + QStringLiteral("/")), reader);
    QVERIFY(reader != emptyReader);
    QVERIFY(reader->queryVideoController());
    // card0 is Intel and card1 is NVIDIA, and the reader ends up holding the NVIDIA texts.
    QCOMPARE(describe({reader->videoController()}), describe({card("NVIDIA", "GeForce GTX 260")}));
}

// Both classes must agree on the AMD render node path under the root.
void TestGpuReaders::amdRenderNode()
{
    FakeSystem amd;
    amd.addCard(0, 0x10de, 0x05e2, 128);
    // The AMD card is card1 with renderD129, so renderD128, which belongs to the NVIDIA card, must
    // be skipped.
    amd.addCard(1, 0x1002, 0x68f9, 129);
    const QString node = amd.root() + QStringLiteral("/dev/dri/renderD129");
    QCOMPARE(ZoGpuInfo::amdRenderNode(amd.root()), node);
    QCOMPARE(ZoCardProbe::amdRenderNode(amd.root()), node);

    FakeSystem nvidia;
    nvidia.addCard(0, 0x10de, 0x05e2, 128);
    QVERIFY(ZoGpuInfo::amdRenderNode(nvidia.root()).isEmpty());
    QVERIFY(ZoCardProbe::amdRenderNode(nvidia.root()).isEmpty());

    // An AMD card without a render node cannot encode.
    FakeSystem noNode;
    noNode.addCard(0, 0x1002, 0x68f9);
    QVERIFY(ZoGpuInfo::amdRenderNode(noNode.root()).isEmpty());
    QVERIFY(ZoCardProbe::amdRenderNode(noNode.root()).isEmpty());
}

// The columns are the forced answer, ffmpeg's NVENC and VAAPI exit codes, the vendor of the single
// card, the expected answer, and the encoders expected in the log, in order.
void TestGpuReaders::cardProbe_data()
{
    QTest::addColumn<QString>("forced");
    QTest::addColumn<int>("nvencExit");
    QTest::addColumn<int>("vaapiExit");
    QTest::addColumn<int>("amdVendor");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("encoders");

    const QStringList nothing;
    const QStringList nvenc{QStringLiteral("h264_nvenc")};
    const QStringList both{QStringLiteral("h264_nvenc"), QStringLiteral("h264_vaapi")};
    // A forced 1, 2 or 0 is returned without running ffmpeg, whatever the hardware. Forced 2 on an
    // NVIDIA card still gives 2.
    QTest::newRow("forced 1") << "1" << 1 << 1 << 0x1002 << 1 << nothing;
    QTest::newRow("forced 2") << "2" << 0 << 1 << 0x10de << 2 << nothing;
    QTest::newRow("forced 0") << "0" << 0 << 0 << 0x1002 << 0 << nothing;
    // Any value other than 0, 1 or 2 falls through to normal probing, where NVENC succeeds first.
    QTest::newRow("forced nonsense is ignored") << "7" << 0 << 1 << 0x1002 << 1 << nvenc;
    // A working NVENC gives 1, and VAAPI is never tried.
    QTest::newRow("nvenc encodes") << "" << 0 << 0 << 0x1002 << 1 << nvenc;
    // VAAPI runs only after NVENC fails. Success on the AMD render node gives 2.
    QTest::newRow("vaapi on an AMD node") << "" << 1 << 0 << 0x1002 << 2 << both;
    QTest::newRow("vaapi fails") << "" << 1 << 1 << 0x1002 << 0 << both;
    // With an Intel vendor there is no AMD render node, so VAAPI is skipped and the answer is 0.
    QTest::newRow("vaapi on an Intel node is no answer") << "" << 1 << 0 << 0x8086 << 0 << nvenc;
}

void TestGpuReaders::cardProbe()
{
    QFETCH(QString, forced);
    QFETCH(int, nvencExit);
    QFETCH(int, vaapiExit);
    QFETCH(int, amdVendor);
    QFETCH(int, answer);
    QFETCH(QStringList, encoders);

    FakeSystem sys;
    // Device 0x68f9 is paired with the vendor of the row, so the same card is either AMD or not.
    sys.addCard(0, quint16(amdVendor), 0x68f9, 128);
    const QString argsLog = sys.root() + QStringLiteral("/ffmpeg-args.txt");
    qputenv("VORPANE_FFMPEG", writeFakeFfmpeg(sys.root(), nvencExit, vaapiExit, argsLog).toUtf8());
    // An empty value means the variable is unset, because an earlier row may have left it set.
    if (forced.isEmpty())
        qunsetenv("VORPANE_CARDPROBE_ANSWER");
    else
        qputenv("VORPANE_CARDPROBE_ANSWER", forced.toUtf8());

    QCOMPARE(ZoCardProbe::answer(sys.root()), answer);

    // The fake ffmpeg writes one line per run, so each non-empty line is one encoder trial.
    const QStringList calls = readAll(argsLog).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList used;
    for (const QString &call : calls) {
        // Every trial encodes a short synthetic test clip and discards the output, so no real
        // media is needed.
        QVERIFY2(call.contains(QLatin1String("-f lavfi -i testsrc=size=256x144:duration=0.2")), qPrintable(call));
        QVERIFY2(call.endsWith(QLatin1String("-f null -")), qPrintable(call));
        // Takes the first word after "-c:v " as the encoder name of that trial.
        used << call.section(QStringLiteral("-c:v "), 1).section(QLatin1Char(' '), 0, 0);
        if (used.last() == QLatin1String("h264_vaapi"))
            QVERIFY2(call.contains(QStringLiteral("-vaapi_device %1/dev/dri/renderD128").arg(sys.root())),
                     qPrintable(call));
    }
    QCOMPARE(used, encoders);
    qunsetenv("VORPANE_CARDPROBE_ANSWER");
    qunsetenv("VORPANE_FFMPEG");
}

// Both encoders hang, so the limit passed as the second argument must end each trial.
void TestGpuReaders::cardProbeTimeLimit()
{
    // An encoder that never ends counts as a failed trial.
    FakeSystem sys;
    sys.addCard(0, 0x1002, 0x68f9, 128);
    const QString argsLog = sys.root() + QStringLiteral("/ffmpeg-args.txt");
    qputenv("VORPANE_FFMPEG", writeFakeFfmpeg(sys.root(), -1, -1, argsLog).toUtf8());
    QCOMPARE(ZoCardProbe::answer(sys.root(), 300), int(ZoCardProbe::NoAnswer));
    // Two logged runs show that the NVENC timeout did not stop the VAAPI trial.
    QCOMPARE(readAll(argsLog).count(QLatin1Char('\n')), 2);
    qunsetenv("VORPANE_FFMPEG");
}

ZO_TEST_MAIN_CORE(TestGpuReaders)
#include "tst_gpureaders.moc"
