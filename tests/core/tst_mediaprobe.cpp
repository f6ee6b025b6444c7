/*
 * Checks that Vorpaneunits::GetMediaDuration returns a file's audio length in milliseconds. The
 * media is built during the test: a WAV written by writeWav, and MP4 files made by an external
 * ffmpeg through the fixture helper. A file with no audio stream, a missing path and bytes that
 * are no media must all give 0.
 */
#include "zotestenv.h"
#include "zomediafixtures.h"
#include "vorpaneunits.h"

#include <QDataStream>
#include <QFile>
#include <QProcess>


using namespace ZoMediaFixtures;

class TestMediaProbe : public QObject
{
    Q_OBJECT
private slots:
    void durations();
};

void TestMediaProbe::durations()
{
    QTemporaryDir dir;
    // The name mixes an apostrophe, double quotes and a non-ASCII letter, so the path must reach
    // the probe unchanged, with no quoting or encoding trouble.
    const QString wav = dir.filePath(QString::fromUtf8("Ann's \"voice\" ä.wav"));
    writeWav(wav, 2.5);
    // 2.5 seconds of samples must come back as exactly 2500 ms.
    QCOMPARE(Vorpaneunits::GetMediaDuration(wav), qint64(2500));

    // A video stream first, the audio second.
    const QString mp4 = dir.filePath(QStringLiteral("clip.mp4"));
    // The first input is 1.5 s of test video and the second 1.5 s of sine audio. -shortest ends
    // the output at the shorter of the two streams.
    QVERIFY(ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("testsrc=size=160x120:rate=25:duration=1.5"), QStringLiteral("-f"),
                    QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=1.5"),
                    QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                    QStringLiteral("-shortest"), mp4}));
    const qint64 mp4Ms = Vorpaneunits::GetMediaDuration(mp4);
    // AAC encoding can pad or trim the audio slightly, so 60 ms either way is allowed. On failure
    // the message shows the measured value.
    QVERIFY2(qAbs(mp4Ms - 1500) <= 60, qPrintable(QString::number(mp4Ms)));

    // No audio at all, a missing file and a file that is no media: 0.
    const QString silent = dir.filePath(QStringLiteral("silent.mp4"));
    QVERIFY(ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("testsrc=size=160x120:rate=25:duration=1"), QStringLiteral("-c:v"),
                    QStringLiteral("mpeg4"), silent}));
    // Only a video stream is encoded here, so there is no audio length to report.
    QCOMPARE(Vorpaneunits::GetMediaDuration(silent), qint64(0));
    QCOMPARE(Vorpaneunits::GetMediaDuration(dir.filePath(QStringLiteral("missing.wav"))), qint64(0));
    const QString junk = dir.filePath(QStringLiteral("junk.mp3"));
    QFile j(junk);
    // A .mp3 name with plain text inside: the extension alone must not make it count as media.
    j.open(QIODevice::WriteOnly);
    j.write("not a media file");
    j.close();
    QCOMPARE(Vorpaneunits::GetMediaDuration(junk), qint64(0));
}

ZO_TEST_MAIN_CORE_BIN(TestMediaProbe)
#include "tst_mediaprobe.moc"
