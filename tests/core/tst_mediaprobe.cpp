#include "zotestenv.h"
#include "vorpaneunits.h"

#include <QDataStream>
#include <QFile>
#include <QProcess>

namespace {

// A 16-bit PCM WAV of the given length, written by hand.
void writeWav(const QString &path, double seconds, int rate = 8000, int channels = 1)
{
    const quint32 frames = quint32(seconds * rate);
    const quint32 dataBytes = frames * quint32(channels) * 2;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QDataStream s(&f);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    s << quint32(36 + dataBytes);
    s.writeRawData("WAVEfmt ", 8);
    s << quint32(16) << quint16(1) << quint16(channels) << quint32(rate) << quint32(rate * channels * 2)
      << quint16(channels * 2) << quint16(16);
    s.writeRawData("data", 4);
    s << dataBytes;
    f.write(QByteArray(int(dataBytes), '\0'));
}

bool ffmpeg(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                                  QStringLiteral("error"), QStringLiteral("-y")} + args);
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

} // namespace

class TestMediaProbe : public QObject
{
    Q_OBJECT
private slots:
    void durations();
};

void TestMediaProbe::durations()
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QString::fromUtf8("Ann's \"voice\" ä.wav"));
    writeWav(wav, 2.5);
    QCOMPARE(Vorpaneunits::GetMediaDuration(wav), qint64(2500));

    // A video stream first, the audio second.
    const QString mp4 = dir.filePath(QStringLiteral("clip.mp4"));
    QVERIFY(ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("testsrc=size=160x120:rate=25:duration=1.5"), QStringLiteral("-f"),
                    QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=1.5"),
                    QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                    QStringLiteral("-shortest"), mp4}));
    const qint64 mp4Ms = Vorpaneunits::GetMediaDuration(mp4);
    QVERIFY2(qAbs(mp4Ms - 1500) <= 60, qPrintable(QString::number(mp4Ms)));

    // No audio at all, a missing file and a file that is no media: 0.
    const QString silent = dir.filePath(QStringLiteral("silent.mp4"));
    QVERIFY(ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("testsrc=size=160x120:rate=25:duration=1"), QStringLiteral("-c:v"),
                    QStringLiteral("mpeg4"), silent}));
    QCOMPARE(Vorpaneunits::GetMediaDuration(silent), qint64(0));
    QCOMPARE(Vorpaneunits::GetMediaDuration(dir.filePath(QStringLiteral("missing.wav"))), qint64(0));
    const QString junk = dir.filePath(QStringLiteral("junk.mp3"));
    QFile j(junk);
    j.open(QIODevice::WriteOnly);
    j.write("not a media file");
    j.close();
    QCOMPARE(Vorpaneunits::GetMediaDuration(junk), qint64(0));
}

ZO_TEST_MAIN_CORE_BIN(TestMediaProbe)
#include "tst_mediaprobe.moc"
