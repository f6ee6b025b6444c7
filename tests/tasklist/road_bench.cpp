// The task list's whole road for one presentation, for bench/road_bench.sh:
//   road_bench deck [N [S]]       prints the path of a generated deck of N slides of S seconds
//                                 (default 12 x 3 s)
//   road_bench road DECK MUSIC    imports and converts it through the task model and the real
//                                 engine (1280x720 H.264 + AAC, the music looped) and prints where
//                                 the time went, in milliseconds
//   road_bench quick DECK MUSIC   the same with Veraz Avorava: the import's pictures to a video
#include "tasklistfixture.h"
#include "zoenginefactory.h"
#include "zopptconveter.h"
#include "zopref.h"
#include "zopresentationfixtures.h"
#include "zoprofilemanager.h"
#include "zotestenv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

// Milliseconds since this process was started by the kernel.
qint64 sinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    // Returns 0 when either file cannot be opened.
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // Splits after the ") " that closes the command name, since the name itself may hold spaces.
    // The first field kept is the process state, so index 19 is the start time in clock ticks
    // since boot.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    const double now = uptime.readAll().split(' ').value(0).toDouble();
    // Uptime minus start time, in seconds, times 1000. For example, uptime 1000.5 s and a start at
    // 100000 ticks of 100 Hz (1000 s) give 500 ms.
    return qint64((now - startTicks / sysconf(_SC_CLK_TCK)) * 1000);
}

// The real engine, with the converter's phase ends noted on the way.
class TimedEngine : public ZoEngineFactory
{
public:
    // Keeps a reference, so the clock must outlive the engine.
    explicit TimedEngine(QElapsedTimer &clock) : m_clock(clock) {}

    ZoPPTConveter *createConverter(ZomProfileData *profile, const QString &workFolder, double recorded,
                                   double show) override
    {
        // jobStart is reset on every converter made, so it belongs to the last one.
        ZoPPTConveter *converter = ZoEngineFactory::createConverter(profile, workFolder, recorded, show);
        jobStart = m_clock.elapsed();
        // phaseEnds is keyed by each emitted phase number. The converter is the context, so the
        // connection ends with it.
        QObject::connect(converter, &ZoPPTConveter::convertPhaseChaned, converter,
                         [this](int phase) { phaseEnds[phase] = m_clock.elapsed(); });
        QObject::connect(converter, &ZoPPTConveter::convertFinished, converter,
                         [this](int, QProcess::ExitStatus) { phaseEnds[5] = m_clock.elapsed(); });
        return converter;
    }

    qint64 jobStart = 0;
    QMap<int, qint64> phaseEnds;

private:
    QElapsedTimer &m_clock;
};

} // namespace

int main(int argc, char *argv[])
{
    ZoTestEnv env(ZoTestEnv::BuildAppDir);
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("deck")) {
        // Defaults are 12 slides of 3.0 s; qMax turns 0 or a non-number into 1 slide.
        const int slides = args.size() > 2 ? args.at(2).toInt() : 12;
        const double seconds = args.size() > 3 ? args.at(3).toDouble() : 3.0;
        const QString deck = ZoPresentationFixtures::timedDeck(QVector<double>(qMax(1, slides), seconds).toList(), {},
                                                               QStringLiteral("pptx"));
        std::printf("%s\n", qPrintable(deck));
        // Exit code 1 when no deck path came back.
        return deck.isEmpty() ? 1 : 0;
    }
    const bool quick = args.value(1) == QLatin1String("quick");
    // Anything but deck, road or quick with both DECK and MUSIC is a usage error, exit code 2.
    if ((args.value(1) != QLatin1String("road") && !quick) || args.size() < 4) {
        std::fprintf(stderr, "usage: road_bench deck | road_bench road|quick DECK MUSIC\n");
        return 2;
    }
    QElapsedTimer clock;
    clock.start();
    // Time spent before main; it is added to ready, so "start" counts from the kernel's start of
    // the process.
    const qint64 beforeMain = sinceProcessStart();
    TimedEngine engine(clock);
    // Registered before the model exists, so the model's converters come from TimedEngine.
    ZoEngineFactory::setCurrent(&engine);
    const QString out = env.tempPath() + QStringLiteral("/out");
    QDir().mkpath(out);
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), out);
    ZoProfileManager manager;
    manager.setLanguage(QStringLiteral("en"));
    manager.load(ZoPref::appDir() + QStringLiteral("/profiles"));
    auto *model = new ZomTaskItemModel;
    addTaskListColumns(model);
    model->setProfileManager(&manager);
    model->setCurrentProfile(ZoPref::appDir() + QStringLiteral("/profiles/mpeg4h264.format.xml"),
                             QStringLiteral("unamed"));
    // Setup time on the clock, the zero point of the import figure.
    const qint64 ready = clock.elapsed();

    qint64 imported = 0;
    int exitCode = 1;
    QObject::connect(model, &ZomTaskItemModel::tpItemFinished, &app, [&] {
        // Acts only on the first finish that leaves exactly one row; later emissions are ignored
        // once imported is set.
        if (imported || model->rowCount() != 1)
            return;
        imported = clock.elapsed();
        ZomTaskItem *task = model->getItem(model->index(0, 0));
        // A reference into the task's own profile data, so these settings are in place before
        // start: the deck's sound is off and mute is set, and MUSIC is the looped background.
        ProfileUserItem &user = task->itemData()->profileData.userItem;
        user.usePPTSound = false;
        user.mute = true;
        user.LoopPlay = true;
        user.backGroundFileName = args.at(3);
        task->setStatusData(Zom::TaskWaiting, ZomTaskItem::StateRole);
        if (quick)
            model->startQuick(false);
        else
            model->start(false);
    });
    qint64 finished = 0;
    QObject::connect(model, &ZomTaskItemModel::tpFinished, &app, [&] {
        finished = clock.elapsed();
        ZomTaskItem *task = model->getItem(model->index(0, 0));
        // Exit code 0 only when the task ends in TaskDone.
        exitCode = task->statusData(ZomTaskItem::StateRole).toInt() == Zom::TaskDone ? 0 : 1;
        app.quit();
    });
    // A zero timer, so the file is added once app.exec() runs, after both connections exist.
    QTimer::singleShot(0, model, [&] { model->addFileItems({args.at(2)}); });
    // A ten-minute cap. Quitting this way leaves exitCode at 1 and finished at 0.
    QTimer::singleShot(600000, &app, &QApplication::quit);
    app.exec();

    const auto &ends = engine.phaseEnds;
    // -1 when either phase end was never seen.
    const auto span = [&](int from, int to) { return ends.contains(to) && ends.contains(from) ? ends[to] - ends[from] : -1; };
    std::printf("start %lld\n", beforeMain + ready);
    std::printf("import %lld\n", imported - ready);
    if (quick)
        std::printf("quick %lld\n", finished - imported);
    // Drawing counts from the converter's creation to the end of phase 2, or -1 when phase 2 never
    // ended.
    std::printf("drawing %lld\n", ends.value(2, -1) < 0 ? -1 : ends[2] - engine.jobStart);
    std::printf("mix %lld\n", span(2, 3));
    std::printf("encode %lld\n", span(3, 4));
    std::printf("merge %lld\n", span(4, 5));
    if (exitCode == 0)
        std::printf("output %s\n", qPrintable(model->getItem(model->index(0, 0))->outputFilePath()));
    // The model has no parent, so it is deleted here.
    delete model;
    return exitCode;
}
