/*
 * Drives the zomrecord narration recorder through a named shared block: commands such as Record
 * and Stop are written to it, and answers are read back from it, including Stopped with its
 * capture start, failure and end signal. One mutex guards the block and the timeline. The panel's
 * play and pause slots send Record once, then suspend or resume the recorder's process and tell it
 * where each hold begins and ends. stopRecord() resumes the recorder, writes Stop and polls for
 * the answer. ZoRecordTimeline turns readings of the wrapping millisecond clock into seconds on
 * the show's timeline, and a recorder that ends before Stop gets a reason for the presenter and a
 * sized WAV.
 */
#include "zorecordcontrol.h"
#include "vorpaneunits.h"
#include "zoclock.h"
#include "zoconsoleprocess.h"
#include "zolog.h"
#include "zoplatform.h"
#include "zosounddevices.h"
#include "zotexts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutexLocker>
#include <QThread>
#include <QtEndian>

#include <cstring>

namespace {

// The plain PCM WAV header: the format's block size sits at offset 32, the "data" tag at 36 and
// the data size at 40.
constexpr int kWaveHeaderBytes = 44;

// zomrecord died without finishing its WAV: the provisional header still
// says it holds nothing. It gets the sizes of the whole frames written.
void finishAbandonedWave(const QString &path)
{
    QFile file(path);
    // ExistingOnly: a missing file is not created, and nothing is done.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return;
    const QByteArray head = file.read(kWaveHeaderBytes);
    // Only the plain layout is handled, where the data chunk follows a 16-byte fmt chunk; any
    // other file is left untouched.
    if (head.size() < kWaveHeaderBytes || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE"
        || head.mid(36, 4) != "data")
        return;
    // Offset 32 holds the bytes per frame; a 0 is taken as 1 so the division cannot fail. Example:
    // 4-byte frames and a 1047-byte file give 1003 bytes after the header, of which 1000 are kept.
    const int frameBytes = qMax(1, int(qFromLittleEndian<quint16>(head.constData() + 32)));
    const qint64 data = (file.size() - kWaveHeaderBytes) / frameBytes * frameBytes;
    // The header already matches whole frames: nothing is written.
    if (qFromLittleEndian<quint32>(head.constData() + 40) == quint32(data) && file.size() == kWaveHeaderBytes + data)
        return;
    char riffSize[4];
    char dataSize[4];
    // The RIFF size counts everything after its own first 8 bytes, so it is the data size plus 36.
    qToLittleEndian<quint32>(quint32(data + kWaveHeaderBytes - 8), riffSize);
    qToLittleEndian<quint32>(quint32(data), dataSize);
    // The resize drops a trailing partial frame, so the data size written afterwards matches the
    // file; any failed step leaves the result "not sized".
    const bool sized = file.resize(kWaveHeaderBytes + data) && file.seek(4) && file.write(riffSize, 4) == 4
        && file.seek(40) && file.write(dataSize, 4) == 4;
    ZO_LOG_POS("ZoRecordControl::finishAbandonedWave");
    writeLog("%lld bytes of narration in %s: %s", data, path.toUtf8().constData(), sized ? "sized" : "not sized");
}

} // namespace

void ZoRecordTimeline::noteShowPlaying(quint32 now)
{
    // The first playing report starts the timeline; later ones close the open pause, if there is
    // one, and otherwise change nothing.
    if (!m_showStarted) {
        m_showStarted = true;
        m_showStartTime = now;
    } else if (!m_pauses.isEmpty() && m_pauses.last().open) {
        m_pauses.last().to = now;
        m_pauses.last().open = false;
    }
}

void ZoRecordTimeline::noteShowPaused(quint32 now)
{
    // Pauses before the show started are ignored, and a second pause while one is open adds
    // nothing, so only the last pause can be open.
    if (m_showStarted && (m_pauses.isEmpty() || !m_pauses.last().open))
        m_pauses.append({now, now, true});
}

void ZoRecordTimeline::noteRecordStart(quint32 now)
{
    m_hasRecordStart = true;
    m_recordStartTime = now;
}

void ZoRecordTimeline::noteCaptureStart(quint32 at)
{
    m_hasCaptureStart = true;
    m_captureStartTime = at;
}

