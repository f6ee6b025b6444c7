// The mix is encoded for the merge as soon as it is mixed: sonmerge leaves the
// sound already encoded beside the WAV, and the merge copies it when it is
// exactly what the merge line asks of that WAV as it is now.
#include "engineparsers.h"
#include "toolfixtures.h"
#include "toolprocess.h"
#include "zotestenv.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <algorithm>

using namespace EngineParsers;

namespace {

// The h264 profile that makes the picture video and serves every merge; the mismatch rows change
// one option in a copy of it.
const char kProfile[] = "-vcodec h264 -level 41 -ab 128k -ac 2 -acodec aac -ar 44100 -b 4000k -f mp4 "
                        "-movflags +faststart -pix_fmt yuv420p -profile:v high -r 25";
// What tranzo prints on stderr when it takes the companion instead of encoding the WAV.
const char kKept[] = "tranzo: merge keeps the mixed audio (aac)";
// Expected end of the companion's name: aac at 256000 bit/s, 2 channels, 44100 Hz, the same values
// the merge line asks with -acodec aac, -ab 256K, -ac 2 and -ar 44100.
const char kCompanionEnd[] = ".aac-256000-2-44100.m4a";

// Every file beside the WAV that belongs to it.
QStringList companions(const QString &wav)
{
    // Matches each file in the WAV's folder, hidden ones included, whose name starts with the
    // WAV's name and a dot, so leftover part files count as well; only names are returned, not
    // paths.
    const QFileInfo fi(wav);
    QStringList found;
    for (const QString &name : fi.absoluteDir().entryList(QDir::Files | QDir::Hidden)) {
        if (name.startsWith(fi.fileName() + QLatin1Char('.')))
            found << name;
    }
    return found;
}

} // namespace

// Checks that sonmerge leaves an encoded companion beside the mixed WAV, that tranzo copies it
// only when it matches the merge line and the WAV as it is now, and that a failed mix or encode
// leaves no companion behind.
class TestMixAhead : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void companionIsCopiedByTheMerge();
    void mismatchIsEncoded_data();
    void mismatchIsEncoded();
    void mixWithoutCompanion_data();
    void mixWithoutCompanion();
    void longMixSoundsLikeOneEncode();

private:
    // A 3.25 s mix of "mute" and the music into a 16-bit stereo WAV at 44100 Hz; tail is appended
    // to the options so a row can add or override one, and env lets a row replace the ffmpeg that
    // sonmerge runs.
    ToolProcess::Run mix(const QString &wav, const QString &tail = QString(),
                         const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) const;
    // Removes out first, then merges m_video with the video copied and the audio options of
    // profile, with -ab bitRate after them.
    ToolProcess::Run merge(const QString &wav, const QString &profile, const QString &bitRate,
                           const QString &out) const;

    QScopedPointer<ToolFixtures> m_fx;
    // The picture video made once in initTestCase, without sound; every merge copies its video.
    QString m_video;
    // A 2 s sine in a folder of its own, its name carrying an apostrophe.
    QString m_music;
};

ToolProcess::Run TestMixAhead::mix(const QString &wav, const QString &tail, const QProcessEnvironment &env) const
{
    return ToolProcess::runLine(commandLine(ToolProcess::program(QStringLiteral("sonmerge")),
                                            {QStringLiteral("-@ -ms 0 -t 3.25 -i \"mute\" -ms 0.5 -i"),
                                             quotePath(m_music),
                                             QStringLiteral("-ac \"2 (Stereo)\" -acodec pcm_s16le -ar 44100 "
                                                            "-threads 4 -vn -vol 256")
                                                 + tail,
                                             QStringLiteral("-y"), quotePath(wav)}),
                                env);
}

ToolProcess::Run TestMixAhead::merge(const QString &wav, const QString &profile, const QString &bitRate,
                                     const QString &out) const
{
    QFile::remove(out);
    return ToolProcess::runLine(commandLine(ToolProcess::program(QStringLiteral("tranzo")),
                                            {QStringLiteral("-@ -i"), quotePath(m_video), QStringLiteral("-i"),
                                             quotePath(wav), QStringLiteral("-vcodec copy"), profile,
                                             QStringLiteral("-ab"), bitRate, QStringLiteral("-y"), quotePath(out)}));
}

