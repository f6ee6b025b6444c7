#pragma once

#include <QIcon>
#include <QMetaType>
#include <QPixmap>
#include <QString>
#include <QVariant>

namespace Zom {

// What a task is doing now.
enum TaskFile {
    TaskInfo = 0,
    TaskIdle = 1,
    TaskWorking = 2,
    TaskPaused = 3,
    TaskWaiting = 4,
    TaskPending = 5,
    TaskDone = 6,       // the last job ended successfully
    TaskFailed = 7,     // the last job failed while working
    TaskAbort = 8       // the last job was stopped, or its process crashed
};

} // namespace Zom

// The result of a task's last job or information read.
enum ZomTaskResult {
    ResultNone = -1,
    ResultAbort = 0,
    ResultFailed = 1,
    ResultInfoFailed = 2,
    ResultInfoDone = 3,
    ResultDone = 4
};

struct ZomTaskStatus
{
    qint32 result = ResultNone;
    qint32 state = Zom::TaskIdle;
    double progress = -1.0;        // percent; -1 means no progress

    // [state, result, progress]
    QVariant toVariant() const;
    // Takes only a list of exactly three elements; anything else changes nothing.
    void fromVariant(const QVariant &value);

    // The status word of the task list; the translated words use the task
    // model's translation context.
    QString text() const;
    QIcon statusIcon() const;

    static bool isBusyState(int state);
    static bool isSuspendedState(int state);

    // The progress fill and background shared by every task and view,
    // loaded from the current skin on first use.
    static const QPixmap &progressPixmap();
    static const QPixmap &progressBackgroundPixmap();
    static void loadProgressPixmaps();
    // Loads both again from the now current skin, when loaded before.
    static void reloadProgressPixmaps();
};

// The slide timing and capture size a task hands to the engine.
struct SampleSettings
{
    int secondsPerSlide = 5;     // -1: the presentation's own timings
    int width = 0;
    int height = 0;
    int fourth = 25;             // -1 once the converter fell back to 2 s per slide
};

// The format the recorder captures in.
struct RecordAudioFormat
{
    int sampleRate = 44100;
    int channels = 2;
    int bitCount = 16;
};

// The background sound of a recorded task.
struct BackgroundSoundSettings
{
    int kind = 5;
    QString file;
    bool LoopPlay = false;
    bool soundEffect = true;
};

Q_DECLARE_METATYPE(Zom::TaskFile)