double ZoRecordTimeline::recordedSeconds() const
{
    if (!m_showStarted)
        return 0;
    // The recorder's own capture start is preferred; the Record time is only a fallback.
    quint32 narrationStart = m_captureStartTime;
    if (!m_hasCaptureStart) {
        if (!m_hasRecordStart)
            return 0;
        ZO_LOG_POS("ZoSampleThread::recordedSeconds");
        writeLog("no capture start from zomrecord, the Record time is used");
        narrationStart = m_recordStartTime;
    }
    return showSecondsAt(narrationStart);
}

double ZoRecordTimeline::showSecondsAt(quint32 at) const
{
    if (!m_showStarted)
        return 0;
    // Unsigned differences survive the clock's wrap; a moment before the
    // show's start gives a negative span.
    const qint64 span = qint32(at - m_showStartTime);
    if (span <= 0)
        return 0;
    qint64 paused = 0;
    for (const Pause &pause : m_pauses) {
        // Each pause is clipped to [0, span]: a pause after at counts nothing, and an open pause
        // counts up to at. Example: span 10000, pause 3000–5000 and an open pause from 8000 give
        // 4000 paused, so the result is 6 s.
        const qint64 from = qBound<qint64>(0, qint32(pause.from - m_showStartTime), span);
        const qint64 to = pause.open ? span : qBound<qint64>(0, qint32(pause.to - m_showStartTime), span);
        paused += qMax<qint64>(0, to - from);
    }
    return qMax<qint64>(0, span - paused) / 1000.0;
}

ZoRecordControl::ZoRecordControl(QObject *parent)
    : QObject(parent)
    , m_block(QString::fromLatin1(RecordControlBlock::key))
{
    // A fresh block gets Idle so the recorder finds no stale command; when it cannot be created,
    // its error is logged and no Idle is written.
    if (m_block.createFresh(RecordControlBlock::blockSize)) {
        writeCommand(RecorderCommand::Idle);
        return;
    }
    ZO_LOG_POS("ZoRecordControl::ZoRecordControl");
    writeLog("%s", m_block.errorString().toUtf8().constData());
}

ZoRecordControl::~ZoRecordControl() = default;

bool ZoRecordControl::isAttached() const
{
    QMutexLocker lock(&m_mutex);
    return m_block.isAttached();
}

bool ZoRecordControl::refused() const
{
    QMutexLocker lock(&m_mutex);
    return m_block.refused();
}

void ZoRecordControl::setAudioFile(const QString &path)
{
    m_audioFile = path;
}

QString ZoRecordControl::audioFile() const
{
    return m_audioFile;
}

bool ZoRecordControl::checkAudioFile() const
{
    if (RecordControlBlock::pathFits(m_audioFile))
        return true;
    ZO_LOG_POS("ZoSampleThread::startSample");
    writeLog("record path too long: %s", m_audioFile.toUtf8().constData());
    return false;
}

void ZoRecordControl::startRecorder(const RecordAudioFormat &format)
{
    // The format is kept even without the block, so recorderArguments() can use it later.
    m_format = format;
    if (!isAttached())
        return;
    // The process and its connections are made once and reused by later starts.
    if (!m_process) {
        m_process = new ZoConsoleProcess(this);
        // Counted where the suspension happens, whatever thread asked for it.
        connect(m_process, &ZoConsoleProcess::paused, this, [this] { ++m_suspendCount; },
                Qt::DirectConnection);
        // Only a failure to start is logged here; a recorder that ran and ended goes through the
        // finished handler.
        connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            ZO_LOG_POS("ZoSampleThread::startRecorderProcess");
            writeLog("%s", m_process->program().toUtf8().constData());
        });
        connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
                [this](int exitCode, QProcess::ExitStatus status) {
                    noteRecorderEnd(exitCode, status == QProcess::CrashExit);
                });
    }
    startRecorderProcess();
}

void ZoRecordControl::startRecorderProcess()
{
    if (!m_process)
        return;
    // Any earlier recorder, whether this control's or left by another run, is ended first; the
    // hold count and the end state are reset so the new run starts clean.
    m_process->killTree();
    Vorpaneunits::KillProcessByName(QStringLiteral("zomrecord"));
    m_suspendCount = 0;
    m_recorderGone = false;
    m_stopWritten = false;
    {
        QMutexLocker lock(&m_mutex);
        m_recorderEnd.clear();
    }
    m_process->start(ZoPlatform::programPath(QStringLiteral("zomrecord")), recorderArguments(),
                     QIODevice::ReadWrite);
}