void TestMixAhead::initTestCase()
{
    m_fx.reset(new ToolFixtures(QDir::tempPath()));
    const QString w = m_fx->work();
    const QStringList frames = ToolFixtures::writePictures(w + QStringLiteral("frames"), 3, QSize(320, 240), "PNG");
    QVERIFY(!frames.isEmpty());
    QVERIFY(ToolFixtures::writeSegment(w + QStringLiteral("1.bzp"), frames, {1.0, 1.0, 1.25}));
    m_music = m_fx->music() + QStringLiteral("/tune 'a'.wav");
    QVERIFY(ToolFixtures::makeSine(m_music, 2.0, 440));
    m_video = w + QStringLiteral("pictures.mp4");
    // -an keeps the picture video silent, so the only sound in a merged file is the mix.
    const ToolProcess::Run run = ToolProcess::runLine(
        commandLine(ToolProcess::program(QStringLiteral("tranzo")),
                    {QStringLiteral("-@ -zoom 0 -i"), quotePath(w + QStringLiteral("1.bzp")),
                     QStringLiteral("-threads 2 -s 320x240"), QLatin1String(kProfile), QStringLiteral("-an -y"),
                     quotePath(m_video)}));
    QVERIFY2(run.exitCode == 0, run.err.constData());
}

void TestMixAhead::companionIsCopiedByTheMerge()
{
    // The apostrophes make the name go through the quoting on both the mix and the merge line.
    const QString wav = m_fx->work() + QStringLiteral("mix 'one'.wav");
    const ToolProcess::Run mixed = mix(wav);
    QVERIFY2(mixed.exitCode == 0, mixed.err.constData());
    const QStringList made = companions(wav);
    // Exactly one companion, and it must be the finished one, not a part file.
    QCOMPARE(made.size(), 1);
    QVERIFY2(made.first().endsWith(QLatin1String(kCompanionEnd)), qPrintable(made.first()));
    // The companion's name carries the WAV's size in bytes.
    QVERIFY(made.first().contains(QString::number(QFileInfo(wav).size())));

    // The same WAV without its companion: the merge encodes it.
    const QString alone = m_fx->root() + QStringLiteral("/alone.wav");
    QFile::remove(alone);
    QVERIFY(QFile::copy(wav, alone));
    QVERIFY(companions(alone).isEmpty());

    const QString copied = m_fx->output() + QStringLiteral("/copied.mp4");
    const QString encoded = m_fx->output() + QStringLiteral("/encoded.mp4");
    const ToolProcess::Run withCompanion = merge(wav, QLatin1String(kProfile), QStringLiteral("256K"), copied);
    QVERIFY2(withCompanion.exitCode == 0, withCompanion.err.constData());
    QVERIFY2(withCompanion.err.contains(kKept), withCompanion.err.constData());
    const ToolProcess::Run without = merge(alone, QLatin1String(kProfile), QStringLiteral("256K"), encoded);
    QVERIFY2(without.exitCode == 0, without.err.constData());
    // Neither stderr line about the mixed audio may appear when the merge encodes the WAV itself.
    QVERIFY2(!without.err.contains("mixed audio"), without.err.constData());

    // The same sound, encoded the same way, under the same copied video.
    const QByteArray pcm = ToolProcess::decodedAudioHash(encoded);
    QVERIFY(!pcm.isEmpty());
    QCOMPARE(ToolProcess::decodedAudioHash(copied), pcm);
    QCOMPARE(ToolProcess::videoStreamHash(copied), ToolProcess::videoStreamHash(encoded));
    const ToolProcess::Media a = ToolProcess::probe(copied);
    const ToolProcess::Media b = ToolProcess::probe(encoded);
    QVERIFY(a.ok && b.ok && a.first(QStringLiteral("audio")) && b.first(QStringLiteral("audio")));
    const ToolProcess::Stream &sa = *a.first(QStringLiteral("audio"));
    const ToolProcess::Stream &sb = *b.first(QStringLiteral("audio"));
    QCOMPARE(sa.codec, QStringLiteral("aac"));
    QCOMPARE(sa.channels, sb.channels);
    QCOMPARE(sa.sampleRate, sb.sampleRate);
    // Same number of audio frames and same durations, so copying the companion keeps the timing of
    // an encode made by the merge.
    QCOMPARE(sa.framesRead, sb.framesRead);
    QCOMPARE(sa.duration, sb.duration);
    QCOMPARE(a.duration, b.duration);
    QVERIFY(a.decodeErrors.isEmpty());
}

