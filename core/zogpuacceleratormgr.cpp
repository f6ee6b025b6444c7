/*
 * Works out on a worker thread whether the graphics card can speed up encoding. It first asks the
 * bundled card probe library. If the probe gives no answer, it matches the controller's names
 * against NVIDIA and AMD/ATI tables, and an AMD match is confirmed by a short ffmpeg VAAPI trial
 * encode. The result, a card kind (0 CUDA, 1 AMD, 2 unknown) and an error flag, goes into
 * preferences and out through a signal. The manager singleton starts detectors and answers from
 * those stored preferences whether the GPU may be used.
 */
#include "zogpuacceleratormgr.h"
#include "zogpuinfo.h"

#include "zolog.h"
#include "zoplatform.h"
#include "zopref.h"

#include <QFile>
#include <QLibrary>

#include <algorithm>

namespace {

// The layout libcardprobe.so hands out: an object whose first word points to
// a table of functions; the third entry tests the card.
struct CardProbeTable
{
    void *reserved0;
    void *reserved1;
    int (*test)(void *self);
};

struct CardProbeObject
{
    const CardProbeTable *table;
};

using GetGpuUtilityFn = void *(*)(int);

// The trial encode may take at most 20 seconds before it is given up.
constexpr int kTrialEncodeMs = 20000;

const QString kNeedSupportCuda = QStringLiteral("need_support_cuda");
const QString kUseGpuAccelector = QStringLiteral("usegpuaccelector");
const QString kAcceleratorType = QStringLiteral("useGpuAcceleratorType");
const QString kReturnInfoType = QStringLiteral("useGpuReturnInfoType");
const QString kCardList = QStringLiteral("useGpuCardList");

QStringList makeTable(std::initializer_list<const char *> names)
{
    QStringList table;
    for (const char *name : names)
        table << QString::fromLatin1(name);
    return table;
}

bool beginsWithAtiOrAmd(const QString &text)
{
    return text.startsWith(QLatin1String("ATI"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("AMD"), Qt::CaseInsensitive);
}

// "Radeon HD 5450" and later generations all encode; the four digits after
// "Radeon HD " tell the generation.
bool radeonHdFromGeneration4000(const QString &name)
{
    const QLatin1String marker("Radeon HD ");
    const int at = name.indexOf(marker);
    if (at < 0)
        return false;
    // The marker is 10 characters long, so 14 characters take in exactly four more. "AMD Radeon HD
    // 5450" gives "5450" and passes; "Radeon HD 3870" fails, as does a name cut short after the
    // marker.
    const QString model = name.mid(at, 14);
    if (model.size() != 14)
        return false;
    bool ok = false;
    const int number = model.right(4).toInt(&ok, 10);
    return ok && number > 3999;
}

QString ffmpegProgram()
{
    const QByteArray env = qgetenv("VORPANE_FFMPEG");
    // The VORPANE_FFMPEG environment variable overrides the program. Unset or empty, "ffmpeg" is
    // looked up on the search path.
    return env.isEmpty() ? QStringLiteral("ffmpeg") : QFile::decodeName(env);
}

} // namespace

const QStringList &GPUAcceleratorDetector::nvidiaCardTable()
{
    static const QStringList table = makeTable({
    "GeForce GTX 590", "GeForce GTX 580", "GeForce GTX 570", "GeForce GTX 560", "GeForce GTX 550",
    "GeForce GTX 480", "GeForce GTX 470", "GeForce GTX 465", "GeForce GTX 460", "GeForce GTS 450",
    "GeForce GTX 295", "GeForce GTX 285", "GeForce GTX 285 for Mac", "GeForce GTX 280", "GeForce GTX 275",
    "GeForce GTX 260", "GeForce GTS 250", "GeForce GTX 485M", "GeForce GTX 480M", "GeForce GTX 470M",
    "GeForce GTX 460M", "GeForce GTX 285M", "GeForce GTX 280M", "GeForce GTX 260M", "GeForce GTS 450",
    "GeForce GTS 240", "GeForce GTS 250", "GeForce GTS 150", "GeForce GT 520", "GeForce GT 440",
    "GeForce GT 430", "GeForce GT 420*", "GeForce GT 240", "GeForce GT 220*", "GeForce GT 340*",
    "GeForce GT 330*", "GeForce GT 320*", "GeForce GT 555M", "GeForce GT 550M", "GeForce GT 540M",
    "GeForce GT 525M", "GeForce GT 520M", "GeForce GT 445M", "GeForce GT 435M", "GeForce GT 425M",
    "GeForce GT 420M", "GeForce GT 415M", "GeForce GT 335M", "GeForce GT 330M", "GeForce GT 325M",
    "GeForce GT 240M", "GeForce GT 230M", "GeForce GT 130M", "GeForce GTS 360M", "GeForce GTS 350M",
    "GeForce GTS 260M", "GeForce GTS 250M", "GeForce GTS 160M", "GeForce GTS 150M", "GeForce 410M",
    "GeForce 315*", "GeForce 310*", "GeForce 210*", "GeForce GT 130*", "GeForce GT 120*", "GeForce G100*",
    "GeForce 9800 GX2", "GeForce 9800 GTX+", "GeForce 9800 GTX", "GeForce 9800 GT", "GeForce 9600 GSO",
    "GeForce 9600 GT", "GeForce 9500 GT", "GeForce 9400GT", "GeForce 8800 Ultra", "GeForce 8800 GTX",
    "GeForce 8800 GTS", "GeForce 8800 GT", "GeForce 8800 GS", "GeForce 8600 GTS", "GeForce 8600 GT",
    "GeForce 8500 GT", "GeForce 8400 GS", "GeForce 9400 mGPU", "GeForce 9300 mGPU", "GeForce 8300 mGPU",
    "GeForce 8200 mGPU", "GeForce 8100 mGPU", "GeForce G210M", "GeForce G110M", "GeForce G105M",
    "GeForce G102M", "GeForce 310M", "GeForce 305M", "GeForce 9800M GTX", "GeForce 9800M GT",
    "GeForce 9800M GTS", "GeForce 9800M GS", "GeForce 9700M GTS", "GeForce 9700M GT", "GeForce 9650M GS",
    "GeForce 9600M GT", "GeForce 9600M GS", "GeForce 9500M GS", "GeForce 9500M G", "GeForce 9400M G",
    "GeForce 9300M GS", "GeForce 9300M G", "GeForce 9200M GS", "GeForce 9100M G", "GeForce 8800M GTS",
    "GeForce 8700M GT", "GeForce 8600M GT", "GeForce 8600M GS", "GeForce 8400M GT", "GeForce 8400M GS",
    "Quadro 6000", "Quadro 5000", "Quadro 4000*", "Quadro 2000D", "Quadro 2000", "Quadro 600",
    "Quadro FX 5800", "Quadro FX 5600", "Quadro FX 4800*", "Quadro FX 4700 X2", "Quadro FX 4600",
    "Quadro FX 380*", "Quadro FX 370*", "Quadro FX 1800", "Quadro FX 1700", "Quadro FX 580", "Quadro FX 570",
    "Quadro FX 470", "Quadro CX", "Quadro NVS 450", "Quadro NVS 420", "Quadro NVS 300", "Quadro NVS 295",
    "Quadro Plex 7000", "Quadro Plex 2200 D2", "Quadro Plex 2100 D4", "Quadro Plex 2100 S4", "Quadro 5010M",
    "Quadro 5000M", "Quadro 4000M", "Quadro 3000M", "Quadro 2000M", "Quadro 1000M", "Quadro FX 3600M",
    "Quadro FX 2800M", "Quadro FX 2700M", "Quadro FX 1800M", "Quadro FX 1700M", "Quadro FX 1600M",
    "Quadro FX 880M", "Quadro FX 770M", "Quadro FX 570M", "Quadro FX 360M", "Quadro NVS 320M",
    "Quadro NVS 160M", "Quadro NVS 150M", "Quadro NVS 140M", "Quadro NVS 135M", "Quadro NVS 130M",
    "NVS 5100M", "NVS 3100M", "NVS 2100M", "Tesla C2050", "Tesla C2070", "Tesla C1060", "Tesla C870",
    "Tesla D870", "Tesla M2050", "Tesla M2070", "Tesla S2050", "Tesla S1070", "Tesla M1060", "Tesla S870",    });
    return table;
}

const QStringList &GPUAcceleratorDetector::atiCardTable()
{
    // Three entries end with a space on purpose.
    static const QStringList table = makeTable({
    "Radeon HD 6000 Series", "Radeon HD 6900 Series", "Radeon HD 6990", "Radeon HD 6970", "Radeon HD 6950",
    "Radeon HD 6800 Series", "Radeon HD 6870", "Radeon HD 6850", "Radeon HD 6700 Series", "Radeon HD 6790",
    "Radeon HD 6770", "Radeon HD 6750", "Radeon HD 5000 Series", "Radeon HD 5900 Series", "Radeon HD 5970",
    "Radeon HD 5800 Series", "Radeon HD 5870", "Radeon HD 5850", "Radeon HD 5830", "Radeon HD 5700 Series",
    "Radeon HD 5770", "Radeon HD 5750", "Radeon HD 5730", "Radeon HD 5600 Series", "Radeon HD 5670",
    "Radeon HD 5650", "Radeon HD 5500 Series", "Radeon HD 5570", "Radeon HD 5550", "Radeon HD 5400 Series",
    "Radeon HD 5470", "Radeon HD 5450", "Radeon HD 5430", "Radeon HD 5400", "Radeon HD 5145",
    "Radeon HD 5165", "Radeon HD 4800 Series", "Radeon HD 4890", "Radeon HD 4870", "Radeon HD 4850",
    "Radeon HD 4830", "Radeon HD 4700 Series", "Radeon HD 4770", "Radeon HD 4600 Series", "Radeon HD 4670",
    "Radeon HD 4650", "Radeon HD 4600", "Radeon HD 4300/4500 Series", "Radeon HD 4500 Series",
    "Radeon HD 4550", "Radeon HD 4300 Series", "Radeon HD 4350", "FirePro M7820", "FirePro M7740",
    "FirePro M5800", "FirePro V9800 ", "FirePro V8800 ", "FirePro V7800", "FirePro V5800", "FirePro V4800",
    "FirePro V3800", "FirePro V8750 ", "FirePro V8700", "FirePro V7750", "FirePro V5700", "FirePro V3750",
    "FireStream 9270", "FireStream 9250",    });
    return table;
}

bool GPUAcceleratorDetector::matchNvidia(const QString &videoProcessor)
{
    // Blank input is refused up front because a starred entry begins with an empty string.
    if (videoProcessor.trimmed().isEmpty())
        return false;
    for (const QString &entry : nvidiaCardTable()) {
        // For a starred entry the test runs the other way round: the entry must begin with the
        // whole processor text. "GeForce GT 420" therefore hits "GeForce GT 420*", but "NVIDIA
        // GeForce GT 420" does not. Unstarred entries need only appear somewhere in the processor
        // text, in any case.
        const bool hit = entry.endsWith(QLatin1Char('*')) ? entry.startsWith(videoProcessor, Qt::CaseInsensitive)
                                                          : videoProcessor.contains(entry, Qt::CaseInsensitive);
        if (hit)
            return true;
    }
    return false;
}

bool GPUAcceleratorDetector::matchAti(const ZoVideoController &controller)
{
    const QStringList texts{controller.Name.trimmed(), controller.Description.trimmed(), controller.Caption.trimmed(),
                            controller.VideoProcessor.trimmed()};
    // The tables are consulted only when one of the four texts begins with ATI or AMD.
    if (std::none_of(texts.begin(), texts.end(), beginsWithAtiOrAmd))
        return false;
    for (const QString &entry : atiCardTable()) {
        for (const QString &text : texts) {
            // Unlike the NVIDIA test, this match is case sensitive, and the entries that end in a
            // space need some character after the number.
            if (text.contains(entry, Qt::CaseSensitive))
                return true;
        }
    }
    // The generation rule looks only at the controller's Name.
    return radeonHdFromGeneration4000(texts.first());
}

GPUAcceleratorDetector::GPUAcceleratorDetector(QObject *parent, const QString &rootDir)
    : QThread(parent)
    , m_rootDir(rootDir)
{
}

GPUAcceleratorDetector::~GPUAcceleratorDetector()
{
    // The same flag is handed to the trial encode, so raising it before waiting gives that run its
    // stop signal.
    m_cancel = true;
    wait();
}

int GPUAcceleratorDetector::askCardProbe() const
{
    // The probe library is looked for beside the application.
    QLibrary library(ZoPlatform::appDir() + QStringLiteral("/libcardprobe.so"));
    if (!library.load()) {
        ZO_LOG_POS("GPUAcceleratorDetector::run");
        writeLog("load cardprobe failed: %s", library.errorString().toUtf8().constData());
        return 0;
    }
    // The library stays loaded: the probe object belongs to it.
    const auto getGpuUtility = reinterpret_cast<GetGpuUtilityFn>(library.resolve("GetGpuUtility"));
    if (!getGpuUtility) {
        ZO_LOG_POS("GPUAcceleratorDetector::run");
        writeLog("cardprobe has no GetGpuUtility");
        return 0;
    }
    const auto *probe = static_cast<const CardProbeObject *>(getGpuUtility(0));
    if (!probe || !probe->table || !probe->table->test)
        return 0;
    // The probe's answer is passed on as is: run maps 1 to a CUDA card, 2 to an AMD card, and
    // anything else, including the 0 returned on any failure here, to unknown.
    return probe->table->test(const_cast<CardProbeObject *>(probe));
}

bool GPUAcceleratorDetector::atiCodecReady() const
{
    // Without an AMD render node there is nothing to encode on, so the card counts as not ready.
    const QString node = ZoGpuInfo::amdRenderNode(m_rootDir);
    if (node.isEmpty())
        return false;
    // This encodes a 0.2-second test pattern through the render node with h264_vaapi and throws
    // the output away; only success matters.
    const QStringList argv{ffmpegProgram(),
                           QStringLiteral("-hide_banner"),
                           QStringLiteral("-nostdin"),
                           QStringLiteral("-loglevel"),
                           QStringLiteral("error"),
                           QStringLiteral("-vaapi_device"),
                           node,
                           QStringLiteral("-f"),
                           QStringLiteral("lavfi"),
                           QStringLiteral("-i"),
                           QStringLiteral("testsrc=size=256x144:duration=0.2"),
                           QStringLiteral("-vf"),
                           QStringLiteral("format=nv12,hwupload"),
                           QStringLiteral("-c:v"),
                           QStringLiteral("h264_vaapi"),
                           QStringLiteral("-f"),
                           QStringLiteral("null"),
                           QStringLiteral("-")};
    const ZoPlatform::CaptureResult result = ZoPlatform::runCapture(argv, kTrialEncodeMs, {}, &m_cancel);
    if (!result.succeeded()) {
        ZO_LOG_POS("GPUAcceleratorDetector::run");
        writeLog("h264_vaapi trial encode on %s failed: %s", node.toUtf8().constData(),
                 result.standardErrorTail.trimmed().constData());
        return false;
    }
    return true;
}

void GPUAcceleratorDetector::run()
{
    // 2 means no kind is known yet. err stays 0 unless a card found through the tables cannot be
    // used.
    int gpustate = 2;
    int err = 0;

    switch (askCardProbe()) {
    case 1:
        gpustate = 0;
        break;
    case 2:
        gpustate = 1;
        break;
    default:
        break;
    }

    ZoGpuInfo *info = ZoGpuInfo::instance(m_rootDir);
    if (info->queryVideoController()) {
        const ZoVideoController controller = info->videoController();
        // The tables only speak when the probe gave no answer.
        if (gpustate == 2 && matchNvidia(controller.VideoProcessor)) {
            // A CUDA card the probe could not confirm.
            gpustate = 0;
            err = 1;
        } else if (gpustate == 2 && matchAti(controller)) {
            gpustate = 1;
            // An AMD card found through the tables counts as usable only if the trial encode
            // succeeds.
            err = atiCodecReady() ? 0 : 1;
        }
        // A list of one card.
        ZoPref::setValue(kCardList, QStringList{controller.Name}.join(QLatin1Char('#')));
    } else {
        ZO_LOG_POS("GPUAcceleratorDetector::run");
        writeLog("no graphics card list under %s", m_rootDir.toUtf8().constData());
    }

    // The kind and error flag are stored before the signal is sent, so a receiver that reads
    // preferences sees the new result.
    ZoPref::setValue(kAcceleratorType, gpustate);
    ZoPref::setValue(kReturnInfoType, err);
    writeLog("GPU detection: gpustate %d err %d", gpustate, err);
    emit detectGPUACceleratorFinished(gpustate, err);
}

ZoGPuAcceleratorMgr::ZoGPuAcceleratorMgr(QObject *parent)
    : QObject(parent)
{
}

ZoGPuAcceleratorMgr::~ZoGPuAcceleratorMgr()
{
    // Earlier detectors are children too and go with the manager.
    delete m_detector;
}

ZoGPuAcceleratorMgr *ZoGPuAcceleratorMgr::instance()
{
    // A function-local static is created on first use, and that creation is thread safe in C++11
    // and later.
    static ZoGPuAcceleratorMgr manager;
    return &manager;
}

bool ZoGPuAcceleratorMgr::cardUsable()
{
    // Before a detection has answered there is no card to speak of.
    const int kind = ZoPref::value(kAcceleratorType, 2).toInt();
    // The defaults make a missing detection read as kind 2, so the answer is false until a
    // detection has stored a result.
    return ZoPref::value(kReturnInfoType, 0).toInt() == 0 && (kind == 0 || kind == 1);
}

bool ZoGPuAcceleratorMgr::useGpuAccelector()
{
    return ZoPref::value(kUseGpuAccelector, false).toBool() && cardUsable();
}

void ZoGPuAcceleratorMgr::testGpuAccelerator()
{
    // When need_support_cuda is false, no detection runs and the stored values stay as they were.
    if (!ZoPref::value(kNeedSupportCuda, true).toBool())
        return;
    // Each call makes a new detector; the pointer keeps only the latest, while earlier ones stay
    // alive as children of the manager.
    m_detector = new GPUAcceleratorDetector(this);
    connect(m_detector, &GPUAcceleratorDetector::detectGPUACceleratorFinished, this,
            &ZoGPuAcceleratorMgr::detectGPUACceleratorFinished);
    m_detector->start();
}

void ZoGPuAcceleratorMgr::slotUseGpuAccelector(bool bUse)
{
    // The user's choice is stored on its own; useGpuAccelector still requires a usable card.
    ZoPref::setValue(kUseGpuAccelector, bUse);
}