ZoConsoleProcess *ZoRecordControl::recorderProcess() const
{
    return m_process;
}

QStringList ZoRecordControl::recorderArguments() const
{
    const QString option = QStringLiteral("%1=%2");
    // Example: 44100 Hz, 16 bits, 2 channels give "-samplerate=44100", "-bitcount=16",
    // "-channels=2".
    return {option.arg(QStringLiteral("-samplerate")).arg(m_format.sampleRate),
            option.arg(QStringLiteral("-bitcount")).arg(m_format.bitCount),
            option.arg(QStringLiteral("-channels")).arg(m_format.channels)};
}

bool ZoRecordControl::writeCommand(RecorderCommand command, const QString &path)
{
    // Each write replaces the block's whole contents; the path is empty for commands that carry
    // none.
    RecordControlBlock contents;
    contents.command = command;
    contents.path = path;
    QMutexLocker lock(&m_mutex);
    return contents.writeTo(m_block);
}

RecorderCommand ZoRecordControl::readAnswer()
{
    QMutexLocker lock(&m_mutex);
    const RecordControlBlock contents = RecordControlBlock::readFrom(m_block);
    m_lastAnswer = contents.command;
    // The capture start, failure and end signal are taken only from a Stopped answer; a negative
    // capture start means the recorder reported none.
    if (contents.command == RecorderCommand::Stopped) {
        if (contents.captureStart >= 0)
            m_timeline.noteCaptureStart(ZoClock::msAt(contents.captureStart));
        m_failure = contents.failure;
        m_failureDetail = contents.failureDetail;
        m_endSignal = contents.endSignal;
    }
    return contents.command;
}

RecorderCommand ZoRecordControl::lastAnswer() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastAnswer;
}

bool ZoRecordControl::sendRecordCommand()
{
    // Read before the write: the recorder may act on Record before this
    // thread runs again, and its capture must not seem to start first.
    const quint32 sentAt = ZoClock::ms();
    // False when the path does not fit or the write fails; then no Record time is noted.
    if (!checkAudioFile() || !writeCommand(RecorderCommand::Record, m_audioFile))
        return false;
    QMutexLocker lock(&m_mutex);
    m_timeline.noteRecordStart(sentAt);
    return true;
}

void ZoRecordControl::slotRecordStart()
{
    if (!isAttached())
        return;
    // exchange() lets only the first call send Record, even if two threads race; the flag is set
    // before the send, so every later call resumes instead.
    if (!m_recorderStarted.exchange(true)) {
        if (sendRecordCommand())
            emit recordStarted();
        return;
    }
    if (!m_process)
        return;
    // Each play balances one counted pause; the count grows through the process's paused signal,
    // which slotRecordPause() triggers.
    if (m_suspendCount > 0)
        --m_suspendCount;
    const qint64 resumedAt = ZoClock::monotonicMs();
    const bool resumed = m_process->resume();
    ZO_LOG_POS("ZoRecordControl::slotRecordStart");
    writeLog("recorder resumed at %lld: %s, %d pauses open", resumedAt, resumed ? "yes" : "no", m_suspendCount.load());
    // The hold stays open while pauses remain or when the resume did not succeed.
    if (!resumed || m_suspendCount > 0)
        return;
    // The recorder learns how long it was held, so that the time it was not
    // run around the hold, on a busy machine, stays in the narration.
    QMutexLocker lock(&m_mutex);
    RecordControlBlock::writeHold(m_block, {m_holdNumber.load(), m_pausedAt.load(), resumedAt});
}

