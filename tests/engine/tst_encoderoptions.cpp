/*
 * Data-driven Qt tests for the encoder helpers. They cover fitting a picture into an output frame,
 * the crop and pad arguments built from that fit, and the option lists the converter builds from a
 * profile's values. They also cover the GPU codec choice read from stored preferences, the CPU
 * scaling flags, and parsing of the encoder's text output for duration, progress and picture
 * number. Each check pairs a _data method that fills a table with a method that fetches one row,
 * calls the helper and compares the result. gpuCodec writes shared preferences before building and
 * resets two of them after, because those values outlast the row.
 */
#include "zotestenv.h"
#include "encoderoptions.h"
#include "outputparsers.h"
#include "zopptconveter.h"
#include "zopref.h"

class TestEncoderOptions : public QObject
{
    Q_OBJECT
private slots:
    void frameFit_data();
    void frameFit();
    void cropPad_data();
    void cropPad();
    void profileOptions_data();
    void profileOptions();
    void gpuCodec_data();
    void gpuCodec();
    void cpuScale();
    void inputDuration_data();
    void inputDuration();
    void encodeTimeAndPictureNumber();
};

using Fit = QList<int>;   // crops l r t b, pads l r t b, width, height

// In the pad row, a 1024x768 picture fitted into 1280x720 keeps height 720 and gets width 720*4/3
// = 960, so (1280-960)/2 = 160 is padded on each side. Crops are counted in picture pixels. At
// zoom 2, 720*1024/1280 = 576 picture rows stay visible, so (768-576)/2 = 96 is cut top and
// bottom. Zoom 1 sits halfway: crops of 48, pads of 80 and width 960+160 = 1120.
void TestEncoderOptions::frameFit_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<Fit>("fit");
    QTest::addColumn<double>("aspect");
    // With no ratio given, the expected aspect is the frame's own, 1280/720.
    const double wide = 1280.0 / 720.0;
    QTest::newRow("4:3 into 16:9, pad") << 0 << QSize(1280, 720) << QSize(1024, 768) << 0.0
                                        << Fit{0, 0, 0, 0, 160, 160, 0, 0, 960, 720} << wide;
    QTest::newRow("4:3 into 16:9, half") << 1 << QSize(1280, 720) << QSize(1024, 768) << 0.0
                                         << Fit{0, 0, 48, 48, 80, 80, 0, 0, 1120, 720} << wide;
    QTest::newRow("4:3 into 16:9, crop") << 2 << QSize(1280, 720) << QSize(1024, 768) << 0.0
                                         << Fit{0, 0, 96, 96, 0, 0, 0, 0, 1280, 720} << wide;
    QTest::newRow("16:9 into 4:3, pad") << 0 << QSize(640, 480) << QSize(1280, 720) << 0.0
                                        << Fit{0, 0, 0, 0, 0, 0, 60, 60, 640, 360} << 640.0 / 480.0;
    QTest::newRow("own ratio") << 3 << QSize(1280, 720) << QSize(1024, 768) << 0.0
                               << Fit{0, 0, 0, 0, 0, 0, 0, 0, 1280, 720} << 1024.0 / 768.0;
    // A 0x0 frame takes the picture's size, with odd sides raised to even: 1023x767 becomes
    // 1024x768.
    QTest::newRow("no frame takes the picture, evened") << 0 << QSize(0, 0) << QSize(1023, 767) << 0.0
                                                       << Fit{0, 0, 0, 0, 0, 0, 0, 0, 1024, 768} << 1024.0 / 768.0;
    // A nonzero ratio argument replaces the frame's aspect in the result, and the pads follow from
    // it.
    QTest::newRow("given ratio wins") << 0 << QSize(720, 576) << QSize(1024, 768) << 16.0 / 9.0
                                      << Fit{0, 0, 0, 0, 128, 128, 0, 0, 464, 576} << 16.0 / 9.0;
    QTest::newRow("no picture size") << 0 << QSize(1280, 720) << QSize(0, 0) << 0.0
                                     << Fit{0, 0, 0, 0, 0, 0, 0, 0, 1280, 720} << wide;
    // With neither size known, every field and the aspect come out zero rather than failing.
    QTest::newRow("nothing known") << 2 << QSize(0, 0) << QSize(0, 0) << 0.0
                                   << Fit{0, 0, 0, 0, 0, 0, 0, 0, 0, 0} << 0.0;
}

void TestEncoderOptions::frameFit()
{
    QFETCH(int, zoom);
    QFETCH(QSize, frame);
    QFETCH(QSize, picture);
    QFETCH(double, ratio);
    QFETCH(Fit, fit);
    QFETCH(double, aspect);
    const FrameFit f = computeFrameFit(zoom, frame.width(), frame.height(), picture.width(), picture.height(),
                                       QString(), ratio);
    QCOMPARE((Fit{f.cropLeft, f.cropRight, f.cropTop, f.cropBottom, f.padLeft, f.padRight, f.padTop, f.padBottom,
                  f.width, f.height}),
             fit);
    // The aspect is a computed double, so it is compared within a tolerance instead of exactly.
    QVERIFY(qAbs(f.aspect - aspect) < 1e-9);
}

