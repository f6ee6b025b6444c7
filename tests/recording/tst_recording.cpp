#include "zobracket.h"
#include "zoclock.h"
#include "zohotkeys.h"
#include "zokarvexinterface.h"
#include "zomballoonbtn.h"
#include "zomballoonlabel.h"
#include "zomediafixtures.h"
#include "zopptconveter.h"
#include "zopref.h"
#include "zopresentationfixtures.h"
#include "zorecordcontrol.h"
#include "zorecordwidget.h"
#include "zosamplethread.h"
#include "zoscriptedanswers.h"
#include "zoskinitemmodel.h"
#include "zotestenv.h"
#include "zowavecontrol.h"

#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QToolButton>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Fx = ZoPresentationFixtures;
namespace Mx = ZoMediaFixtures;

// A recording on a real X display, driven as a presenter would: the panel's
// buttons, the global hot keys (through the X server, with xdotool) and the
// show window's keys; zomrecord captures a synthetic tone. The result is
// converted and checked against the recorded timeline.
class TestRecording : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void globalHotKeys();
    void recordThreeSlides();
    void stopHoldsTheRecording();

private:
    QTemporaryDir m_dir;
    QString m_deck;
};

namespace {

const QString kQuestion = QStringLiteral(
    "The presentation record has not been fully completed yet!\nDo you want to convert the recorded parts?\n"
    "Attention: The non-recorded parts are not included in the result.");

bool xdotool(const QString &keys)
{
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) == 0;
}

QWidget *showWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("ZoShowWindow") && w->isVisible())
            return w;
    }
    return nullptr;
}

QString artifactFolder()
{
    const QByteArray env = qgetenv("VORPANE_TEST_ARTIFACTS");
    const QString root = env.isEmpty() ? ZoTestEnv::buildDir() + QStringLiteral("/test-artifacts")
                                       : QFile::decodeName(env);
    const QString folder = root + QStringLiteral("/recording");
    QDir().mkpath(folder);
    return folder;
}

// The durations of a segment's entries.
QVector<double> segmentEntries(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QVector<double> entries;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("duration "))
            entries << line.mid(9).toDouble();
    }
    return entries;
}

struct ResultRecord
{
    int slide;
    float start;
    QString path;
};

QVector<ResultRecord> resultRecords(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QVector<ResultRecord> records;
    for (int at = 0; at + 528 <= bytes.size(); at += 528) {
        float start = 0;
        const quint32 bits = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        std::memcpy(&start, &bits, sizeof start);
        records.append({qFromLittleEndian<qint32>(bytes.constData() + at), start,
                        QString::fromUtf8(bytes.constData() + at + 8)});
    }
    return records;
}

// Seconds of a PCM WAV from its header.
double wavSeconds(const QString &path, int *channels = nullptr, int *rate = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray h = file.read(44);
    if (h.size() < 44 || !h.startsWith("RIFF"))
        return -1;
    const quint16 ch = qFromLittleEndian<quint16>(h.constData() + 22);
    const quint32 sr = qFromLittleEndian<quint32>(h.constData() + 24);
    const quint32 byteRate = qFromLittleEndian<quint32>(h.constData() + 28);
    const quint32 data = qFromLittleEndian<quint32>(h.constData() + 40);
    if (channels)
        *channels = ch;
    if (rate)
        *rate = int(sr);
    return byteRate ? double(data) / byteRate : -1;
}

// The audio of a file as mono 16-bit samples at 8 kHz.
QVector<qint16> decodedAudio(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
                                       QStringLiteral("-vn"), QStringLiteral("-ac"), QStringLiteral("1"),
                                       QStringLiteral("-ar"), QStringLiteral("8000"), QStringLiteral("-f"),
                                       QStringLiteral("s16le"), QStringLiteral("-")});
    p.waitForFinished(kZoWaitMs);
    const QByteArray bytes = p.readAllStandardOutput();
    QVector<qint16> samples(bytes.size() / 2);
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(bytes.constData() + 2 * i);
    return samples;
}

double rms(const QVector<qint16> &samples, int from, int count)
{
    double sum = 0;
    for (int i = from; i < from + count; ++i)
        sum += double(samples.at(i)) * samples.at(i);
    return std::sqrt(sum / count);
}

