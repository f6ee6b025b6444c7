// The merge puts the mixed sound under the intermediate video. When the line
// asks for the codec the intermediate already has and nothing else about the
// video changes, the video packets are copied as they are; otherwise the
// video is encoded as asked.
#include "engineparsers.h"
#include "toolfixtures.h"
#include "toolprocess.h"
#include "zotestenv.h"

#include <QDir>
#include <QMap>
#include <QtTest>

using namespace EngineParsers;

class TestMergeCopy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void merge_data();
    void merge();

private:
    QString runPictureVideo(const QString &profileOptions, const QString &name);

    // Created in initTestCase; work(), output() and the intermediates all live under its root.
    QScopedPointer<ToolFixtures> m_fx;
    // Codec name to the path of the intermediate made by runPictureVideo; an empty path marks a
    // run that failed.
    QMap<QString, QString> m_intermediates;
    QString m_wav;
};

// The mpeg4 profile's pictures-to-video options; the first merge row uses them unchanged, so the
// merge asks for exactly what the intermediate already has.
static const char kMp4v[] = "-ab 128k -ac 2 -acodec aac -ar 44100 -b 1800k -f mp4 -movflags +faststart "
                            "-pix_fmt yuv420p -r 25 -vcodec mpeg4";
static const char kH264[] = "-vcodec h264 -level 41 -ab 128k -ac 2 -acodec aac -ar 44100 -b 4000k -f mp4 "
                            "-movflags +faststart -pix_fmt yuv420p -profile:v high -r 25";

// -an makes a video-only file; the output path is returned only when tranzo exits with 0, so
// initTestCase can check for an empty string.
QString TestMergeCopy::runPictureVideo(const QString &profileOptions, const QString &name)
{
    const QString w = m_fx->work();
    const QString out = w + name;
    const QString line = commandLine(ToolProcess::program(QStringLiteral("tranzo")),
                                     {QStringLiteral("-@ -zoom 0 -i"), quotePath(w + QStringLiteral("1.bzp")),
                                      QStringLiteral("-threads 2 -s 320x240"), profileOptions,
                                      QStringLiteral("-an -y"), quotePath(out)});
    const ToolProcess::Run run = ToolProcess::runLine(line);
    return run.exitCode == 0 ? out : QString();
}

void TestMergeCopy::initTestCase()
{
    m_fx.reset(new ToolFixtures(QDir::tempPath()));
    const QString w = m_fx->work();
    // Three 320x240 frames shown for 1 + 1 + 1.25 s, so the video lasts 3.25 s, as long as the
    // sine merge() checks against.
    const QStringList frames = ToolFixtures::writePictures(w + QStringLiteral("frames"), 3, QSize(320, 240), "PNG");
    QVERIFY(!frames.isEmpty());
    QVERIFY(ToolFixtures::writeSegment(w + QStringLiteral("1.bzp"), frames, {1.0, 1.0, 1.25}));
    m_wav = w + QStringLiteral("mix.wav");
    QVERIFY(ToolFixtures::makeSine(m_wav, 3.25, 440));

    // The intermediates come from the pictures-to-video line of their profile.
    m_intermediates.insert(QStringLiteral("mpeg4"), runPictureVideo(QLatin1String(kMp4v), QStringLiteral("mp4v.mp4")));
    m_intermediates.insert(QStringLiteral("h264"), runPictureVideo(QLatin1String(kH264), QStringLiteral("h264.mp4")));
    // A failed verify here fails initTestCase, and no merge row runs.
    for (const QString &file : m_intermediates)
        QVERIFY(!file.isEmpty());
}

