/*
 * Converts a presentation into a video through a chain of numbered phases. The show is sampled on
 * a ZoSampleThread; "sonmerge" mixes the sound; "tranzo" or "pixweave" encodes the pictures into a
 * silent video; "tranzo" merges video and sound, or the silent video is moved into place. Each
 * step sets m_phase before it starts and emits convertPhaseChaned(m_phase) when it ends. A direct
 * connection turns that signal into enterNewphase, which starts the next step. convertSlideImages
 * is a separate one-step run that encodes slide pictures from an XML list. All runs share m_state,
 * m_heldEnd (an end held back by Pause), m_partialOutput (the hidden output name until takeOutput
 * commits it) and m_failed, which makes fail report only once.
 */
#include "zopptconveter.h"
#include "audioclipbuilder.h"
#include "encoderoptions.h"
#include "filecopythread.h"
#include "outputparsers.h"
#include "videocmdfile.h"
#include "vorpaneflags.h"
#include "vorpaneunits.h"
#include "zoconsoleprocess.h"
#include "zoeffectmodel.h"
#include "zosamplethread.h"
#include "zoslidepainter.h"
#include "zogpuacceleratormgr.h"
#include "zolog.h"
#include "zoplatform.h"
#include "zopref.h"

#include <QDebug>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// kGpuProperty is kept on the shared instance() and read by isGpuEncoding. kH264Property is set on
// the converter whose profile asked for h264 while GPU acceleration was available.
const char *const kGpuProperty = "item_gpu";
const char *const kH264Property = "item_h264";

// Attribute values of the slide list are escaped so any path survives.
QString xmlAttribute(const QString &value)
{
    // For example, the path a&b "c".bmp becomes a&amp;b &quot;c&quot;.bmp, so quotes in a path
    // cannot end the fullpath attribute early.
    return value.toHtmlEscaped();
}

} // namespace

namespace {
// Queued connections carry the exit status across threads.
const int kExitStatusType = qRegisterMetaType<QProcess::ExitStatus>("QProcess::ExitStatus");
} // namespace

// Used only by instance(). With no profile, profileValue gives an invalid QVariant for every key.
ZoPPTConveter::ZoPPTConveter() = default;

ZoPPTConveter::ZoPPTConveter(ZomProfileData *profile, const QString &workFolder, double recordingOffset,
                             double showDuration)
    : m_profile(profile)
    , m_workFolder(workFolder)
    , m_recordingOffset(recordingOffset)
    , m_showDuration(showDuration)
{
    if (m_profile) {
        const ProfileUserItem &user = m_profile->userItem;
        // secondsPerSlide is -1 when the presentation's own timings are used. A profile duration
        // from 1 to 100 is taken as it is. Any other value falls back to 2 and sets fourth to -1.
        if (user.usePPTTime) {
            m_sampleSettings.secondsPerSlide = -1;
        } else if (user.duration >= 1 && user.duration <= 100) {
            m_sampleSettings.secondsPerSlide = user.duration;
        } else {
            m_sampleSettings.secondsPerSlide = 2;
            m_sampleSettings.fourth = -1;
        }
        // Not muted gives no background sound. Muted with the presentation's sounds gives -1 and
        // the sound effects. Otherwise the background file is used with its loop and effect flags.
        // m_audioPath then starts as that file; the mix reads it, and if no mix replaces it,
        // startMerge uses it as it is.
        if (!user.mute) {
            m_background = {0, QString(), false, false};
        } else if (user.usePPTSound) {
            m_background = {-1, QString(), false, true};
        } else {
            m_background = {0, user.backGroundFileName, user.LoopPlay, user.soundEffect};
            m_audioPath = user.backGroundFileName;
        }
    }
    // With a direct connection, enterNewphase runs inside each emit. Code that follows an emit
    // therefore runs after the next phase has already started.
    connect(this, &ZoPPTConveter::convertPhaseChaned, this, &ZoPPTConveter::enterNewphase, Qt::DirectConnection);
}

ZoPPTConveter::~ZoPPTConveter()
{
    // Running programs, the copy thread and the sample thread are all ended with the object.
    killProcesses();
}

ZoPPTConveter *ZoPPTConveter::instance()
{
    // Created on the first call and never deleted. The shared GPU state lives on this object.
    static ZoPPTConveter *shared = new ZoPPTConveter();
    return shared;
}

bool ZoPPTConveter::isGpuEncoding()
{
    return instance()->property(kGpuProperty).toBool();
}

void ZoPPTConveter::setSampleTask(const QString &presentationPath, const QString &targetName,
                                  const SampleSettings &settings)
{
    m_presentationPath = presentationPath;
    m_targetName = targetName;
    m_sampleSettings = settings;
    // Phase 1 begins with sampling the show.
    m_phase = 1;
}

void ZoPPTConveter::setSampleSize(int width, int height)
{
    m_sampleWidth = width;
    m_sampleHeight = height;
}

void ZoPPTConveter::setRecordResult(const QStringList &segments, const QString &resultFile,
                                    const QString &recordedAudio, const QSize &pictureSize,
                                    const BackgroundSoundSettings &background, const QString &targetName)
{
    m_segments = segments;
    m_resultFile = resultFile;
    m_recordedAudio = recordedAudio;
    m_pictureSize = pictureSize;
    m_background = background;
    m_targetName = targetName;
    // Phase 2 skips sampling. The segments, result file and picture size given here feed the sound
    // mix and the encoding.
    m_phase = 2;
}

void ZoPPTConveter::setWatermarkModel(ZoEffectModel *model)
{
    m_watermark = model;
}

void ZoPPTConveter::setSlideImages(const QStringList &slides, int width, int height, const QString &targetName)
{
    m_targetName = targetName;
    m_pictureSize = QSize(width, height);
    m_slideImages = slides;
    // m_slideCount is the total that the one-step run's picture reports are measured against.
    m_slideCount = slides.size();
}

void ZoPPTConveter::start()
{
    // Acts only while m_state is Idle. It emits the stored phase, which enterNewphase maps to the
    // first step.
    if (m_state == Idle)
        emit convertPhaseChaned(m_phase);
}

QVariant ZoPPTConveter::profileValue(const QString &key) const
{
    return m_profile ? m_profile->values.value(key) : QVariant();
}

QString ZoPPTConveter::makeOutputFile() const
{
    // The folder is the last output folder kept in the preferences, or the default one. It is
    // created if missing, and the target name is made unique inside it.
    QString folder = ZoPref::value(QStringLiteral("comboBoxDestOutput_history"),
                                   Vorpaneunits::GetDefaultOutputFolder()).toString();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    Vorpaneunits::CreateFolder(folder);
    return QDir::toNativeSeparators(Vorpaneunits::MakeUniqueFileName(folder + m_targetName));
}

QString ZoPPTConveter::extName() const
{
    return profileValue(QStringLiteral("/ext_name")).toString();
}

QString ZoPPTConveter::makeWorkFile(const QString &extension) const
{
    return QDir::toNativeSeparators(Vorpaneunits::GetUniqueFilePath(m_workFolder, extension));
}