void ZoRecordControl::slotRecordPause()
{
    if (!m_process)
        return;
    // A hold begins at its first pause; a second one adds nothing. The
    // recorder learns of it while it still runs: a break in its capture
    // that is no hold is the machine's, and that time was recorded.
    if (m_suspendCount == 0) {
        m_pausedAt = ZoClock::monotonicMs();
        ++m_holdNumber;
        QMutexLocker lock(&m_mutex);
        // An end of -1 tells the recorder the hold is still open; slotRecordStart() later writes
        // the same hold number with its end.
        RecordControlBlock::writeHold(m_block, {m_holdNumber.load(), m_pausedAt.load(), -1});
    }
    // The paused signal, connected directly, raises m_suspendCount.
    m_process->pause();
    ZO_LOG_POS("ZoRecordControl::slotRecordPause");
    writeLog("recorder paused at %lld, %d pauses open", m_pausedAt.load(), m_suspendCount.load());
}

int ZoRecordControl::stopRecord()
{
    // Without the block nothing can be told: 0 (no answer) is returned, and recordStopped is not
    // emitted.
    if (!isAttached()) {
        ZO_LOG_POS("ZoSampleThread::stopRecord");
        writeLog("%s", "");
        return 0;
    }
    // The recording stopped when the recorder was last paused, or now.
    const qint64 now = ZoClock::monotonicMs();
    const qint64 pausedAt = m_pausedAt;
    // Example: the recorder was held at 50000 and Stop is asked at 62000; the Stop carries 50000,
    // so the 12 s held are not kept. With no hold begun (-1), now is used.
    const qint64 stopAt = m_suspendCount > 0 && pausedAt >= 0 ? pausedAt : now;
    ZO_LOG_POS("ZoRecordControl::stopRecord");
    writeLog("recording stops at %lld, asked at %lld", stopAt, now);
    // A recorder that has ended (its answer may be its last word) can answer
    // no Stop.
    if (m_recorderGone || readAnswer() == RecorderCommand::Stopped) {
        // The answer is Stopped's value when the recorder answered, else 0.
        const int answer = lastAnswer() == RecorderCommand::Stopped ? int(RecorderCommand::Stopped) : 0;
        ZO_LOG_POS("ZoRecordControl::stopRecord");
        writeLog("zomrecord has ended, no Stop written");
        emit recordStopped(answer);
        return answer;
    }
    if (!m_process) {
        ZO_LOG_POS("ZoSampleThread::stopRecord");
        writeLog("%s", "");
    } else {
        // Each pause needs its own resume before the group continues; the
        // recorder may be stopped while it holds the block's lock, so it
        // runs again before Stop is written.
        for (int left = qMax(1, m_suspendCount.exchange(0)); left > 0; --left)
            m_process->resume();
    }
    {
        RecordControlBlock contents;
        contents.command = RecorderCommand::Stop;
        contents.stopAt = stopAt;
        // Set before the write, so a recorder that ends while the answer is awaited is not
        // reported by noteRecorderEnd() as an early end.
        m_stopWritten = true;
        QMutexLocker lock(&m_mutex);
        contents.writeTo(m_block);
    }

    int answer = 0;
    QElapsedTimer waited;
    waited.start();
    // Polls every stopAnswerPollMs up to stopAnswerTimeoutMs; it leaves early once the finished
    // handler has marked the recorder gone.
    for (;;) {
        if (readAnswer() == RecorderCommand::Stopped) {
            answer = int(RecorderCommand::Stopped);
            break;
        }
        if (m_recorderGone) {
            ZO_LOG_POS("ZoRecordControl::stopRecord");
            writeLog("zomrecord ended without an answer to Stop");
            break;
        }
        if (waited.elapsed() >= stopAnswerTimeoutMs) {
            ZO_LOG_POS("ZoSampleThread::stopRecord");
            writeLog("%s", "");
            break;
        }
        QThread::msleep(stopAnswerPollMs);
    }
    emit recordStopped(answer);
    return answer;
}

bool ZoRecordControl::waitForRecorderExit(int timeoutMs)
{
    // No process, or one not running, counts as exited.
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return true;
    if (m_process->waitForFinished(timeoutMs))
        return true;
    ZO_LOG_POS("ZoSampleThread::waitForRecorderExit");
    writeLog("zomrecord did not exit within %d ms, killed", timeoutMs);
    m_process->killTree();
    return false;
}

RecorderFailure ZoRecordControl::failure() const
{
    QMutexLocker lock(&m_mutex);
    return m_failure;
}

int ZoRecordControl::failureDetail() const
{
    QMutexLocker lock(&m_mutex);
    return m_failureDetail;
}