// The panel and the thread connected as the task item connects them.
void connectAsTaskItem(ZoRecordWidget &panel, ZoSampleThread &thread)
{
    QObject::connect(&panel, &ZoRecordWidget::StatusPlay, &thread, &ZoSampleThread::slotRecordStart);
    QObject::connect(&panel, &ZoRecordWidget::StatusPause, &thread, &ZoSampleThread::slotRecordPause);
    QObject::connect(&panel, &ZoRecordWidget::Active, &thread, &ZoSampleThread::slotActivePPTPlay);
    QObject::connect(&panel, &ZoRecordWidget::ClickStop, &thread, [&thread] { thread.requestStop(); });
    QObject::connect(&panel, &ZoRecordWidget::ClickPlay, &thread, &ZoSampleThread::slotPPTPlay);
    QObject::connect(&panel, &ZoRecordWidget::ClickPause, &thread, &ZoSampleThread::slotPPTPause);
    QObject::connect(&thread, &ZoSampleThread::PPTPause, &panel, &ZoRecordWidget::slotPPTStatusPause);
    QObject::connect(&thread, &ZoSampleThread::PPTPlay, &panel, &ZoRecordWidget::slotPPTStatusPlay);
    QObject::connect(&thread, &ZoSampleThread::StopTimer, &panel, &ZoRecordWidget::on_StopTimer);
    QObject::connect(&thread, &ZoSampleThread::SlideEnd, &panel, &ZoRecordWidget::on_SlideEnd);
}

QVariantMap mp4Profile()
{
    return {{"s", "320x240"}, {"r", "25"}, {"zoom", "0"}, {"aspect", "Auto"}, {"ar", "44100"}, {"ac", "2"},
            {"/h264", "41"}, {"b/", "800k"}, {"ab", "128k"}, {"acodec", "aac"}, {"f", "mp4"},
            {"pix_fmt", "yuv420p"}, {"/ext_name", "mp4"}, {"/name", "MP4"}};
}

// The recording converted as the task item converts a recorded task; the
// video's path, empty when the conversion failed.
QString convertRecording(const ZoSampleThread &thread, const QString &wav, const QString &work, const QString &name)
{
    if (!QDir().mkpath(work))
        return QString();
    ZomProfileData profile;
    profile.values = mp4Profile();
    ZoPPTConveter converter(&profile, work, thread.recordedSeconds(), thread.duration());
    BackgroundSoundSettings background;
    background.soundEffect = false;
    converter.setRecordResult(thread.recordSegments(), thread.resultFile(), wav, thread.sampleSize(), background,
                              name);
    QSignalSpy converted(&converter, &ZoPPTConveter::convertFinished);
    converter.start();
    if (!converted.wait(kZoRenderWaitMs) || converted.at(0).at(0).toInt() != 0)
        return QString();
    return converter.outputFile();
}

// A recording set up as the task item sets one up, its signals watched.
struct RecordingRig
{
    RecordingRig(const QString &deck, const QString &folder);
    QToolButton *button(const char *name) const { return panel.findChild<QToolButton *>(QLatin1String(name)); }
    // The show started, paused as it starts; null when it did not.
    QWidget *startShow();
    // Convert was answered, and the show and the recorder ended well.
    void checkEndedToConvert();

    const QString wav;
    ZoSampleThread thread{true};
    ZoRecordWidget panel;
    QSignalSpy results{&panel, &ZoRecordWidget::RehearseResult};
    QSignalSpy paused{&thread, &ZoSampleThread::PPTPause};
    QSignalSpy progress{&thread, &ZoSampleThread::SampleProgress};
    QSignalSpy finished{&thread, &ZoSampleThread::SampleFinished};
    QSignalSpy errors{&thread, &ZoSampleThread::SampleError};
};

RecordingRig::RecordingRig(const QString &deck, const QString &folder)
    : wav(folder + QStringLiteral("narration.wav"))
{
    QDir().mkpath(folder);
    thread.setPaths(deck, folder);
    thread.setAudioFile(wav);
    thread.setSampleSettings(SampleSettings());
    thread.startRecorder(RecordAudioFormat());
    connectAsTaskItem(panel, thread);
}

QWidget *RecordingRig::startShow()
{
    panel.show();
    thread.start();
    thread.slotSummaryThreadFinished();   // the import is idle
    // A show that sampling ends at once would only be waited for: it stops
    // the wait, and its error and the log say why.
    const bool shown = QTest::qWaitFor([this] { return showWindow() != nullptr || !errors.isEmpty(); },
                                       kZoRenderWaitMs);
    if (!shown || !errors.isEmpty() || !QTest::qWaitFor([this] { return !paused.isEmpty(); }, kZoWaitMs)) {
        qInfo("sampling errors %s; the log ends:\n%s",
              errors.isEmpty() ? "none" : qPrintable(QString::number(errors.first().first().toInt())),
              qPrintable(ZoTestEnv::logTail(QString(), 30)));
        return nullptr;
    }
    return showWindow();
}