void TestMergeCopy::merge_data()
{
    QTest::addColumn<QString>("intermediate");
    QTest::addColumn<QString>("profile");      // the merge line's options between "-vcodec copy" and "-ab 256K"
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QString>("codec");
    QTest::addColumn<double>("fps");
    QTest::addColumn<QString>("decision");     // tranzo's line about it on stderr; empty: none

    const QString mp4v = QLatin1String(kMp4v);
    // kH264 without its leading "-vcodec h264 -level 41": the only video codec on this merge line
    // is the copy, and tranzo is expected to print no merge line at all.
    const QString h264Merge = QStringLiteral("-ab 128k -ac 2 -acodec aac -ar 44100 -b 4000k -f mp4 -movflags +faststart "
                                             "-pix_fmt yuv420p -profile:v high -r 25");

    QTest::newRow("same profile keeps the copy")
        << "mpeg4" << mp4v << true << "mpeg4" << 25.0 << "tranzo: merge keeps the video stream (mpeg4)";
    QTest::newRow("copy alone")
        << "h264" << h264Merge << true << "h264" << 25.0 << "";
    // The intermediate runs at 25 fps and 30 is asked, so the video must be encoded and probe must
    // report 30.
    QTest::newRow("another frame rate")
        << "mpeg4" << mp4v + QStringLiteral(" -r 30") << false << "mpeg4" << 30.0
        << "tranzo: merge encodes the video: the frame rate is 25, 30 is asked";
    // 8k is far below the 1800k the intermediate was made with, so the expected reason is the
    // video's bit rate.
    QTest::newRow("bit rate far below the video's")
        << "mpeg4" << QString(mp4v).replace(QStringLiteral("-b 1800k"), QStringLiteral("-b 8k")) << false << "mpeg4"
        << 25.0 << "tranzo: merge encodes the video: the video's bit rate";
    QTest::newRow("mpeg4 over an h264 video")
        << "h264" << mp4v << false << "mpeg4" << 25.0 << "tranzo: merge encodes the video: the video is h264, mpeg4 is asked";
    QTest::newRow("an aspect asks for a change")
        << "mpeg4" << mp4v + QStringLiteral(" -aspect 1.7778") << false << "mpeg4" << 25.0
        << "tranzo: merge encodes the video: a size, crop, pad, aspect or overlay is asked";
    QTest::newRow("another pixel format")
        << "mpeg4" << QString(mp4v).replace(QStringLiteral("yuv420p"), QStringLiteral("yuv422p")) << false << "mpeg4"
        << 25.0 << "tranzo: merge encodes the video: the pixel format is yuv420p, yuv422p is asked";
}

void TestMergeCopy::merge()
{
    QFETCH(QString, intermediate);
    QFETCH(QString, profile);
    QFETCH(bool, copied);
    QFETCH(QString, codec);
    QFETCH(double, fps);
    QFETCH(QString, decision);

    const QString video = m_intermediates.value(intermediate);
    const QString out = m_fx->output() + QStringLiteral("/talk.mp4");
    // Removed first so that an output left by an earlier row cannot pass the hash and probe checks
    // below.
    QFile::remove(out);
    const QString line = commandLine(ToolProcess::program(QStringLiteral("tranzo")),
                                     {QStringLiteral("-@"), QStringLiteral("-i"), quotePath(video), QStringLiteral("-i"),
                                      quotePath(m_wav), QStringLiteral("-vcodec"), QStringLiteral("copy"), profile,
                                      QStringLiteral("-ab"), QStringLiteral("256K"), QStringLiteral("-y"), quotePath(out)});
    const ToolProcess::Run run = ToolProcess::runLine(line);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // An empty decision demands that no "tranzo: merge" line appears; the other rows need their
    // exact line on stderr.
    if (decision.isEmpty())
        QVERIFY2(!run.err.contains("tranzo: merge"), run.err.constData());
    else
        QVERIFY2(run.err.contains(decision.toUtf8()), run.err.constData());

    const QByteArray before = ToolProcess::videoStreamHash(video);
    const QByteArray after = ToolProcess::videoStreamHash(out);
    QVERIFY(!before.isEmpty() && !after.isEmpty());
    // Equal packet hashes mean the packets were copied; a re-encode, even to the same codec,
    // changes them.
    QCOMPARE(after == before, copied);

    const ToolProcess::Media m = ToolProcess::probe(out);
    const ToolProcess::Stream *v = m.first(QStringLiteral("video"));
    const ToolProcess::Stream *a = m.first(QStringLiteral("audio"));
    QVERIFY(v && a);
    QCOMPARE(v->codec, codec);
    QVERIFY2(qAbs(v->frameRate - fps) < 0.01, qPrintable(QString::number(v->frameRate)));
    QCOMPARE(a->codec, QStringLiteral("aac"));
    // The output may differ from the 3.25 s of the mix by at most one frame at the expected rate
    // plus 1 ms: 0.041 s at 25 fps, about 0.034 s at 30.
    QVERIFY(qAbs(m.duration - 3.25) <= 1.0 / fps + 1e-3);
}

ZO_TEST_MAIN_CORE_BIN(TestMergeCopy)
#include "tst_mergecopy.moc"
