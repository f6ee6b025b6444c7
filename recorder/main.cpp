#include "capturesource.h"
#include "zolog.h"
#include "zomrecordcore.h"
#include "zonamedblock.h"
#include "zorecordprotocol.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <portaudio.h>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// Record and Stop are acted on within one poll; the narration's place comes
// from the moment capture really started, reported with Stopped.
constexpr long kControlPollMs = 50;

// Set by SIGINT and SIGTERM; the control loop then ends as on Stop, so the
// WAV gets its true sizes. The handler does nothing else.
volatile std::sig_atomic_t g_endSignal = 0;

extern "C" void onEndSignal(int signal)
{
    g_endSignal = signal;
}

void handleEndSignals()
{
    struct sigaction action = {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

struct RecordOptions
{
    int sampleRate = 0;
    int channels = 0;
    int bitCount = 0;
};

// False when the program must end: help asked for, or an option not known
// (the parser's error goes to standard error).
bool parseOptions(const QStringList &arguments, RecordOptions *options)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption sampleRate({QStringLiteral("samplerate"), QStringLiteral("s")},
                                        QStringLiteral("set samplerate."), QStringLiteral("value"));
    const QCommandLineOption channels({QStringLiteral("channels"), QStringLiteral("c")},
                                      QStringLiteral("set channels."), QStringLiteral("value"));
    const QCommandLineOption bitCount({QStringLiteral("bitcount"), QStringLiteral("b")},
                                      QStringLiteral("set bitcount."), QStringLiteral("value"));
    const QCommandLineOption help({QStringLiteral("help"), QStringLiteral("h")},
                                  QStringLiteral("show this help text."), QStringLiteral("value"));
    parser.addOptions({sampleRate, channels, bitCount, help});
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
        return false;
    }
    if (parser.isSet(help))
        return false;
    options->sampleRate = int(parser.value(sampleRate).toDouble());
    options->channels = int(parser.value(channels).toUInt());
    options->bitCount = int(parser.value(bitCount).toUInt());
    return true;
}

RecordControlBlock readControlCommand(ZoNamedBlock &control)
{
    static bool refusalLogged = false;
    if (!control.attach()) {
        if (control.refused() && !refusalLogged) {
            refusalLogged = true;
            ZO_LOG_POS("main");
            writeLog("%s", control.errorString().toUtf8().constData());
        }
        return {};
    }
    const RecordControlBlock contents = RecordControlBlock::readFrom(control);
    control.detach();
    return contents;
}

void writeStopped(ZoNamedBlock &control, const ZomRecordCore &core)
{
    if (!control.attach())
        return;
    RecordControlBlock answer;
    answer.command = RecorderCommand::Stopped;
    answer.captureStart = core.captureStart();
    answer.failure = core.failure();
    answer.failureDetail = core.failureDetail();
    // vorpane learns why it ended without Stop.
    answer.endSignal = qint32(g_endSignal);
    answer.writeTo(control);
    control.detach();
}

// Acts on a changed command; true when it was carried out. A WAV that
// cannot be opened leaves Record to be tried again at the next poll; the
// attempt and its reason are logged once, not at every poll.
bool actOn(const RecordControlBlock &contents, ZomRecordCore &core)
{
    static QString failedPath;
    static int failedError = 0;
    switch (contents.command) {
    case RecorderCommand::Record: {
        const bool retry = contents.path == failedPath;
        if (!retry) {
            ZO_LOG_POS("main");
            writeLog("paContinue  path: %s", contents.path.toUtf8().constData());
        }
        if (!core.openWaveFile(QFile::encodeName(contents.path))) {
            const int error = core.failureDetail();
            if (!retry || error != failedError) {
                ZO_LOG_POS("main");
                writeLog("the WAV cannot be written, tried again at every poll: %s", std::strerror(error));
            }
            failedPath = contents.path;
            failedError = error;
            return false;
        }
        failedPath.clear();
        ZO_LOG_POS("main");
        writeLog("path: %s", contents.path.toUtf8().constData());
        core.start(QThread::HighPriority);
        return true;
    }
    case RecorderCommand::Complete:
        ZO_LOG_POS("main");
        writeLog("paComplete");
        core.stopRecording();
        core.wait();
        return true;
    default:
        return false;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    setLogLineEnding("\n");
    handleEndSignals();

    RecordOptions options;
    if (!parseOptions(QCoreApplication::arguments(), &options))
        return -1;
    if (Pa_Initialize() != paNoError) {
        Pa_Terminate();
        return -1;
    }

    ZomRecordCore core(options.sampleRate, options.channels, options.bitCount, CaptureSource::fromEnvironment());
    ZoNamedBlock control(QString::fromLatin1(RecordControlBlock::key));

    RecorderCommand last = RecorderCommand::Complete;
    for (;;) {
        if (g_endSignal) {
            ZO_LOG_POS("main");
            writeLog("ended by signal %d, the WAV is finished as on Stop", int(g_endSignal));
            core.stopRecording();
            core.wait();
            break;
        }
        const RecordControlBlock contents = readControlCommand(control);
        core.notePoll(contents.holds);
        if (contents.command == RecorderCommand::Stop) {
            core.stopRecording();
            core.wait();
            // What came in after the recording had stopped (from a resume
            // until this Stop was read) is not narration; what the capture
            // missed before it was.
            core.keepUntil(contents.stopAt);
            break;
        }
        if (contents.command != last && actOn(contents, core))
            last = contents.command;
        Pa_Sleep(kControlPollMs);
    }

    // The WAV is complete before vorpane learns it may use it.
    core.finishWaveFile();
    writeStopped(control, core);
    Pa_Terminate();
    return 0;
}