void TestMixAhead::mismatchIsEncoded_data()
{
    QTest::addColumn<bool>("wavChanged");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("bitRate");
    QTest::addColumn<QString>("codec");

    const QString profile = QLatin1String(kProfile);
    // The WAV is replaced after the mix, so the companion describes a sound that is no longer
    // there.
    QTest::newRow("WAV written again after") << true << profile << "256K" << "aac";
    QTest::newRow("another bit rate") << false << profile << "192k" << "aac";
    QTest::newRow("mp3 asked") << false << QString(profile).replace(QStringLiteral("-acodec aac"), QStringLiteral("-acodec mp3"))
                               << "256K" << "mp3";
    QTest::newRow("mono asked") << false << QString(profile).replace(QStringLiteral("-ac 2"), QStringLiteral("-ac 1"))
                                << "256K" << "aac";
    QTest::newRow("another rate asked")
        << false << QString(profile).replace(QStringLiteral("-ar 44100"), QStringLiteral("-ar 48000")) << "256K" << "aac";
    // "-t 2" cuts the merge to 2 s, while the companion holds the whole 3.25 s.
    QTest::newRow("cut short") << false << profile + QStringLiteral(" -t 2") << "256K" << "aac";
}

void TestMixAhead::mismatchIsEncoded()
{
    QFETCH(bool, wavChanged);
    QFETCH(QString, profile);
    QFETCH(QString, bitRate);
    QFETCH(QString, codec);

    const QString wav = m_fx->work() + QStringLiteral("mix.wav");
    const ToolProcess::Run mixed = mix(wav);
    QVERIFY2(mixed.exitCode == 0, mixed.err.constData());
    // Without a companion in place this row would pass without testing a mismatch.
    QCOMPARE(companions(wav).size(), 1);
    if (wavChanged) {
        // Another sound of the same size, written later.
        const QString other = m_fx->root() + QStringLiteral("/other.wav");
        // Same length and format as the mix, hence the same byte size, but another tone.
        QVERIFY(ToolFixtures::makeSine(other, 3.25, 880));
        // The wait and the explicit time below make the new file's modification time differ from
        // the one the WAV had when the companion was made.
        QTest::qWait(20);
        // Removed before copying so that the WAV is written as a new file.
        QFile::remove(wav);
        QVERIFY(QFile::copy(other, wav));
        QFile f(wav);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime));
    }

    const QString out = m_fx->output() + QStringLiteral("/mismatch.mp4");
    const ToolProcess::Run merged = merge(wav, profile, bitRate, out);
    QVERIFY2(merged.exitCode == 0, merged.err.constData());
    QVERIFY2(!merged.err.contains("mixed audio"), merged.err.constData());
    const ToolProcess::Media m = ToolProcess::probe(out);
    QVERIFY(m.ok && m.first(QStringLiteral("audio")));
    // The codec the merge line asks for: aac for most rows, mp3 for the row that changes -acodec.
    QCOMPARE(m.first(QStringLiteral("audio"))->codec, codec);
}

void TestMixAhead::mixWithoutCompanion_data()
{
    QTest::addColumn<QString>("tail");
    QTest::addColumn<bool>("failingEncoder");
    QTest::addColumn<bool>("wavMade");

    // A failed mix leaves the earlier WAV as it was.
    QTest::newRow("the mix fails") << QStringLiteral(" -threads x") << false << false;
    // The mix itself succeeds, but every aac encode of the sound fails through the wrapper below.
    QTest::newRow("the encoder fails, the WAV is still made") << QString() << true << true;
    // An mp3 mix leaves a WAV but no aac companion.
    QTest::newRow("an mp3 mix") << QStringLiteral(" -acodec mp3") << false << true;
}