void RecordingRig::checkEndedToConvert()
{
    QCOMPARE(results.count(), 1);
    QCOMPARE(results.at(0).at(0).toBool(), true);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kZoWaitMs);
    QCOMPARE(finished.at(0).at(0).toInt(), 0);
    QVERIFY(errors.isEmpty());
    QVERIFY(thread.recordControl()->waitForRecorderExit());
}

} // namespace

void TestRecording::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(ZoHotKeys::globalAvailable(), "the hot keys must be able to grab keys on this display");
    qputenv("VORPANE_RENDER_CACHE", QFile::encodeName(ZoTestEnv::buildDir() + QStringLiteral("/render-cache")));
    qputenv("VORPANE_CAPTURE", "synthetic");
    ZoKarvexInterface *k = createKarvex();
    const bool usable = k->isAutomationUsable();
    destroyKarvex(&k);
    QVERIFY2(usable, "LibreOffice must be installed for the recording test");
    QVERIFY(ZoSkinItemModel::instance()->setCurrentSkin(QStringLiteral("default")));
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), m_dir.path() + QStringLiteral("/out"));

    // Three slides; the second and third bring a transition sound, which the
    // recording-result file places on the recorded timeline.
    QVector<Fx::Slide> slides(3);
    const QColor colours[] = {QColor(200, 60, 60), QColor(60, 160, 80), QColor(60, 90, 200)};
    for (int i = 0; i < 3; ++i) {
        slides[i].marker = colours[i];
        slides[i].text = QStringLiteral("Recorded slide %1").arg(i + 1);
        slides[i].transitionSound = i > 0;
    }
    m_deck = Fx::convert(Fx::flatXml(slides, Fx::soundFile()), QStringLiteral("pptx"));
    QVERIFY(!m_deck.isEmpty());
}

void TestRecording::globalHotKeys()
{
    ZoRecordWidget panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QSignalSpy play(&panel, &ZoRecordWidget::ClickPlay);
    QSignalSpy pause(&panel, &ZoRecordWidget::ClickPause);

    // Through the X server, whatever window has the focus; each press acts once.
    QVERIFY(xdotool(QStringLiteral("ctrl+shift+h")));
    QTRY_VERIFY(!panel.isVisible());
    QTest::qWait(300);
    QVERIFY(!panel.isVisible());
    QVERIFY(xdotool(QStringLiteral("ctrl+shift+h")));
    QTRY_VERIFY(panel.isVisible());
    QVERIFY(xdotool(QStringLiteral("ctrl+shift+r")));
    QTRY_COMPARE(play.count(), 1);
    QVERIFY(xdotool(QStringLiteral("ctrl+shift+p")));
    QTRY_COMPARE(pause.count(), 1);
    QTest::qWait(300);
    QCOMPARE(play.count(), 1);
    QCOMPARE(pause.count(), 1);
}

