#include "capturesource.h"
#include "zolog.h"
#include "zomrecordcore.h"
#include "zonamedblock.h"
#include "zorecordprotocol.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <portaudio.h>

#include <cstdio>

namespace {

// Record and Stop are acted on within one poll; the narration's place comes
// from the moment capture really started, reported with Stopped.
constexpr long kControlPollMs = 50;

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

void writeStopped(ZoNamedBlock &control, qint64 captureStart)
{
    if (!control.attach())
        return;
    RecordControlBlock answer;
    answer.command = RecorderCommand::Stopped;
    answer.captureStart = captureStart;
    answer.writeTo(control);
    control.detach();
}

// Acts on a changed command; true when it was carried out. A WAV that
// cannot be opened leaves Record to be tried again at the next poll.
bool actOn(const RecordControlBlock &contents, ZomRecordCore &core)
{
    switch (contents.command) {
    case RecorderCommand::Record:
        ZO_LOG_POS("main");
        writeLog("paContinue  path: %s", contents.path.toUtf8().constData());
        if (!core.openWaveFile(QFile::encodeName(contents.path)))
            return false;
        ZO_LOG_POS("main");
        writeLog("path: %s", contents.path.toUtf8().constData());
        core.start(QThread::HighPriority);
        return true;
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
        const RecordControlBlock contents = readControlCommand(control);
        if (contents.command == RecorderCommand::Stop) {
            core.stopRecording();
            core.wait();
            break;
        }
        if (contents.command != last && actOn(contents, core))
            last = contents.command;
        Pa_Sleep(kControlPollMs);
    }

    // The WAV is complete before vorpane learns it may use it.
    core.finishWaveFile();
    writeStopped(control, core.captureStart());
    Pa_Terminate();
    return 0;
}