// Every row uses the frame and picture of the first frameFit rows. Zero crops and pads produce no
// arguments, and crops come before -s. Any spelling of "Auto" leaves -aspect out, while empty text
// writes the frame ratio to four decimals, 1280/720 giving 1.7778.
void TestEncoderOptions::cropPad_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QString>("aspectText");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("Auto hides aspect") << 0 << "Auto"
                                       << QStringList{"-s", "960x720", "-padleft", "160", "-padright", "160"};
    QTest::newRow("auto any case") << 0 << "auto"
                                   << QStringList{"-s", "960x720", "-padleft", "160", "-padright", "160"};
    QTest::newRow("empty writes aspect") << 0 << ""
                                         << QStringList{"-s", "960x720", "-aspect", "1.7778", "-padleft", "160",
                                                        "-padright", "160"};
    QTest::newRow("crops first") << 2 << "Auto" << QStringList{"-croptop", "96", "-cropbottom", "96", "-s", "1280x720"};
}

void TestEncoderOptions::cropPad()
{
    QFETCH(int, zoom);
    QFETCH(QString, aspectText);
    QFETCH(QStringList, options);
    QCOMPARE(cropPadOptions(zoom, 1280, 720, 1024, 768, aspectText, 0), options);
}

// QVariantMap iterates by sorted key, so output follows key order. Entries valued "auto" or
// "Default" are dropped, as are keys such as zoom, _r and t. Mode 2 adds the video codec for
// "/h264" and avi but leaves out format psp. Mode 1 drops the h264 codec and gives avi an mp3
// audio codec.
void TestEncoderOptions::profileOptions_data()
{
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("key order, ignored entries")
        << QVariantMap{{"ab", "128k"}, {"acodec", "auto"}, {"vcodec", "h264"}, {"zoom", "1"}, {"_r", "25"}}
        << 2 << QStringList{"-ab", "128k", "-vcodec", "h264"};
    QTest::newRow("bools") << QVariantMap{{"an", true}, {"sameq", false}} << 2 << QStringList{"-an"};
    QTest::newRow("quality and slashes")
        << QVariantMap{{"b/", "4000k"}, {"b", "x"}, {"/name", "MP4"}, {"a,b", "1"}, {"t", "Full"}, {"r", "25"}}
        << 2 << QStringList{"-b", "4000k", "-r", "25"};
    QTest::newRow("h264 video") << QVariantMap{{"/h264", "41"}, {"f", "mp4"}} << 2
                                << QStringList{"-vcodec", "h264", "-level", "41", "-f", "mp4"};
    QTest::newRow("h264 not in merge") << QVariantMap{{"/h264", "41"}, {"f", "mp4"}} << 1 << QStringList{"-f", "mp4"};
    QTest::newRow("avi video") << QVariantMap{{"/ext_name", "avi"}} << 2 << QStringList{"-vcodec", "msmpeg4v2"};
    QTest::newRow("avi merge") << QVariantMap{{"/ext_name", "avi"}} << 1 << QStringList{"-acodec", "mp3"};
    QTest::newRow("psp video skips format") << QVariantMap{{"f", "psp"}, {"r", "30"}} << 2 << QStringList{"-r", "30"};
    QTest::newRow("psp merge without mix") << QVariantMap{{"f", "psp"}} << 1 << QStringList{"-f", "psp"};
    QTest::newRow("default value") << QVariantMap{{"ar", "Default"}, {"ac", "ignore_me"}} << 1 << QStringList{};
}

void TestEncoderOptions::profileOptions()
{
    QFETCH(QVariantMap, values);
    QFETCH(int, mode);
    QFETCH(QStringList, options);
    ZomProfileData profile;
    profile.values = values;
    // The converter is built over the same profile that profileOptions then reads.
    ZoPPTConveter converter(&profile, QStringLiteral("/w/"), 0, 0);
    QStringList out;
    converter.profileOptions(out, &profile, mode);
    QCOMPARE(out, options);
    // No accelerator preference is set here, so the static GPU flag is expected to stay off after
    // building.
    QVERIFY(!ZoPPTConveter::isGpuEncoding());
}