QString ZoPPTConveter::cmdFile() const
{
    // The folder is joined without a separator, so this names cmd.txt inside the folder only when
    // m_workFolder ends with one.
    return m_workFolder + QStringLiteral("cmd.txt");
}

// ---- phases ---------------------------------------------------------------

void ZoPPTConveter::enterNewphase(int oldphase)
{
    // The value is the phase the job is entering: 1 samples, 2 mixes, 3 encodes, 4 merges, and 5
    // reports success with full progress and exit code 0.
    switch (oldphase) {
    case 1:
        startSampling();
        break;
    case 2:
        startAudioMix();
        break;
    case 3:
        startPictureVideo();
        break;
    case 4:
        startMerge();
        break;
    case 5:
        emit convertProgress(1.0);
        emit convertFinished(0, QProcess::NormalExit);
        break;
    default:
        break;
    }
}

void ZoPPTConveter::startSampling()
{
    // A new sample thread is made for each run; killProcesses disconnects, stops and deletes it.
    // Its signals come from another thread, so they are queued to this object.
    m_sampleThread = new ZoSampleThread(false);
    connect(this, &ZoPPTConveter::SummaryThreadFinished, m_sampleThread, &ZoSampleThread::slotSummaryThreadFinished);
    connect(m_sampleThread, &QThread::started, this, &ZoPPTConveter::on_sampleThreadStart, Qt::QueuedConnection);
    connect(m_sampleThread, &ZoSampleThread::SampleStarted, this, &ZoPPTConveter::on_sampleStart, Qt::QueuedConnection);
    connect(m_sampleThread, &ZoSampleThread::SampleFinished, this, &ZoPPTConveter::on_sampleFinished,
            Qt::QueuedConnection);
    connect(m_sampleThread, &ZoSampleThread::SampleError, this, &ZoPPTConveter::on_sampleError, Qt::QueuedConnection);
    connect(m_sampleThread, &ZoSampleThread::SampleProgress, this, &ZoPPTConveter::on_sampleProgress,
            Qt::QueuedConnection);
    connect(m_sampleThread, &ZoSampleThread::GetPPTInfoFinished, this, &ZoPPTConveter::on_GetPPTInfoFinished,
            Qt::QueuedConnection);
    m_sampleThread->setSlideSize(m_sampleWidth, m_sampleHeight);
    const QString rate = profileValue(QStringLiteral("ab/ar/ac")).toString();
    if (!rate.isEmpty())
        m_sampleThread->setSampleRate(rate.toInt());
    m_sampleThread->setPaths(m_presentationPath, m_workFolder);
    SampleSettings settings = m_sampleSettings;
    // A PSP profile samples at 1.2 times the size; for example, 640×480 becomes 768×576.
    if (profileValue(QStringLiteral("/name")).toString().compare(QLatin1String("PSP"), Qt::CaseInsensitive) == 0) {
        settings.width = int(settings.width * 1.2);
        settings.height = int(settings.height * 1.2);
    }
    m_sampleThread->setSampleSettings(settings);
    // m_phase is set before the thread starts, so on_sampleFinished moves on to phase 2.
    m_phase = 2;
    m_sampleThread->start(QThread::InheritPriority);
}

void ZoPPTConveter::startAudioMix()
{
    m_audioMixStarted = false;
    // After sampling, its segments, result file, duration and picture size replace those set by
    // setRecordResult.
    if (m_sampleThread) {
        m_segments = m_sampleThread->recordSegments();
        m_resultFile = m_sampleThread->resultFile();
        m_showDuration = m_sampleThread->duration();
        m_pictureSize = m_sampleThread->sampleSize();
    } else {
        // A recorded task skips the show: its weights go to the encoding.
        m_pictureVideoWeight = m_showStartWeight + m_pictureVideoWeight + m_showWeight;
    }
    // The result file must exist and the show must last more than 0 and less than 7200 seconds;
    // otherwise phase 2 fails with -1.
    if (!QFile::exists(m_resultFile) || !(m_showDuration > 0 && m_showDuration < 7200)) {
        fail(-1, 2);
        return;
    }
    const QStringList args = audioMixArguments();
    // With nothing to mix, encoding starts at once. m_audioPath is left as it was, for startMerge
    // to test.
    if (args.isEmpty()) {
        enterNewphase(3);
        return;
    }
    ZoConsoleProcess *process = newChild(m_audioMixProcess);
    // Set before the start, so the mixer's successful end emits phase 3.
    m_phase = 3;
    connectChild(process);
    // -2 means the program could not be started, here because its executable is missing.
    if (!startProcess(process, args, QStringLiteral("sonmerge"))) {
        fail(-2, 3);
        return;
    }
    // Set only once the mixer has been started. It is passed on with durationTime and changes the
    // PSP options in profileOptions.
    m_audioMixStarted = true;
}

void ZoPPTConveter::startPictureVideo()
{
    // Every recorded segment must be on disk before encoding; a missing one fails phase 4 with -1.
    if (!Vorpaneunits::IsAllFilesExist(m_segments)) {
        fail(-1, 4);
        return;
    }
    const QString unreadable = unreadableWatermark();
    if (!unreadable.isEmpty()) {
        fail(-1, 4, unreadable);
        return;
    }
    const QStringList args = pictureVideoArguments();
    ZoConsoleProcess *process = newChild(m_pictureVideoProcess);
    m_phase = 4;
    connectChild(process);
    // When cmd.txt lists videos, pictureVideoArguments returns just the quoted cmd.txt path, and
    // "pixweave" reads it. Otherwise "tranzo" gets the segments directly.
    const QString program = args.value(0).contains(QLatin1String("cmd.txt")) ? QStringLiteral("pixweave")
                                                                              : QStringLiteral("tranzo");
    if (!startProcess(process, args, program)) {
        fail(-2, 4);
        return;
    }
    // The PSP thumbnail is a side run from the segments. Its end does not affect the job.
    if (profileValue(QStringLiteral("/name")).toString().compare(QLatin1String("PSP"), Qt::CaseInsensitive) == 0)
        makeThumbnail(false);
}

void ZoPPTConveter::startMerge()
{
    // No sound file means nothing to merge; the silent video becomes the result.
    if (!QFile::exists(m_audioPath)) {
        moveSilentVideo();
        return;
    }
    if (!QFile::exists(m_videoPath)) {
        fail(-1, 5);
        return;
    }
    m_outputPath = makeOutputFile();
    // The merge writes under the hidden name from m_partialOutput. finishStep's takeOutput gives
    // the file its final name only when the merge succeeds.
    const QStringList args = mergeArguments(m_videoPath, m_audioPath, m_partialOutput.begin(m_outputPath));
    ZoConsoleProcess *process = newChild(m_mergeProcess);
    m_phase = 5;
    connectChild(process);
    if (!startProcess(process, args, QStringLiteral("tranzo")))
        fail(-2, 5);
}

