#include "zorecordcontrol.h"
#include "vorpaneunits.h"
#include "zoclock.h"
#include "zoconsoleprocess.h"
#include "zolog.h"
#include "zoplatform.h"
#include "zosounddevices.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>

void ZoRecordTimeline::noteShowPlaying(quint32 now)
{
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
    quint32 narrationStart = m_captureStartTime;
    if (!m_hasCaptureStart) {
        if (!m_hasRecordStart)
            return 0;
        ZO_LOG_POS("ZoSampleThread::recordedSeconds");
        writeLog("no capture start from zomrecord, the Record time is used");
        narrationStart = m_recordStartTime;
    }
    // Unsigned differences survive the clock's wrap; a start before the
    // show's gives a negative span.
    const qint64 span = qint32(narrationStart - m_showStartTime);
    if (span <= 0)
        return 0;
    qint64 paused = 0;
    for (const Pause &pause : m_pauses) {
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
    m_format = format;
    if (!isAttached())
        return;
    if (!m_process) {
        m_process = new ZoConsoleProcess(this);
        // Counted where the suspension happens, whatever thread asked for it.
        connect(m_process, &ZoConsoleProcess::paused, this, [this] { ++m_suspendCount; },
                Qt::DirectConnection);
        connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            ZO_LOG_POS("ZoSampleThread::startRecorderProcess");
            writeLog("%s", m_process->program().toUtf8().constData());
        });
    }
    startRecorderProcess();
}

void ZoRecordControl::startRecorderProcess()
{
    if (!m_process)
        return;
    m_process->killTree();
    Vorpaneunits::KillProcessByName(QStringLiteral("zomrecord"));
    m_suspendCount = 0;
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
    return {option.arg(QStringLiteral("-samplerate")).arg(m_format.sampleRate),
            option.arg(QStringLiteral("-bitcount")).arg(m_format.bitCount),
            option.arg(QStringLiteral("-channels")).arg(m_format.channels)};
}

bool ZoRecordControl::writeCommand(RecorderCommand command, const QString &path)
{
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
    if (contents.command == RecorderCommand::Stopped) {
        if (contents.captureStart >= 0)
            m_timeline.noteCaptureStart(ZoClock::msAt(contents.captureStart));
        m_failure = contents.failure;
        m_failureDetail = contents.failureDetail;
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
    if (!checkAudioFile() || !writeCommand(RecorderCommand::Record, m_audioFile))
        return false;
    QMutexLocker lock(&m_mutex);
    m_timeline.noteRecordStart(ZoClock::ms());
    return true;
}

void ZoRecordControl::slotRecordStart()
{
    if (!isAttached())
        return;
    if (!m_recorderStarted.exchange(true)) {
        if (sendRecordCommand())
            emit recordStarted();
        return;
    }
    if (!m_process)
        return;
    if (m_suspendCount > 0)
        --m_suspendCount;
    const qint64 resumedAt = ZoClock::monotonicMs();
    const bool resumed = m_process->resume();
    ZO_LOG_POS("ZoRecordControl::slotRecordStart");
    writeLog("recorder resumed at %lld: %s, %d pauses open", resumedAt, resumed ? "yes" : "no", m_suspendCount.load());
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
        RecordControlBlock::writeHold(m_block, {m_holdNumber.load(), m_pausedAt.load(), -1});
    }
    m_process->pause();
    ZO_LOG_POS("ZoRecordControl::slotRecordPause");
    writeLog("recorder paused at %lld, %d pauses open", m_pausedAt.load(), m_suspendCount.load());
}

int ZoRecordControl::stopRecord()
{
    if (!isAttached()) {
        ZO_LOG_POS("ZoSampleThread::stopRecord");
        writeLog("%s", "");
        return 0;
    }
    // The recording stopped when the recorder was last paused, or now.
    const qint64 now = ZoClock::monotonicMs();
    const qint64 pausedAt = m_pausedAt;
    const qint64 stopAt = m_suspendCount > 0 && pausedAt >= 0 ? pausedAt : now;
    ZO_LOG_POS("ZoRecordControl::stopRecord");
    writeLog("recording stops at %lld, asked at %lld", stopAt, now);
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
        QMutexLocker lock(&m_mutex);
        contents.writeTo(m_block);
    }

    int answer = 0;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (readAnswer() == RecorderCommand::Stopped) {
            answer = int(RecorderCommand::Stopped);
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
    const int detail = failureDetail();
    switch (failure()) {
    case RecorderFailure::None:
        return QString();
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
    return tr("No narration was recorded.");
}

bool ZoRecordControl::recorderStarted() const
{
    return m_recorderStarted;
}

void ZoRecordControl::noteShowPlaying()
{
    QMutexLocker lock(&m_mutex);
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
    return m_timeline;
}

double ZoRecordControl::recordedSeconds() const
{
    return timeline().recordedSeconds();
}