QString ZoRecordControl::narrationFailure() const
{
    // The detail is an errno for FileNotWritable and a sound-device error code for
    // DeviceNotOpened, where 0 means no code is known.
    const int detail = failureDetail();
    switch (failure()) {
    case RecorderFailure::None: {
        const QString end = recorderEnd();
        // With no failure, the text is the early-end reason, if any; once Record was sent, it adds
        // that the narration up to then is kept.
        if (end.isEmpty() || !timeline().hasRecordStart())
            return end;
        return end + QLatin1Char(' ') + tr("The video has the narration recorded up to then.");
    }
    case RecorderFailure::FileNotWritable:
        return tr("No narration was recorded: the sound file %1 could not be written (%2).")
            .arg(QDir::toNativeSeparators(m_audioFile), qt_error_string(detail));
    case RecorderFailure::NoInputDevice:
        return tr("No narration was recorded: no microphone was found.");
    case RecorderFailure::DeviceNotOpened:
        return detail == 0 ? tr("No narration was recorded: the microphone could not be opened.")
                           : tr("No narration was recorded: the microphone could not be opened (%1).")
                                 .arg(ZoSoundDevices::errorText(detail));
    case RecorderFailure::NothingCaptured:
        return tr("No narration was recorded: the microphone delivered no sound.");
    }
    // Reached for a failure value the switch does not name.
    return tr("No narration was recorded.");
}

QString ZoRecordControl::recorderEnd() const
{
    QMutexLocker lock(&m_mutex);
    return m_recorderEnd;
}

// zomrecord's process has ended. Before Stop that ends the narration: the
// presenter is told at once, in words, when and why.
void ZoRecordControl::noteRecorderEnd(int exitCode, bool crashed)
{
    // Set first, so stopRecord() sees the recorder gone in its checks and its wait.
    m_recorderGone = true;
    // After Stop was written, the end is expected and is not reported.
    if (m_stopWritten)
        return;
    const quint32 now = ZoClock::ms();
    // Ended by a signal it caught, it finished the WAV and answered as on Stop.
    const bool answered = readAnswer() == RecorderCommand::Stopped;
    QString reason;
    {
        QMutexLocker lock(&m_mutex);
        // The signal is the one the recorder reported with Stopped; otherwise a crash's exit code
        // is taken as the signal; otherwise the plain exit code is reported.
        const int signal = answered && m_endSignal > 0 ? m_endSignal : (crashed ? exitCode : 0);
        const QString why = signal > 0
            ? tr("the recorder zomrecord was ended by signal %1 (%2)")
                  .arg(signal)
                  .arg(QString::fromLocal8Bit(::strsignal(signal)))
            : tr("the recorder zomrecord ended with exit code %1").arg(exitCode);
        reason = m_timeline.hasRecordStart()
            ? tr("Narration stopped at %1 of the recording: %2.")
                  .arg(formatTimeText(qint64(m_timeline.showSecondsAt(now) * 100), true), why)
            : tr("No narration was recorded: %1 before the recording started.").arg(why);
        m_recorderEnd = reason;
    }
    // A recorder that answered Stopped has finished its WAV; otherwise the header is sized here.
    if (!answered)
        finishAbandonedWave(m_audioFile);
    ZO_LOG_POS("ZoRecordControl::noteRecorderEnd");
    writeLog("%s", reason.toUtf8().constData());
    emit recorderEnded(reason);
}

bool ZoRecordControl::recorderStarted() const
{
    return m_recorderStarted;
}

void ZoRecordControl::noteShowPlaying()
{
    QMutexLocker lock(&m_mutex);
    // Clock readings are taken under the mutex, so a reader of the timeline never sees it half
    // updated.
    m_timeline.noteShowPlaying(ZoClock::ms());
}

void ZoRecordControl::noteShowPaused()
{
    QMutexLocker lock(&m_mutex);
    m_timeline.noteShowPaused(ZoClock::ms());
}

ZoRecordTimeline ZoRecordControl::timeline() const
{
    QMutexLocker lock(&m_mutex);
    // A copy is returned, so callers can read it without holding the lock.
    return m_timeline;
}

double ZoRecordControl::recordedSeconds() const
{
    return timeline().recordedSeconds();
}