// Nothing to merge: the silent video is the result. It goes under the hidden
// name as a merged video is written, by a rename, or by a copy when the work
// folder is on another file system, and takes its own name the same way.
void ZoPPTConveter::moveSilentVideo()
{
    // Phase 5 is set here because this path runs no merge program; nameSilentVideo finishes the
    // job itself.
    m_phase = 5;
    m_outputPath = makeOutputFile();
    const QString hidden = m_partialOutput.begin(m_outputPath);
    if (::rename(QFile::encodeName(m_videoPath).constData(), QFile::encodeName(hidden).constData()) == 0) {
        nameSilentVideo();
        return;
    }
    // EXDEV means the two paths are on different file systems; any other rename error fails the
    // job, with the system's message.
    if (errno != EXDEV) {
        fail(-1, 5, tr("The video could not be moved to %1: %2")
                        .arg(QDir::toNativeSeparators(m_outputPath), QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    // The copy runs on its own thread, and its finished signal is queued back to
    // onSilentVideoCopied.
    m_videoCopy = new FileCopyThread(m_videoPath, hidden);
    connect(m_videoCopy, &QThread::finished, this, &ZoPPTConveter::onSilentVideoCopied);
    m_videoCopy->start();
}

void ZoPPTConveter::onSilentVideoCopied()
{
    // Stopped meanwhile: the copy is gone with what it wrote.
    if (!m_videoCopy)
        return;
    if (m_state == Paused) {
        // The held end calls this slot again from resume(), once m_state is Running.
        m_heldEnd = [this] { onSilentVideoCopied(); };
        return;
    }
    const bool copied = m_videoCopy->succeeded();
    const QString why = m_videoCopy->errorString();
    delete m_videoCopy;
    m_videoCopy = nullptr;
    if (!copied) {
        fail(-1, 5, tr("The video could not be copied to %1: %2")
                        .arg(QDir::toNativeSeparators(m_outputPath), why.isEmpty() ? tr("unknown error") : why));
        return;
    }
    // The source is removed only after a successful copy, so the result plays the part of a move.
    QFile::remove(m_videoPath);
    nameSilentVideo();
}

void ZoPPTConveter::nameSilentVideo()
{
    if (!takeOutput()) {
        fail(-1, 5);
        return;
    }
    // Emitting 5 goes straight through enterNewphase to the success report.
    emit convertPhaseChaned(5);
}

void ZoPPTConveter::fail(int code, int phase, const QString &reason)
{
    // The hidden output is dropped on every call, even a repeated one. The signals below are sent
    // only on the first failure.
    m_partialOutput.discard();
    if (m_failed)
        return;
    m_failed = true;
    if (!reason.isEmpty())
        tellReason(reason);
    // convertError names the code and phase, and convertFinished follows at once with the same
    // code.
    emit convertError(code, phase);
    emit convertFinished(code, QProcess::NormalExit);
}

// What the user reads in the task's Log, and the program's log keeps.
void ZoPPTConveter::tellReason(const QString &reason)
{
    ZO_LOG_POS("ZoPPTConveter::tellReason");
    writeLog("%s", reason.toUtf8().constData());
    // The reason is sent as one UTF-8 line with the flag that on_StderrReady uses for error
    // output.
    emit logAdvise(reason.toUtf8() + '\n', true);
}

// The written video takes its final name; the task reads it from outputPath.
bool ZoPPTConveter::takeOutput()
{
    // commit returns an empty name when the hidden file could not take its final name.
    const QString written = m_partialOutput.commit();
    if (written.isEmpty()) {
        const QString why = m_partialOutput.errorString();
        tellReason(tr("The video could not be named %1: %2")
                       .arg(QDir::toNativeSeparators(m_outputPath), why.isEmpty() ? tr("unknown error") : why));
        return false;
    }
    ZO_LOG_POS("ZoPPTConveter::takeOutput");
    m_outputPath = written;
    writeLog("video saved as %s", qPrintable(m_outputPath));
    return true;
}

// The one-step run's end: the pictures unstamped again, the video named when
// the run succeeded and removed otherwise. Returns the code to report.
int ZoPPTConveter::closeOneStep(int exitCode, QProcess::ExitStatus exitStatus)
{
    // The pictures are restored on every end, successful or not, so the next run finds them
    // unstamped.
    restoreSlidePictures();
    if (exitCode == 0 && exitStatus == QProcess::NormalExit)
        return takeOutput() ? 0 : -1;
    m_partialOutput.discard();
    return exitCode;
}

// A mix that did not end well leaves nothing: a killed mixer cannot clean up
// its WAV, nor the pieces of the encoded sound named after it.
void ZoPPTConveter::removeMixOutput()
{
    // Example: for /w/mix.wav, every file in /w whose name starts with "mix.wav." is removed, and
    // then mix.wav itself.
    const QFileInfo wav(m_audioPath);
    QDir folder = wav.absoluteDir();
    const QString prefix = wav.fileName() + QLatin1Char('.');
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (name.startsWith(prefix))
            folder.remove(name);
    }
    QFile::remove(m_audioPath);
}

// ---- child programs -------------------------------------------------------

ZoConsoleProcess *ZoPPTConveter::newChild(ZoConsoleProcess *&slot)
{
    // The old process is disconnected before it is deleted, so its last signals cannot reach this
    // object. Deleting a running QProcess kills it.
    if (slot) {
        slot->disconnect(this);
        delete slot;
    }
    // Separate channels let on_StdoutReady and on_StderrReady tell progress output and error
    // output apart.
    slot = new ZoConsoleProcess(this, QProcess::SeparateChannels);
    return slot;
}

void ZoPPTConveter::connectChild(ZoConsoleProcess *process)
{
    connect(process, &QProcess::readyReadStandardOutput, this, &ZoPPTConveter::on_StdoutReady);
    connect(process, &QProcess::readyReadStandardError, this, &ZoPPTConveter::on_StderrReady);
    connect(process, &QProcess::started, this, &ZoPPTConveter::on_Started);
    connect(process, &ZoConsoleProcess::paused, this, &ZoPPTConveter::on_Paused);
    connect(process, &ZoConsoleProcess::resumed, this, &ZoPPTConveter::on_Resumed);
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &ZoPPTConveter::on_Finished);
    connect(process, &QProcess::errorOccurred, this, &ZoPPTConveter::on_Error);
}

bool ZoPPTConveter::startProcess(ZoConsoleProcess *process, const QStringList &arguments, const QString &programName)
{
    if (!process)
        return false;
    const QString exe = ZoPlatform::programPath(programName);
    if (!QFile::exists(exe)) {
        ZO_LOG_POS("ZoPPTConveter::startProcess");
        writeLog("tranzo is not exist");
        return false;
    }
    // The arguments are joined into one line and then split again with splitCommand. This turns an
    // entry such as "-threads 4" or "-map 0:0 -map 1:0" into separate words, while a quoted path
    // stays one word.
    QString line = ZoPlatform::quoted(QDir::toNativeSeparators(exe)) + QLatin1Char(' ');
    for (const QString &argument : arguments)
        line += argument + QLatin1Char(' ');
    ZO_LOG_POS("ZoPPTConveter::startProcess");
    writeLog("%s", qPrintable(line));
    // A side run (the thumbnail) neither holds nor moves the job.
    const bool step = process == m_oneStepProcess || phaseOf(process) != 0;
    const bool hold = step && m_state == Paused;
    if (step && !hold) {
        // Only job steps set Running and emit TRANZOStarted(1); while paused they leave the state
        // alone.
        m_state = Running;
        emit TRANZOStarted(1);
    }
    QStringList words = QProcess::splitCommand(line);
    const QString program = words.takeFirst();
    process->start(program, words, QIODevice::ReadWrite);
    if (hold) {
        // The program must not make progress before the user resumes.
        process->waitForStarted();
        process->pause();
    }
    return true;
}

int ZoPPTConveter::phaseOf(const QObject *process) const
{
    // One-step and side runs give 0, so no phase is failed or advanced for them.
    if (process == m_audioMixProcess)
        return 3;
    if (process == m_pictureVideoProcess)
        return 4;
    if (process == m_mergeProcess)
        return 5;
    return 0;
}

void ZoPPTConveter::addAudioWeightOnce()
{
    // The mix's share of progress is added at most once, by whichever comes first: the mixer's or
    // the encoder's first output.
    if (m_audioWeightAdded)
        return;
    m_progress += m_audioMixWeight;
    emit convertProgress(m_progress);
    m_audioWeightAdded = true;
}

void ZoPPTConveter::on_StdoutReady()
{
    QObject *source = sender();
    QByteArray chunk;
    if (source == m_audioMixProcess) {
        chunk = m_audioMixProcess->readAllStandardOutput();
        addAudioWeightOnce();
    } else if (source == m_pictureVideoProcess) {
        // Nothing was mixed: the encoder's first output counts for the mix.
        addAudioWeightOnce();
        chunk = m_pictureVideoProcess->readAllStandardOutput();
        if (!chunk.isEmpty()) {
            // The encoder's share is scaled by m_pictureVideoWeight and capped, so that the merge
            // keeps its share. For example, with m_mergeWeight 0.1 the value never goes above 0.9.
            const double v = m_progress + parseEncodeTime(chunk) * m_pictureVideoWeight;
            emit convertProgress(qMin(v, 1 - m_mergeWeight));
        }
    } else if (source == m_mergeProcess) {
        // On the merger's first output, the encoder's full share is added once to m_progress,
        // capped the same way.
        if (!m_mergeWeightAdded) {
            m_progress = qMin(m_progress + m_pictureVideoWeight, 1 - m_mergeWeight);
            emit convertProgress(m_progress);
            m_mergeWeightAdded = true;
        }
        chunk = m_mergeProcess->readAllStandardOutput();
    } else if (source == m_oneStepProcess) {
        chunk = m_oneStepProcess->readAllStandardOutput();
    } else {
        return;
    }
    if (!chunk.isEmpty())
        emit logAdvise(chunk, false);
}

void ZoPPTConveter::on_StderrReady()
{
    QObject *source = sender();
    QByteArray chunk;
    if (source == m_audioMixProcess) {
        chunk = m_audioMixProcess->readAllStandardError();
    } else if (source == m_mergeProcess) {
        chunk = m_mergeProcess->readAllStandardError();
    } else if (source == m_pictureVideoProcess) {
        chunk = m_pictureVideoProcess->readAllStandardError();
        // The duration is taken from the first error chunk that holds it. GetPtoVTime gives 0 when
        // it finds none, so the next chunk is tried.
        if (!chunk.isEmpty() && m_encodeDuration == 0)
            m_encodeDuration = GetPtoVTime(chunk);
    } else if (source == m_oneStepProcess) {
        chunk = m_oneStepProcess->readAllStandardError();
        if (!chunk.isEmpty()) {
            // Picture reports written close together arrive in one chunk.
            const QList<QByteArray> reports = pictureReports(chunk);
            for (const QByteArray &report : reports)
                onPictureReport(parsePictureNumber(report));
        }
    } else {
        return;
    }
    if (!chunk.isEmpty())
        emit logAdvise(chunk, true);
}

QList<QByteArray> ZoPPTConveter::pictureReports(const QByteArray &chunk)
{
    static const QByteArray marker("Duration:");
    QList<QByteArray> reports;
    int from = 0;
    // Each piece runs from the previous cut to just after a "Duration:" marker, and the next cut
    // is after that line's newline. For example, "a Duration: 1\nb Duration: 2\n" gives "a
    // Duration:" and "b Duration:". Text after the last marker's line is dropped. A chunk with no
    // marker is kept whole as one report.
    for (int at = chunk.indexOf(marker); at >= 0; at = chunk.indexOf(marker, from)) {
        reports << chunk.mid(from, at + marker.size() - from);
        const int lineEnd = chunk.indexOf('\n', at);
        from = lineEnd < 0 ? chunk.size() : lineEnd + 1;
    }
    if (reports.isEmpty())
        reports << chunk;
    return reports;
}

void ZoPPTConveter::onPictureReport(int n)
{
    // A count of 0 means no run is waiting for reports, either because none was set or because the
    // last picture was already reported. The report is only logged.
    if (m_slideCount == 0) {
        ZO_LOG_POS("ZoPPTConveter::on_StderrReady");
        writeLog("Picture Num:%d", m_slideCount);
        return;
    }
    emit convertSlidesIndex(n, m_slideCount);
    // Example: picture 3 of 12 gives progress 0.25.
    emit convertProgress(double(n) / m_slideCount);
    // After the last picture, the count is cleared so that later reports are ignored.
    if (n == m_slideCount)
        m_slideCount = 0;
}

double ZoPPTConveter::GetPtoVTime(const QByteArray &chunk)
{
    double seconds = 0;
    if (!parseInputDuration(chunk, &seconds)) {
        ZO_LOG_POS("ZoPPTConveter::GetPtoVTime");
        writeLog("%s", "");
        return 0;
    }
    // The flag tells the receiver whether a sound mix was started for this job.
    emit durationTime(seconds, m_audioMixStarted);
    return seconds;
}

double ZoPPTConveter::parseEncodeTime(const QByteArray &chunk) const
{
    return ::parseEncodeTime(chunk, m_encodeDuration);
}

void ZoPPTConveter::on_Started()
{
    QObject *source = sender();
    // The GPU state signal comes from the shared instance, where the GPU property is kept.
    if (source == m_pictureVideoProcess && isGpuEncoding())
        emit instance()->sglVideoConvertState();
    else if (source == m_oneStepProcess)
        emit convertStarted();
}

void ZoPPTConveter::setGpuEncoding(bool on)
{
    // Both the flag and its signal belong to the shared instance, whichever converter calls this.
    instance()->setProperty(kGpuProperty, on);
    emit instance()->sglVideoConvertState();
}

void ZoPPTConveter::on_Paused()
{
    // TRANZOStarted carries 1 for running or resumed, 2 for paused and 3 for stopped. A paused
    // encoder turns the GPU state off; on resume it returns only if this converter chose h264 with
    // the GPU.
    if (sender() == m_pictureVideoProcess && isGpuEncoding())
        setGpuEncoding(false);
    emit TRANZOStarted(2);
}

void ZoPPTConveter::on_Resumed()
{
    if (sender() == m_pictureVideoProcess && property(kH264Property).toBool())
        setGpuEncoding(true);
    emit TRANZOStarted(1);
}

void ZoPPTConveter::on_Error(QProcess::ProcessError error)
{
    QObject *source = sender();
    const int phase = phaseOf(source);
    if (phase != 0) {
        static const char *const messages[] = {"audio mixing failed", "pic to video failed", "Video audio merging failed"};
        ZO_LOG_POS("ZoPPTConveter::on_Error");
        // messages holds one line each for phases 3, 4 and 5, in that order.
        writeLog("%s", messages[phase - 3]);
    }
    // Only FailedToStart ends the job here. Other errors are logged, and the job waits for
    // finished.
    if (error != QProcess::FailedToStart)
        return;
    // A program that never ran sends no finished signal: end the task here.
    if (phase != 0)
        fail(-2, phase);
    else if (source == m_oneStepProcess)
        emit convertFinished(closeOneStep(-2, QProcess::NormalExit), QProcess::NormalExit);
}

void ZoPPTConveter::on_Finished(int exitCode, QProcess::ExitStatus exitStatus)
{
    auto *source = static_cast<ZoConsoleProcess *>(sender());
    if (m_state == Paused) {
        // A Pause that came as the program was ending holds the job here.
        m_heldStep = source;
        // m_heldStep makes killProcesses clean up the held step as if it were running. The
        // captured code and status are replayed by resume().
        m_heldEnd = [this, source, exitCode, exitStatus] { finishStep(source, exitCode, exitStatus); };
        return;
    }
    finishStep(source, exitCode, exitStatus);
}

void ZoPPTConveter::finishStep(ZoConsoleProcess *source, int exitCode, QProcess::ExitStatus exitStatus)
{
    // m_state leaves Running here, so a later pause() finds no program to suspend and only holds
    // the drawings.
    m_state = ChildFinished;
    if (source == m_oneStepProcess) {
        // A one-step run reports its end first, then progress 1 on a normal exit or 0 on a crash.
        emit convertFinished(closeOneStep(exitCode, exitStatus), exitStatus);
        emit convertProgress(exitStatus == QProcess::NormalExit ? 1.0 : 0.0);
        return;
    }
    const int phase = phaseOf(source);
    if (phase == 0)
        return;
    // A program ended by a signal failed even when its code reads 0.
    int code = exitStatus == QProcess::CrashExit && exitCode == 0 ? -1 : exitCode;
    if (code != 0 && source == m_audioMixProcess)
        removeMixOutput();
    // A merge counts only if its output can also be given its final name.
    if (code == 0 && source == m_mergeProcess && !takeOutput())
        code = -1;
    if (code != 0)
        fail(code, phase);
    else
        emit convertPhaseChaned(m_phase);
    // This runs after the next phase has already started through the direct connection, and after
    // failures too.
    if (source == m_pictureVideoProcess)
        setGpuEncoding(false);
}

void ZoPPTConveter::on_SummaryThreadFinished()
{
    emit SummaryThreadFinished();
}

void ZoPPTConveter::on_sampleThreadStart()
{
    emit ConvertsampleThreadStart();
}

void ZoPPTConveter::on_sampleStart()
{
    emit convertStarted();
    // The show start's share of progress is added when the show starts.
    m_progress += m_showStartWeight;
    emit convertProgress(m_progress);
}

void ZoPPTConveter::on_sampleProgress(int curIndex, int total)
{
    // Example: a show weight of 0.4 over 20 slides adds 0.02 for each report.
    if (total > 0)
        m_progress += m_showWeight / total;
    const QByteArray line = QStringLiteral("|ppt>>> current slide's index is: %1 total slides is: %2 \n")
                                .arg(curIndex)
                                .arg(total)
                                .toLatin1();
    emit logAdvise(line, false);
    emit convertSlidesIndex(curIndex, total);
    emit convertProgress(m_progress);
}

void ZoPPTConveter::on_sampleFinished(int code)
{
    // A Stopped job ignores sample results that were queued before the stop.
    if (m_state == Stopped)
        return;
    // 102 counts as success like 0, and progress is set to exactly the two show shares before the
    // mix starts.
    if (code == 0 || code == 102) {
        m_progress = m_showStartWeight + m_showWeight;
        emit convertPhaseChaned(2);
        return;
    }
    // The player failed: the task ends here instead of waiting for ever.
    fail(code, 2, m_sampleThread ? m_sampleThread->endReason() : QString());
}

void ZoPPTConveter::on_sampleError(int code)
{
    // Only code 101 (the show did not start) is handled; other sample errors are ignored here.
    if (code != 101)
        return;
    emit SampleError(101);
    if (m_state == Stopped)
        return;
    // The show never started, so no end of it follows: the job ends here.
    const QString blockFailure = m_sampleThread ? m_sampleThread->blockFailure() : QString();
    emit logAdvise((ZoSampleThread::startFailure(m_presentationPath, blockFailure) + QLatin1Char('\n')).toUtf8(), true);
    fail(101, 2);
}

void ZoPPTConveter::on_GetPPTInfoFinished(int count, bool hasTimings)
{
    emit GetItemInfoFinished(count, hasTimings);
}

ZoConsoleProcess *ZoPPTConveter::activeProcess() const
{
    // The one-step run is checked first, then the encoder, the mixer and the merger; the first one
    // not stopped is returned.
    for (ZoConsoleProcess *p : {m_oneStepProcess, m_pictureVideoProcess, m_audioMixProcess, m_mergeProcess}) {
        if (p && p->state() != QProcess::NotRunning) {
            // A program still starting can only be suspended once it runs.
            if (p->state() == QProcess::Starting)
                p->waitForStarted();
            return p;
        }
    }
    return nullptr;
}

// A Pause holds the job whatever it is doing: the running program stops, a
// program or copy that ends meanwhile has the job wait for Resume, and the
// next program starts stopped.
void ZoPPTConveter::pause()
{
    // A second Pause, or a Pause after Stop, is only logged.
    if (m_state == Paused || m_state == Stopped) {
        ZO_LOG_POS("ZoPPTConveter::pause");
        writeLog("pptconveter pause error");
        return;
    }
    // Kept so that resume() can go back to this state when nothing was held or suspended.
    m_pausedFrom = m_state;
    m_state = Paused;
    if (ZoConsoleProcess *p = activeProcess()) {
        // A running program is suspended, and the drawings are left alone.
        p->pause();
        return;
    }
    // The show's pictures may be drawing: they stand still too.
    ZoSlidePainter::holdDrawings(m_workFolder, true);
    ZO_LOG_POS("ZoPPTConveter::pause");
    writeLog("pptconveter paused between programs");
    emit ExportPicturePause();
}

void ZoPPTConveter::resume()
{
    // The drawings are released on every call, even when the job was not paused.
    ZoSlidePainter::holdDrawings(m_workFolder, false);
    if (m_state != Paused) {
        ZO_LOG_POS("ZoPPTConveter::resume");
        writeLog("pptconveter resume status error");
        return;
    }
    if (m_heldEnd) {
        // The held end is taken out and cleared before it runs, and m_state is Running first, so
        // it runs once and does not hold itself again.
        const std::function<void()> heldEnd = std::move(m_heldEnd);
        m_heldEnd = nullptr;
        m_heldStep = nullptr;
        m_state = Running;
        emit TRANZOStarted(1);
        heldEnd();
        return;
    }
    if (ZoConsoleProcess *p = activeProcess()) {
        m_state = Running;
        // The suspended program goes on; its own resumed signal triggers TRANZOStarted(1).
        p->resume();
        return;
    }
    // Nothing was held or running, for example during sampling, so the job goes back to its state
    // before the pause.
    m_state = m_pausedFrom;
    ZO_LOG_POS("ZoPPTConveter::resume");
    writeLog("other process in pptconveter resume");
}

void ZoPPTConveter::stop()
{
    // Stopped is set before the kill, so sample signals still queued are ignored by
    // on_sampleFinished and on_sampleError.
    m_state = Stopped;
    killProcesses();
    emit TRANZOStarted(3);
}

void ZoPPTConveter::killProcesses()
{
    ZoSlidePainter::holdDrawings(m_workFolder, false);
    // A step whose end a Pause holds is cleaned up as a running one.
    const auto running = [this](const ZoConsoleProcess *p) {
        return p && (p->state() != QProcess::NotRunning || p == m_heldStep);
    };
    // Both are read before the slots are cleared, because the cleanup after the loop depends on
    // them.
    const bool mixing = running(m_audioMixProcess);
    const bool oneStep = running(m_oneStepProcess);
    for (ZoConsoleProcess **slot : {&m_audioMixProcess, &m_pictureVideoProcess, &m_mergeProcess, &m_oneStepProcess}) {
        if (!*slot)
            continue;
        // A killed program is not a failed one: its signals no longer count.
        (*slot)->disconnect(this);
        (*slot)->killTree();
        delete *slot;
        *slot = nullptr;
    }
    m_heldEnd = nullptr;
    m_heldStep = nullptr;
    // A finished signal from the copy that is still queued then finds m_videoCopy null and
    // returns.
    delete m_videoCopy;
    m_videoCopy = nullptr;
    m_partialOutput.discard();
    // A mixer that was running or held leaves a partial WAV, which is removed.
    if (mixing)
        removeMixOutput();
    // As the run's own end would: the next run stamps the pictures once.
    if (oneStep)
        restoreSlidePictures();
    if (m_sampleThread) {
        // The thread leaves its loop (or its start gate) within one poll.
        m_sampleThread->disconnect(this);
        m_sampleThread->requestStop();
        // The wait returns once the thread has left its loop, so deleting it next does not delete
        // a running thread.
        m_sampleThread->wait();
        delete m_sampleThread;
        m_sampleThread = nullptr;
    }
}

// ---- command lines --------------------------------------------------------

void ZoPPTConveter::profileOptions(QStringList &out, const ZomProfileData *profile, int mode)
{
    // Mode 1 builds merge options and mode 2 encoding options. The GPU flag is cleared on every
    // call and set again only for h264 when the GPU accelerator is in use.
    instance()->setProperty(kGpuProperty, false);
    if (!profile)
        return;
    static const QStringList ignoredValues{QStringLiteral("default"), QStringLiteral("auto"), QStringLiteral("ignore_me")};
    static const QStringList ignoredKeys{QStringLiteral("ss"), QStringLiteral("zoom"), QStringLiteral("s"),
                                         QStringLiteral("filename")};
    for (auto it = profile->values.constBegin(); it != profile->values.constEnd(); ++it) {
        const QString &key = it.key();
        const QVariant &value = it.value();
        if (!value.isValid())
            continue;
        const QString v = value.toString();
        if (ignoredValues.contains(v, Qt::CaseInsensitive))
            continue;
        // Empty keys, keys with a comma, keys starting with '_', and the size and zoom keys
        // handled elsewhere are skipped.
        if (key.isEmpty() || key.contains(QLatin1Char(',')) || key.startsWith(QLatin1Char('_')) || ignoredKeys.contains(key))
            continue;
        // The special cases add options and then still pass through the general rules below. For
        // example, "f"="psp" in mode 1 also gives "-f psp"; in mode 2, psp and xwmv are dropped by
        // the continue.
        if (key == QLatin1String("/ext_name") && v == QLatin1String("avi") && mode == 1) {
            out << QStringLiteral("-acodec") << QStringLiteral("mp3");
        } else if (key == QLatin1String("f") && v == QLatin1String("psp") && m_audioMixStarted && mode == 1) {
            out << QStringLiteral("-i") << QStringLiteral("mute") << QStringLiteral("-map 0:0 -map 1:0");
        } else if (key == QLatin1String("/ext_name") && v == QLatin1String("avi") && mode == 2) {
            out << QStringLiteral("-vcodec") << QStringLiteral("msmpeg4v2");
        } else if (key == QLatin1String("/h264") && mode == 2) {
            out << QStringLiteral("-vcodec") << QStringLiteral("h264") << QStringLiteral("-level") << v;
            if (ZoGPuAcceleratorMgr::useGpuAccelector()) {
                setProperty(kH264Property, true);
                instance()->setProperty(kGpuProperty, true);
            }
        } else if (key == QLatin1String("f") && (v == QLatin1String("psp") || v == QLatin1String("xwmv")) && mode == 2) {
            continue;
        }
        if (key == QLatin1String("b"))
            continue;
        if (key == QLatin1String("b/")) {
            out << QStringLiteral("-b") << v;
            continue;
        }
        // Keys containing '/' are settings of this program, not options; only "b/" above becomes
        // "-b".
        if (key.contains(QLatin1Char('/')))
            continue;
        if (key == QLatin1String("t") && v.compare(QLatin1String("full"), Qt::CaseInsensitive) == 0)
            continue;
        // A true boolean becomes a bare flag such as "-k", and a false one adds nothing. Any other
        // value gives "-k value".
        if (value.type() == QVariant::Bool) {
            if (value.toBool())
                out << QLatin1Char('-') + key;
            continue;
        }
        out << QLatin1Char('-') + key << v;
    }
    if (property(kH264Property).toBool())
        gpuCodecOptions(out);
}

QStringList ZoPPTConveter::audioMixArguments()
{
    // "-@" leads every argument list these programs get.
    QStringList args{QStringLiteral("-@")};
    // A narration that was never written may have left nothing, or something
    // else, at its path.
    const bool narrated = QFileInfo(m_recordedAudio).isFile();
    // The narration is never looped, and only the narration is shifted by the recording offset.
    // The background keeps its own loop flag.
    AudioClipBuilder builder(m_resultFile, m_showDuration, narrated ? m_recordedAudio : m_audioPath,
                             narrated ? false : m_background.LoopPlay, m_background.soundEffect);
    if (narrated)
        builder.setStartOffset(m_recordingOffset);
    const QStringList clips = builder.buildArguments();
    // The silent track lasts the whole show, with two decimals; for example, 83.456 seconds gives
    // "-t 83.46".
    const QStringList silence{QStringLiteral("-ms"), QStringLiteral("0"), QStringLiteral("-t"),
                              QString::number(m_showDuration, 'f', 2), QStringLiteral("-i"), QStringLiteral("\"mute\"")};
    if (!clips.isEmpty())
        args << clips;
    else if (!m_recordedAudio.isEmpty())
        // A recording whose narration was never written gets the silent track
        // that one recorded without a microphone gets.
        args << silence;
    else
        args.clear();
    // Before Office 2010, the sound of embedded videos comes from cmd.txt, and only when sound
    // effects are on. If it is the only source, a silent track comes first.
    if (!g_office2010OrLater) {
        const QStringList videos = ParseVideoCmdFile(cmdFile());
        if (!videos.isEmpty() && m_background.soundEffect) {
            if (args.isEmpty())
                args << QStringLiteral("-@") << silence;
            args << videos;
        }
    }
    if (!args.isEmpty()) {
        // The mix runs at the profile's sample rate, or 44100 if there is none, and always in
        // 16-bit stereo PCM.
        QString rate = profileValue(QStringLiteral("ab/ar/ac")).toString();
        if (rate.isEmpty())
            rate = QStringLiteral("44100");
        args << QStringLiteral("-ac") << QStringLiteral("\"2 (Stereo)\"") << QStringLiteral("-acodec")
             << QStringLiteral("pcm_s16le") << QStringLiteral("-ar") << rate << QStringLiteral("-threads")
             << QString::number(QThread::idealThreadCount()) << QStringLiteral("-vn") << QStringLiteral("-vol")
             << QStringLiteral("256") << QStringLiteral("-y");
        // From here on m_audioPath is the mix's WAV, so startMerge merges the mix and not the
        // background file.
        m_audioPath = makeWorkFile(QStringLiteral("wav"));
        args << ZoPlatform::quoted(m_audioPath);
    }
    return args;
}

QStringList ZoPPTConveter::pictureVideoArguments()
{
    const QString format = profileValue(QStringLiteral("f")).toString();
    const int zoom = profileValue(QStringLiteral("zoom")).toInt();
    const QSize size = Vorpaneunits::ParseSize(profileValue(QStringLiteral("s")).toString());
    const QString aspectText = profileValue(QStringLiteral("aspect")).toString();
    const double ratio = Vorpaneunits::ParseRatio(aspectText);

    // The crop and padding options fit the picture size into the profile's size, zoom and aspect
    // ratio.
    QStringList options = cropPadOptions(zoom, size.width(), size.height(), m_pictureSize.width(),
                                         m_pictureSize.height(), aspectText, ratio);
    QString overlay;
    if (m_watermark && getWaterMarkImage(overlay))
        options << QStringLiteral("-mts -wmf %1").arg(ZoPlatform::quoted(overlay));
    profileOptions(options, m_profile, 2);
    // The video is written without sound, except for PSP.
    if (format != QLatin1String("psp"))
        options << QStringLiteral("-an");
    if (extName() == QLatin1String("wmv"))
        options << QStringLiteral("-vcodec") << QStringLiteral("wmv2") << QStringLiteral("-f") << QStringLiteral("asf");
    options << QStringLiteral("-y");
    // The silent video gets a unique name in the work folder with the profile's extension;
    // startMerge reads it back.
    m_videoPath = makeWorkFile(extName());
    options << ZoPlatform::quoted(m_videoPath);

    const QStringList entries = ParseVideoCmdFile(cmdFile());
    if (entries.isEmpty()) {
        QStringList args{QStringLiteral("-@"), QStringLiteral("-zoom"), QStringLiteral("0")};
        for (const QString &segment : qAsConst(m_segments))
            args << QStringLiteral("-i") << ZoPlatform::quoted(segment);
        args << QStringLiteral("-threads %1").arg(QThread::idealThreadCount());
        args << cpuScaleOptions() << options;
        return args;
    }
    QFile file(cmdFile());
    // The options are appended to the end of cmd.txt separated by spaces, and only the file's path
    // is passed to the program.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        QTextStream out(&file);
        out.setCodec("UTF-8");
        for (const QString &option : qAsConst(options))
            out << option << ' ';
    }
    return {ZoPlatform::quoted(cmdFile())};
}