void TestMixAhead::mixWithoutCompanion()
{
    QFETCH(QString, tail);
    QFETCH(bool, failingEncoder);
    QFETCH(bool, wavMade);

    // Each row starts from a fresh mix of this name that leaves one companion, then adds stale
    // pieces.
    const QString wav = m_fx->work() + QStringLiteral("failing.wav");
    // A companion of an earlier mix of this WAV must not outlive it, nor the
    // pieces of one whose mixer was killed before it could clean up.
    QVERIFY(mix(wav).exitCode == 0);
    QCOMPARE(companions(wav).size(), 1);
    // Kept to prove that a failed mix does not rewrite the WAV.
    const QDateTime earlier = QFileInfo(wav).lastModified();
    // Leftover pieces under names that start with the WAV's name; none of them may remain after
    // the run, whether the mix succeeds or fails.
    for (const char *piece : {".m4a.part", ".m4a.0.part", ".m4a.3.part", ".aac.part"})
        QVERIFY(ToolFixtures::writeText(wav + QLatin1String(piece), "stale"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (failingEncoder) {
        // An ffmpeg that has no AAC encoder to offer: every run encoding the sound fails.
        const QString script = m_fx->root() + QStringLiteral("/ffmpeg-without-aac");
        // The wrapper exits with 1 whenever its arguments contain "-c:a aac" and runs the real
        // ffmpeg with them otherwise, so the WAV itself can still be written.
        QVERIFY(ToolFixtures::writeText(script, "#!/bin/sh\ncase \"$*\" in *\"-c:a aac\"*) exit 1;; esac\n"
                                                "exec ffmpeg \"$@\"\n"));
        // Owner read, write and execute only, enough for sonmerge to run the script.
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        env.insert(QStringLiteral("VORPANE_FFMPEG"), script);
    }
    const ToolProcess::Run run = mix(wav, tail, env);
    // Only the "-threads x" row expects sonmerge to fail; the other two expect exit code 0.
    QCOMPARE(run.exitCode == 0, wavMade);
    QVERIFY(QFileInfo::exists(wav));
    if (!wavMade)
        QCOMPARE(QFileInfo(wav).lastModified(), earlier);
    // Every row ends with no companion at all: neither the earlier one nor any stale piece.
    QVERIFY2(companions(wav).isEmpty(), qPrintable(companions(wav).join(QLatin1Char(' '))));
    if (failingEncoder) {
        const ToolProcess::Media m = ToolProcess::probe(wav);
        QVERIFY(m.ok && m.first(QStringLiteral("audio")));
        // The WAV still holds the whole 3.25 s although its encode failed.
        QVERIFY(qAbs(m.duration - 3.25) < 0.01);
    }
}

// A mix long enough to be encoded in pieces at once decodes like one encode of
// the WAV: as many samples, the same timing, and as close to the WAV.
void TestMixAhead::longMixSoundsLikeOneEncode()
{
    // Long enough that the mix is encoded in pieces at once.
    const double seconds = 40;
    const QString bursts = m_fx->music() + QStringLiteral("/bursts.wav");
    // Decaying bursts: transients that make the encoder switch its windows.
    QProcess gen;
    // Left channel: a 440 Hz tone decaying anew every 0.37 s over a steady 97 Hz; right: 660 Hz
    // decaying every 0.29 s. The commas inside mod are escaped for the filter parser, which the
    // C++ string writes as a double backslash.
    gen.start(QStringLiteral("ffmpeg"),
              {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"), QStringLiteral("-y"),
               QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
               QStringLiteral("aevalsrc=0.8*sin(2*PI*440*t)*exp(-20*mod(t\\,0.37))+0.2*sin(2*PI*97*t)|"
                              "0.7*sin(2*PI*660*t)*exp(-30*mod(t\\,0.29)):s=44100:d=%1")
                   .arg(seconds),
               QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), bursts});
    QVERIFY(gen.waitForFinished(60000) && gen.exitCode() == 0);

    const QString wav = m_fx->work() + QStringLiteral("long.wav");
    // Both inputs start at 0 and the mix lasts the full 40 s, so the WAV holds the bursts over
    // their whole length.
    const ToolProcess::Run mixed = ToolProcess::runLine(
        commandLine(ToolProcess::program(QStringLiteral("sonmerge")),
                    {QStringLiteral("-@ -ms 0 -t %1 -i \"mute\" -ms 0 -i").arg(seconds), quotePath(bursts),
                     QStringLiteral("-ac \"2 (Stereo)\" -acodec pcm_s16le -ar 44100 -vn -vol 256 -y"),
                     quotePath(wav)}));
    QVERIFY2(mixed.exitCode == 0, mixed.err.constData());
    // The progress runs on while the sound is encoded and ends at the whole length.
    QList<double> shares;
    // Each non-empty stdout line is a progress report, turned into a share of the 40 s by
    // parseEncodeTime.
    for (const QByteArray &line : mixed.out.split('\n')) {
        if (!line.isEmpty())
            shares << parseEncodeTime(line, seconds);
    }
    QVERIFY(shares.size() > 2);
    // The shares may stay level but must never go back.
    QVERIFY(std::is_sorted(shares.begin(), shares.end()));
    // The last report must reach exactly the whole length.
    QCOMPARE(shares.last(), 1.0);
    const QStringList made = companions(wav);
    QCOMPARE(made.size(), 1);
    const QString companion = QFileInfo(wav).absolutePath() + QLatin1Char('/') + made.first();

    const QString direct = m_fx->root() + QStringLiteral("/direct.m4a");
    QProcess enc;
    // The reference: one encode of the whole WAV with the settings the companion's name gives, aac
    // at 256000 bit/s in MP4.
    enc.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                                         QStringLiteral("-y"), QStringLiteral("-i"), wav, QStringLiteral("-c:a"),
                                         QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("256000"),
                                         QStringLiteral("-f"), QStringLiteral("mp4"), direct});
    QVERIFY(enc.waitForFinished(60000) && enc.exitCode() == 0);

    const ToolProcess::Media a = ToolProcess::probe(companion);
    const ToolProcess::Media b = ToolProcess::probe(direct);
    QVERIFY(a.ok && b.ok && a.first(QStringLiteral("audio")) && b.first(QStringLiteral("audio")));
    QCOMPARE(a.first(QStringLiteral("audio"))->codec, QStringLiteral("aac"));
    // The same frame count and durations as one encode show that the pieces neither lose nor add
    // frames at their joins.
    QCOMPARE(a.first(QStringLiteral("audio"))->framesRead, b.first(QStringLiteral("audio"))->framesRead);
    QCOMPARE(a.first(QStringLiteral("audio"))->duration, b.first(QStringLiteral("audio"))->duration);
    QCOMPARE(a.duration, b.duration);
    QVERIFY(a.decodeErrors.isEmpty());

    QFile in(wav);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray whole = in.readAll();
    // The first "data" in the file marks the sample chunk; skipping its 8-byte header leaves only
    // interleaved 16-bit samples in original.
    const int data = whole.indexOf("data");
    QVERIFY(data > 0);
    const QByteArray original = whole.mid(data + 8);
    const QByteArray pieces = ToolProcess::decodedAudio(companion);
    const QByteArray single = ToolProcess::decodedAudio(direct);
    QCOMPARE(pieces.size(), single.size());
    // A decoded encode may be longer than the WAV but not shorter; only the first original.size()
    // / 2 samples are compared.
    QVERIFY(pieces.size() >= original.size());
    const auto *o = reinterpret_cast<const qint16 *>(original.constData());
    const auto *p = reinterpret_cast<const qint16 *>(pieces.constData());
    const auto *q = reinterpret_cast<const qint16 *>(single.constData());
    // Two encodes of one sound differ from window to window by several dB either
    // way; a piece out of place or a splice of unsettled encoders shows in the whole.
    double piecesError = 0, singleError = 0;
    // Squared sample differences against the WAV, summed in double so large sums do not overflow:
    // a difference of 1000 adds 1e6.
    for (int i = 0; i < original.size() / 2; ++i) {
        piecesError += double(p[i] - o[i]) * (p[i] - o[i]);
        singleError += double(q[i] - o[i]) * (q[i] - o[i]);
    }
    // 1.26 is about 10 to the power 0.1, so the pieces' error energy may exceed that of the single
    // encode by at most 1 dB.
    QVERIFY2(piecesError <= 1.26 * singleError, // 1 dB
             qPrintable(QStringLiteral("%1 against %2").arg(piecesError).arg(singleError)));
}

ZO_TEST_MAIN_CORE_BIN(TestMixAhead)
#include "tst_mixahead.moc"