void TestRecording::recordThreeSlides()
{
    const ZoTestEnv::LogMark logBefore = ZoTestEnv::logMark(QStringLiteral("zomrecord"));
    const QString folder = m_dir.path() + QStringLiteral("/record/");
    RecordingRig rig(m_deck, folder);
    ZoSampleThread &thread = rig.thread;
    ZoRecordWidget &panel = rig.panel;
    const QString &wav = rig.wav;
    ZoScriptedAnswers answers;
    answers.expectButton(QStringLiteral("ZomDialogMsg"), QMessageBox::Save, kQuestion, QStringLiteral("vorpane"));

    QWidget *show = rig.startShow();
    QVERIFY2(show, "the show did not start, paused");
    QVERIFY(rig.errors.isEmpty());
    const auto button = [&rig](const char *name) { return rig.button(name); };
    QSignalSpy &progress = rig.progress;
    const auto slideShown = [&progress](int slide) {
        return !progress.isEmpty() && progress.last().at(0).toInt() == slide && progress.last().at(1).toInt() == 3;
    };

    // First run: record with the panel's button, slide 1, then slide 2.
    QTest::mouseClick(button("recordPlayBtn"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(ZoRecordWidget::panelState(), int(ZoRecordWidget::Recording), kZoWaitMs);
    QTest::qWait(1100);
    // The time label counts the panel's ticks; the spectrum comes from zomrecord.
    QTRY_VERIFY_WITH_TIMEOUT(panel.waveControl()->elapsedMs() >= 1000, kZoWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!panel.waveControl()->channelData(0).isEmpty(), kZoWaitMs);

    // The panel over the show, for a person to look at; then its balloon.
    QScreen *screen = QGuiApplication::primaryScreen();
    const QPixmap shot = screen->grabWindow(0);
    QCOMPARE(shot.size(), screen->size());
    QVERIFY(shot.save(artifactFolder() + QStringLiteral("/panel-over-show.png")));
    QTest::mouseClick(panel.balloonButton(), Qt::LeftButton);
    QTRY_VERIFY(panel.balloonButton()->balloon()->isVisible());
    QTest::qWait(200);
    QVERIFY(screen->grabWindow(0).save(artifactFolder() + QStringLiteral("/panel-balloon.png")));
    QTest::mouseClick(panel.balloonButton()->balloon(), Qt::LeftButton);

    QTest::keyClick(show, Qt::Key_Right);
    QTRY_VERIFY(slideShown(2));
    QTest::qWait(500);

    // Paused through the global hot key: neither the show nor the narration runs.
    QVERIFY(xdotool(QStringLiteral("ctrl+shift+p")));
    QTRY_COMPARE_WITH_TIMEOUT(ZoRecordWidget::panelState(), int(ZoRecordWidget::NotRecording), kZoWaitMs);
    QTest::qWait(800);

    // Second run: recording again through the hot key, slide 2, then slide 3.
    QVERIFY(xdotool(QStringLiteral("ctrl+shift+r")));
    QTRY_COMPARE_WITH_TIMEOUT(ZoRecordWidget::panelState(), int(ZoRecordWidget::Recording), kZoWaitMs);
    QTest::qWait(600);
    QTest::keyClick(show, Qt::Key_Right);
    QTRY_VERIFY(slideShown(3));
    QTest::qWait(700);

    // Stop, and convert what was recorded.
    QTest::mouseClick(button("recordStopBtn"), Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);
    rig.checkEndedToConvert();
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(!showWindow());
    QVERIFY(!panel.isVisible());

    // One segment per recorded run; the recorded time is their length.
    const QStringList segments = thread.recordSegments();
    QCOMPARE(segments, (QStringList{folder + QStringLiteral("1.bzp"), folder + QStringLiteral("2.bzp")}));
    const QVector<double> run1 = segmentEntries(segments.at(0));
    const QVector<double> run2 = segmentEntries(segments.at(1));
    QCOMPARE(run1.size(), 2);   // slide 1, slide 2
    QCOMPARE(run2.size(), 2);   // slide 2 again, slide 3
    const double recorded = thread.duration();
    QVERIFY2(std::fabs(run1[0] + run1[1] + run2[0] + run2[1] - recorded) < 0.01, qPrintable(QString::number(recorded)));
    QVERIFY2(recorded > 3.0 && recorded < 60.0, qPrintable(QString::number(recorded)));

    // The transition sounds on the recorded timeline: slide 2 where run 1
    // left slide 1, slide 3 where run 2 left slide 2 (the pause left out,
    // and slide 2 counted once).
    const QVector<ResultRecord> records = resultRecords(thread.resultFile());
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0].slide, 2);
    QVERIFY(std::fabs(records[0].start - run1[0]) < 0.01);
    QCOMPARE(records[1].slide, 3);
    QVERIFY(std::fabs(records[1].start - (run1[0] + run1[1] + run2[0])) < 0.01);
    QVERIFY(QFile::exists(records[1].path));

    // The narration: captured only while recording, from where its capture
    // started on the show's timeline to the end.
    int channels = 0, rate = 0;
    const double narration = wavSeconds(wav, &channels, &rate);
    QCOMPARE(channels, 2);
    QCOMPARE(rate, 44100);
    const double offset = thread.recordedSeconds();
    QVERIFY2(offset > 0 && offset < 2.0, qPrintable(QString::number(offset)));
    // A failure message is cut at a thousand characters: the logs go apart.
    const bool narrationFits = std::fabs(offset + narration - recorded) < 0.2;
    if (!narrationFits)
        qInfo("the log ends:\n%s\nzomrecord's log ends:\n%s", qPrintable(ZoTestEnv::logTail(QString(), 30)),
              qPrintable(ZoTestEnv::logTail(QStringLiteral("zomrecord"), 30)));
    QVERIFY2(narrationFits, qPrintable(QStringLiteral("offset %1 + narration %2 against %3 in runs of %4 and %5")
                                           .arg(offset)
                                           .arg(narration)
                                           .arg(recorded)
                                           .arg(run1[0] + run1[1])
                                           .arg(run2[0] + run2[1])));

    const QString output = convertRecording(thread, wav, m_dir.path() + QStringLiteral("/work/"),
                                            QStringLiteral("recorded.mp4"));
    QVERIFY2(!output.isEmpty(), "the recording was not converted");
    const QJsonObject info = Mx::probe(output);
    const QJsonObject video = Mx::stream(info, QStringLiteral("video"));
    QCOMPARE(video.value(QStringLiteral("width")).toInt(), 320);
    const double videoSeconds = video.value(QStringLiteral("duration")).toString().toDouble();
    QVERIFY2(std::fabs(videoSeconds - recorded) <= 0.3,
             qPrintable(QStringLiteral("video %1 s, recorded %2 s").arg(videoSeconds).arg(recorded)));
    QCOMPARE(Mx::stream(info, QStringLiteral("audio")).value(QStringLiteral("codec_name")).toString(),
             QStringLiteral("aac"));

    // The narration sounds from its place on the timeline to the end, across
    // the pause without a gap, and not before.
    const QVector<qint16> audio = decodedAudio(output);
    const int window = 400;   // 50 ms
    QVERIFY(audio.size() >= int((recorded - 0.2) * 8000));
    int onset = -1;
    for (int i = 0; i < audio.size() && onset < 0; ++i) {
        if (std::abs(audio.at(i)) > 2000)
            onset = i;
    }
    QVERIFY2(std::fabs(onset / 8000.0 - offset) < 0.1,
             qPrintable(QStringLiteral("sound from %1 s, narration placed at %2 s").arg(onset / 8000.0).arg(offset)));
    qInfo("recorded %.3f s in runs of %.3f and %.3f s; narration %.3f s placed at %.3f s, heard from %.3f s; "
          "video %.3f s",
          recorded, run1[0] + run1[1], run2[0] + run2[1], narration, offset, onset / 8000.0, videoSeconds);
    // A machine too busy to run the recorder for half a second loses that
    // capture, as a sound card would, and zomrecord fills it with silence to
    // keep the narration on the show's time; its log names each such fill.
    // Silence beyond those fills is lost narration.
    const double narrationEnd = std::min(recorded, offset + narration);
    QStringList silent;
    for (int at = onset + 800; at + window <= int((narrationEnd - 0.15) * 8000); at += window) {
        if (rms(audio, at, window) <= 2000)
            silent << QString::number(at / 8000.0);
    }
    const int silentMs = silent.size() * window / 8;
    const int filledMs = ZoTestEnv::recorderFilledMs(ZoTestEnv::logSince(logBefore));
    if (silentMs > filledMs + 2 * window / 8)
        qInfo("zomrecord's log ends:\n%s", qPrintable(ZoTestEnv::logTail(QStringLiteral("zomrecord"), 30)));
    QVERIFY2(silentMs <= filledMs + 2 * window / 8,
             qPrintable(QStringLiteral("silent at %1 s (%2 ms), of which zomrecord filled %3 ms for breaks in its capture")
                            .arg(silent.join(QStringLiteral(", ")))
                            .arg(silentMs)
                            .arg(filledMs)));
    if (!silent.isEmpty())
        qInfo("silent at %s s: zomrecord filled %d ms for breaks in its capture", qPrintable(silent.join(", ")), filledMs);
}