QStringList ZoPPTConveter::mergeArguments(const QString &video, const QString &audio, const QString &output)
{
    // The video stream is copied unchanged, and only the sound is encoded, at 256K.
    QStringList args{QStringLiteral("-@"), QStringLiteral("-i"), ZoPlatform::quoted(video), QStringLiteral("-i"),
                     ZoPlatform::quoted(audio), QStringLiteral("-vcodec"), QStringLiteral("copy")};
    profileOptions(args, m_profile, 1);
    args << QStringLiteral("-ab") << QStringLiteral("256K") << QStringLiteral("-y") << ZoPlatform::quoted(output);
    return args;
}

QString ZoPPTConveter::writeSlideList()
{
    const int zoom = profileValue(QStringLiteral("zoom")).toInt();
    const QSize size = Vorpaneunits::ParseSize(profileValue(QStringLiteral("s")).toString());
    const QString aspectText = profileValue(QStringLiteral("aspect")).toString();
    const FrameFit fit = computeFrameFit(zoom, size.width(), size.height(), m_pictureSize.width(),
                                         m_pictureSize.height(), aspectText, Vorpaneunits::ParseRatio(aspectText));
    // A slide without a positive delay, such as the -1 used for the presentation's timings, is
    // shown for 2 seconds.
    const double delay = m_sampleSettings.secondsPerSlide > 0 ? m_sampleSettings.secondsPerSlide : 2;

    QString framing = QStringLiteral(" size=\"%1x%2\"").arg(fit.width).arg(fit.height);
    // "Auto" leaves the aspect out; any other aspect is written with four decimals.
    if (aspectText.compare(QLatin1String("Auto"), Qt::CaseInsensitive) != 0)
        framing += QStringLiteral(" aspect=\"%1\"").arg(QString::number(fit.aspect, 'f', 4));
    const std::pair<const char *, int> optional[] = {
        {"cropleft", fit.cropLeft}, {"cropright", fit.cropRight}, {"croptop", fit.cropTop},
        {"cropbottom", fit.cropBottom}, {"padleft", fit.padLeft}, {"padright", fit.padRight},
        {"padtop", fit.padTop}, {"padbottom", fit.padBottom}};
    for (const auto &attribute : optional) {
        // Crop and pad values are written only when they are not zero.
        if (attribute.second != 0)
            framing += QStringLiteral(" %1=\"%2\"").arg(QLatin1String(attribute.first)).arg(attribute.second);
    }

    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Main>\n");
    double total = 0;
    for (int i = 0; i < m_slideImages.size(); ++i) {
        text += QStringLiteral("<File id=\"%1\" fullpath=\"%2\" timedelay=\"%3\"")
                    .arg(i)
                    .arg(xmlAttribute(m_slideImages.at(i)), shortNumber(delay));
        text += framing + QStringLiteral(" />\n");
        total += delay;
    }
    // The total is the number of pictures times the delay; for example, 12 pictures at 2 seconds
    // give 24. It becomes the show's duration.
    emit durationTime(total, false);
    m_showDuration = total;
    text += QStringLiteral("</Main>\n");

    const QString path = m_workFolder + Vorpaneunits::GetUniqueString() + QStringLiteral(".xml");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream out(&file);
        out.setCodec("UTF-8");
        out << text;
    }
    // The path is returned even when the file could not be written.
    return QDir::toNativeSeparators(path);
}