void TestEncoderOptions::gpuCodec_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("onCard");
    QTest::newRow("cuda") << 0 << "28" << 0 << QStringList{"-vcodec", "cuh264", "-level", "31", "-r", "28"} << true;
    QTest::newRow("ati 28") << 1 << "28" << 0 << QStringList{"-vcodec", "atih264", "-level", "31", "-r", "29.97"}
                            << true;
    QTest::newRow("ati 27") << 1 << "27" << 0 << QStringList{"-vcodec", "atih264", "-level", "31", "-r", "25"} << true;
    QTest::newRow("ati 19.5") << 1 << "19.5" << 0 << QStringList{"-vcodec", "atih264", "-level", "31", "-r", "15"}
                              << true;
    QTest::newRow("ati 29.98") << 1 << "29.98" << 0
                               << QStringList{"-vcodec", "atih264", "-level", "31", "-r", "29.97"} << true;
    // The stored wish alone never makes the light say the card encodes.
    QTest::newRow("no card") << 2 << "28" << 0 << QStringList{"-vcodec", "h264", "-level", "31", "-r", "28"} << false;
    QTest::newRow("cuda driver missing") << 0 << "28" << 1 << QStringList{"-vcodec", "h264", "-level", "31", "-r", "28"}
                                         << false;
}

void TestEncoderOptions::gpuCodec()
{
    QFETCH(int, type);
    QFETCH(QString, rate);
    QFETCH(int, result);
    QFETCH(QStringList, options);
    QFETCH(bool, onCard);
    // The preferences must be written before the converter builds options, since it reads them
    // then.
    ZoPref::setValue(QStringLiteral("useGpuAcceleratorType"), type);
    ZoPref::setValue(QStringLiteral("useGpuReturnInfoType"), result);
    ZoPref::setValue(QStringLiteral("usegpuaccelector"), true);
    ZomProfileData profile;
    profile.values = {{"/h264", "31"}, {"r", rate}};
    ZoPPTConveter converter(&profile, QStringLiteral("/w/"), 0, 0);
    QStringList out;
    converter.profileOptions(out, &profile, 2);
    QCOMPARE(out, options);
    QCOMPARE(ZoPPTConveter::isGpuEncoding(), onCard);
    // The converter's item_h264 property is expected to agree with the static flag.
    QCOMPARE(converter.property("item_h264").toBool(), onCard);
    // The accelerator and result type are reset so later rows and tests do not start with the card
    // switched on.
    ZoPref::setValue(QStringLiteral("usegpuaccelector"), false);
    ZoPref::setValue(QStringLiteral("useGpuReturnInfoType"), 0);
}

// On x86_64 the exact MMX flags are required. Elsewhere only the shape is checked: no flags, or a
// list starting with -sws_flags.
void TestEncoderOptions::cpuScale()
{
    const QStringList flags = cpuScaleOptions();
#if defined(__x86_64__)
    QCOMPARE(flags, (QStringList{"-sws_flags", "+mmx+mmx2"}));
#else
    QVERIFY(flags.isEmpty() || flags.first() == QLatin1String("-sws_flags"));
#endif
}

void TestEncoderOptions::inputDuration_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("seconds");
    QTest::newRow("tenths") << QByteArray("Input #0, concat, from 'x':\n  Duration: 00:01:23.5, start: 0") << true << 83.5;
    QTest::newRow("hundredths") << QByteArray("Input #0\n  Duration: 00:00:10.50, start") << true << 10.5;
    QTest::newRow("hours") << QByteArray("Input #0 Duration: 01:02:03.4, bitrate") << true << 3723.4;
    QTest::newRow("no fraction") << QByteArray("Input #0 Duration: 00:00:10, start") << false << 0.0;
    QTest::newRow("no Input") << QByteArray("Duration: 00:00:10.50, start") << false << 0.0;
    QTest::newRow("N/A") << QByteArray("Input #0 Duration: N/A, start") << false << 0.0;
}

void TestEncoderOptions::inputDuration()
{
    QFETCH(QByteArray, chunk);
    QFETCH(bool, ok);
    QFETCH(double, seconds);
    double got = 0;
    QCOMPARE(parseInputDuration(chunk, &got), ok);
    if (ok)
        QVERIFY(qAbs(got - seconds) < 1e-9);
}

// Progress is time= over the total duration, 41.75/83.5 = 0.5. A zero total or a missing time=
// gives 0. The picture number comes from the image file's name under either slash style, and is 0
// when no name is found.
void TestEncoderOptions::encodeTimeAndPictureNumber()
{
    QVERIFY(qAbs(parseEncodeTime("frame= 10 time=41.75 bitrate= 900kbits/s", 83.5) - 0.5) < 1e-6);
    QCOMPARE(parseEncodeTime("time=41.75 bitrate=1", 0), 0.0);
    QCOMPARE(parseEncodeTime("frame= 10", 83.5), 0.0);
    QCOMPARE(parsePictureNumber("Input #7, image2, from '/w/image/7.bmp':\n  Duration: 00:00:00.04"), 7);
    QCOMPARE(parsePictureNumber("C:\\w\\image\\10.bmp Duration:"), 10);
    QCOMPARE(parsePictureNumber("no picture here"), 0);
}

ZO_TEST_MAIN_CORE(TestEncoderOptions)
#include "tst_encoderoptions.moc"