// Stop holds the show and the narration at once, before its question opens:
// the time spent reading the question is not recorded. Cancel goes on
// recording from there; Convert converts what was recorded before Stop.
void TestRecording::stopHoldsTheRecording()
{
    RecordingRig rig(m_deck, m_dir.path() + QStringLiteral("/held/"));
    ZoSampleThread &thread = rig.thread;

    // The show's state as the sampling thread reports it, each report with
    // the moment it came: the show was in that state by then.
    struct Report
    {
        qint64 at;
        bool playing;
    };
    QMutex reportsMutex;
    QVector<Report> reports;
    const auto note = [&](bool playing) {
        const qint64 now = ZoClock::monotonicMs();
        QMutexLocker lock(&reportsMutex);
        reports.append({now, playing});
    };
    connect(&thread, &ZoSampleThread::PPTPlay, &thread, [&] { note(true); }, Qt::DirectConnection);
    connect(&thread, &ZoSampleThread::PPTPause, &thread, [&] { note(false); }, Qt::DirectConnection);
    // The first report of that state after the moment; -1 while none came.
    const auto reported = [&](bool playing, qint64 after) -> qint64 {
        QMutexLocker lock(&reportsMutex);
        for (const Report &r : qAsConst(reports))
            if (r.at > after && r.playing == playing)
                return r.at;
        return -1;
    };
    // When the question was answered: Cancel the first time, Convert the second.
    qint64 cancelled = -1, converted = -1;
    connect(&rig.panel, &ZoRecordWidget::HideMainWindow, this, [&] { cancelled = ZoClock::monotonicMs(); });
    connect(&rig.panel, &ZoRecordWidget::RehearseResult, this, [&] { converted = ZoClock::monotonicMs(); });
    const auto slideShown = [&rig](int slide) {
        return !rig.progress.isEmpty() && rig.progress.last().at(0).toInt() == slide;
    };
    const auto button = [&rig](const char *name) { return rig.button(name); };

    // The question is read for 2.5 s and cancelled, the second time read
    // for 4 s and answered Convert.
    ZoScriptedAnswers answers;
    answers.expectButton(QStringLiteral("ZomDialogMsg"), QMessageBox::Cancel, kQuestion, QStringLiteral("vorpane"),
                         2500);
    answers.expectButton(QStringLiteral("ZomDialogMsg"), QMessageBox::Save, kQuestion, QStringLiteral("vorpane"),
                         4000);

    QWidget *show = rig.startShow();
    QVERIFY2(show, "the show did not start, paused");

    // Each change of the show: a play, the next slide, the hold at Stop.
    struct Run
    {
        ZoBracket play, right, stop;
    };
    // One run: recording from the show's first play after playFrom, the next
    // slide after firstMs, Stop after thenMs; back once the question is answered.
    const auto record = [&](qint64 playFrom, int nextSlide, int firstMs, int thenMs, Run *run) {
        QTRY_VERIFY_WITH_TIMEOUT(reported(true, playFrom) >= 0, kZoWaitMs);
        run->play = {playFrom, reported(true, playFrom)};
        QTRY_COMPARE_WITH_TIMEOUT(ZoRecordWidget::panelState(), int(ZoRecordWidget::Recording), kZoWaitMs);
        QTest::qWait(firstMs);
        run->right.from = ZoClock::monotonicMs();
        QTest::keyClick(show, Qt::Key_Right);
        run->right.to = ZoClock::monotonicMs();
        QTRY_VERIFY(slideShown(nextSlide));
        QTest::qWait(thenMs);
        run->stop.from = ZoClock::monotonicMs();
        QTest::mouseClick(button("recordStopBtn"), Qt::LeftButton);
        run->stop.to = reported(false, run->stop.from);
    };
    // Stop held the show before its question was answered, not after.
    const auto heldBefore = [](const Run &run, qint64 answered) {
        return run.stop.to >= 0 && run.stop.to <= answered;
    };

    // First run: slide 1, slide 2, Stop; the question cancelled.
    Run first, second;
    const qint64 clicked = ZoClock::monotonicMs();
    QTest::mouseClick(button("recordPlayBtn"), Qt::LeftButton);
    record(clicked, 2, 1200, 800, &first);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(answers.pending(), 1);
    QVERIFY(rig.results.isEmpty());
    QVERIFY2(heldBefore(first, cancelled), qPrintable(QStringLiteral("Stop at %1 ms, held at %2 ms, Cancel at %3 ms")
                                                          .arg(first.stop.from)
                                                          .arg(first.stop.to)
                                                          .arg(cancelled)));

    // Second run, from where the first stopped: slide 2 again, slide 3, Stop, Convert.
    record(cancelled, 3, 900, 1000, &second);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(answers.pending(), 0);
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    QVERIFY2(heldBefore(second, converted), qPrintable(QStringLiteral("Stop at %1 ms, held at %2 ms, Convert at %3 ms")
                                                           .arg(second.stop.from)
                                                           .arg(second.stop.to)
                                                           .arg(converted)));
    rig.checkEndedToConvert();
    if (QTest::currentTestFailed())
        return;

    // What the presenter showed before each Stop, and each slide.
    const ZoSpan before = between(first.play, first.stop) + between(second.play, second.stop);
    const QVector<ZoSpan> slides{between(first.play, first.right),
                                 between(first.right, first.stop) + between(second.play, second.right),
                                 between(second.right, second.stop)};
    const QStringList segments = thread.recordSegments();
    QVector<double> entries;
    for (const QString &segment : segments)
        entries += segmentEntries(segment);
    const double recorded = thread.duration();
    const double offset = thread.recordedSeconds();
    const double narration = wavSeconds(rig.wav);

    const QString output = convertRecording(thread, rig.wav, m_dir.path() + QStringLiteral("/heldwork/"),
                                            QStringLiteral("held.mp4"));
    QVERIFY2(!output.isEmpty(), "the recording was not converted");
    const QJsonObject info = Mx::probe(output);
    const double videoSeconds = Mx::streamSeconds(Mx::stream(info, QStringLiteral("video")));
    const double audioSeconds = Mx::streamSeconds(Mx::stream(info, QStringLiteral("audio")));
    QStringList entryText;
    for (double e : qAsConst(entries))
        entryText << QString::number(e, 'f', 3);
    qInfo("recorded before Stop %.3f to %.3f s (slides %.3f to %.3f, %.3f to %.3f, %.3f to %.3f); show's record "
          "%.3f s in %d runs (%s); narration %.3f s placed at %.3f s; video %.3f s, its sound %.3f s",
          before.least, before.most, slides[0].least, slides[0].most, slides[1].least, slides[1].most,
          slides[2].least, slides[2].most, recorded, int(segments.size()), qPrintable(entryText.join(", ")),
          narration, offset, videoSeconds, audioSeconds);

    // The video and the narration follow the show's own record within a
    // frame. That record, and each slide in it, follow the presenter's
    // clicks and keys, not the time the question was open (2.5 s and 4 s
    // here); the show's clock and ours each read whole milliseconds.
    const double frame = 1.0 / 25;
    const double clocks = 0.005;
    QVERIFY2(std::fabs(videoSeconds - recorded) <= frame,
             qPrintable(QStringLiteral("video %1 s, show recorded %2 s").arg(videoSeconds).arg(recorded)));
    QVERIFY2(before.holds(recorded, clocks), qPrintable(QStringLiteral("show recorded %1 s, before Stop %2 to %3 s")
                                                        .arg(recorded)
                                                        .arg(before.least)
                                                        .arg(before.most)));
    QCOMPARE(segments.size(), 2);   // Stop and Cancel left a run, as Pause and Record do
    QCOMPARE(entries.size(), 4);    // slide 1, slide 2 | slide 2, slide 3
    const double shown[] = {entries[0], entries[1] + entries[2], entries[3]};
    for (int i = 0; i < 3; ++i)
        QVERIFY2(slides[i].holds(shown[i], clocks), qPrintable(QStringLiteral("slide %1 recorded %2 s, shown %3 to %4 s")
                                                               .arg(i + 1)
                                                               .arg(shown[i])
                                                               .arg(slides[i].least)
                                                               .arg(slides[i].most)));

    // The narration is what was spoken before Stop: from its place to the
    // end of the recorded time, nothing after it (within a frame), and of
    // the time before it at most two buffers missing: the recorder is held
    // and resumed on the show's signals, a little after the show.
    const double buffer = 1024.0 / 44100;
    const double narrationEnd = offset + narration;
    const bool narrationFits = narrationEnd <= recorded + frame && narrationEnd >= recorded - frame - 2 * buffer;
    if (!narrationFits)
        qInfo("the log ends:\n%s\nzomrecord's log ends:\n%s", qPrintable(ZoTestEnv::logTail(QString(), 40)),
              qPrintable(ZoTestEnv::logTail(QStringLiteral("zomrecord"), 40)));
    QVERIFY2(narrationFits,
             qPrintable(QStringLiteral("narration %1 s at %2 s, show recorded %3 s")
                            .arg(narration)
                            .arg(offset)
                            .arg(recorded)));
    QVERIFY2(Mx::meanVolume(output, videoSeconds - 0.35, 0.3) > -30,
             "the narration does not reach the video's end");
}

ZO_TEST_MAIN_BIN(TestRecording)

#include "tst_recording.moc"