void ZoPPTConveter::convertSlideImages()
{
    // Only one one-step run at a time. m_oneStepProcess stays set after a run ends, until newChild
    // or killProcesses replaces or clears it.
    if (m_oneStepProcess)
        return;
    const QString unreadable = unreadableWatermark();
    if (!unreadable.isEmpty()) {
        // Reported once the caller has handed the job over and can take its end.
        QMetaObject::invokeMethod(
            this, [this, unreadable] { fail(-1, 0, unreadable); }, Qt::QueuedConnection);
        return;
    }
    const QString format = profileValue(QStringLiteral("f")).toString();
    ZoConsoleProcess *process = newChild(m_oneStepProcess);
    connectChild(process);
    // Writing the list also sets m_showDuration and emits durationTime.
    const QString list = writeSlideList();
    QStringList args{QStringLiteral("-@"), QStringLiteral("-zoom"), QStringLiteral("0"), QStringLiteral("-p"),
                     ZoPlatform::quoted(list)};
    profileOptions(args, m_profile, 2);
    if (format != QLatin1String("psp"))
        args << QStringLiteral("-an");
    args << QStringLiteral("-y");
    m_outputPath = makeOutputFile();
    args << ZoPlatform::quoted(m_partialOutput.begin(m_outputPath));
    // A run killed after stamping left the unstamped pictures in image_bak:
    // they go back first, so the watermark is drawn once.
    restoreSlidePictures();
    // The unstamped pictures are copied to image_bak before stamping, so that closeOneStep can put
    // them back.
    Vorpaneunits::CopyBmpFiles(QStringLiteral("%1/image").arg(m_workFolder),
                               QStringLiteral("%1/image_bak").arg(m_workFolder), false);
    stampWatermark();
    // If the program cannot start, the job ends at once with -2, and the pictures are restored and
    // the output discarded.
    if (!startProcess(process, args, QStringLiteral("tranzo")))
        emit convertFinished(closeOneStep(-2, QProcess::NormalExit), QProcess::NormalExit);
}

// A watermark is a mark the video must carry: a picture of it that cannot be
// read fails the job rather than leaving the mark out.
QString ZoPPTConveter::unreadableWatermark() const
{
    QString path, why;
    // No watermark, or one whose pictures can all be read, gives an empty string, which callers
    // take as no failure.
    if (!m_watermark || m_watermark->picturesReadable(&path, &why))
        return QString();
    return tr("The watermark picture %1 cannot be read: %2").arg(QDir::toNativeSeparators(path), why);
}

bool ZoPPTConveter::getWaterMarkImage(QString &out)
{
    if (!m_watermark)
        return false;
    const QString path = m_workFolder + Vorpaneunits::GetUniqueString() + QStringLiteral(".png");
    // m_pictureSize itself is replaced by the evenUp size, so any later use sees the new size.
    m_pictureSize = QSize(evenUp(m_pictureSize.width()), evenUp(m_pictureSize.height()));
    if (!m_watermark->saveWatermarkOverlay(path, m_pictureSize)) {
        ZO_LOG_POS("ZoPPTConveter::getWaterMarkImage");
        writeLog("waterMark failse");
        return false;
    }
    qDebug() << "create waterMark image successful";
    out = path.trimmed();
    return true;
}

void ZoPPTConveter::stampWatermark()
{
    if (!m_watermark)
        return;
    // Each picture is stamped in place, over its own file.
    m_watermark->needRescale = true;
    for (const QString &picture : qAsConst(m_slideImages))
        m_watermark->stampImageFile(picture, picture);
    // The model is dropped after stamping, so a second call stamps nothing, and later watermark
    // checks see none.
    m_watermark = nullptr;
}

// Each picture replaces its stamped copy in one rename: a kill at any moment
// leaves every picture either back in image or still in image_bak.
void ZoPPTConveter::restoreSlidePictures()
{
    const QDir backup(QStringLiteral("%1/image_bak").arg(m_workFolder));
    const QDir pictures(QStringLiteral("%1/image").arg(m_workFolder));
    for (const QString &name : backup.entryList({QStringLiteral("*.bmp")}, QDir::Files)) {
        // A picture whose rename fails is logged and stays in image_bak for the next restore.
        if (::rename(QFile::encodeName(backup.filePath(name)).constData(),
                     QFile::encodeName(pictures.filePath(name)).constData())
            != 0)
            writeLog("slide picture %s not restored", qPrintable(name));
    }
}

void ZoPPTConveter::makeThumbnail(bool fromSlideList)
{
    // Nothing of this run reaches the task; the object goes when the run
    // ends, or with the application when that comes first.
    auto *process = new ZoConsoleProcess(QCoreApplication::instance(), QProcess::SeparateChannels);
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process, &QObject::deleteLater);
    connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    // The list is written in both cases, so this also emits durationTime and sets m_showDuration.
    const QString list = writeSlideList();
    QStringList args{QStringLiteral("-@"), QStringLiteral("-zoom"), QStringLiteral("0")};
    if (fromSlideList) {
        args << QStringLiteral("-p") << ZoPlatform::quoted(list);
    } else {
        for (const QString &segment : qAsConst(m_segments))
            args << QStringLiteral("-i") << ZoPlatform::quoted(segment);
    }
    // Five 160×120 MJPEG frames are written as an image file, without sound.
    args << QStringLiteral("-f image2 -vcodec mjpeg -vframes 5 -s 160x120") << QStringLiteral("-an")
         << QStringLiteral("-y");
    // The thumbnail belongs to the video already named, never to a new name.
    if (m_outputPath.isEmpty())
        m_outputPath = makeOutputFile();
    // Example: D:/out/show.mp4 gives D:/out/show.THM. A dot counts as the extension only when it
    // comes after the last '/'.
    const int dot = m_outputPath.lastIndexOf(QLatin1Char('.'));
    const QString thumbnail = (dot > m_outputPath.lastIndexOf(QLatin1Char('/')) ? m_outputPath.left(dot) : m_outputPath)
        + QStringLiteral(".THM");
    args << ZoPlatform::quoted(thumbnail);
    // startProcess treats this run as a side run, so m_state and the job's signals stay as they
    // are. A failed start deletes the process at once.
    if (!startProcess(process, args, QStringLiteral("tranzo")))
        delete process;
}
