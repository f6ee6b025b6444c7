/*
 * End-to-end tests that import real presentation decks into a task list model, convert them to
 * video through external programs and check what comes out: task states and results, progress
 * texts, the output files probed for codec, length, picture changes and sound, and the processes
 * the run leaves behind. Each test gets a fresh model from init, which cleanup deletes, while the
 * profile manager and the output folder are set up once in initTestCase. Most tests follow the
 * same order: build a deck with the fixtures, addAndImport waits for the import, prepareRun marks
 * the checked tasks as waiting, then start or startQuick runs and the test waits for tpFinished.
 * The helpers in the anonymous namespace read /proc to find this process's children and their
 * process groups, and compare pixels and samples to find where each slide or sound sits in a
 * video.
 */
#include "effectdescription.h"
#include "tasklistfixture.h"
#include "zodrawpool.h"
#include "zoeffectmodel.h"
#include "zomediafixtures.h"
#include "zopref.h"
#include "zopresentationfixtures.h"
#include "zoprofilemanager.h"
#include "zokarvexinterface.h"
#include "zorendercache.h"
#include "zoscriptedanswers.h"
#include "zoskinitemmodel.h"
#include "zotestenv.h"
#include "zotestmounts.h"
#include "zotexts.h"
#include "zomtaskitemview.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSignalSpy>

#include <cstring>
#include <unistd.h>

namespace Fx = ZoPresentationFixtures;
using namespace ZoMediaFixtures;

namespace {

// One line of /proc/<pid>/stat reduced to what the tests need: the process id, its parent's id,
// its process group and its one-letter state, where 'T' is stopped and 'Z' a zombie.
struct Process
{
    int pid, ppid, group;
    char state;
};

// Lists every live process by reading the stat file of each numeric folder under /proc. A process
// that ends between the listing and the open is skipped, and so is a line with too few fields.
QList<Process> processes()
{
    QList<Process> list;
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = name.toInt(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The command name sits in parentheses and may hold spaces or ')', so the fields are split
        // only after the last ')' and the space after it. For "812 (my tool) S 1 812 …" this gives
        // "S", "1", "812": field 0 is the state, 1 the parent and 2 the group.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 3)
            list.append({pid, fields.at(1).toInt(), fields.at(2).toInt(), fields.at(0).at(0)});
    }
    return list;
}

// The process groups of the programs this test process started. A program
// just forked is still in this process's own group until it has its own.
// The drawing processes waiting for a drawing, no task's, end first.
QList<int> childGroups()
{
    ZoDrawPool::instance().endIdle();
    QList<int> groups;
    for (const Process &p : processes()) {
        // A group is added once for each direct child in it, so it can appear more than once;
        // callers only iterate the list or test whether it is empty.
        if (p.ppid == getpid() && p.state != 'Z' && p.group != getpgrp())
            groups << p.group;
    }
    return groups;
}

// True only when the group has at least one live process and every live one is in state 'T'. A
// group with no live process gives false, so a program that has already ended is never reported as
// stopped.
bool groupStopped(int group)
{
    bool any = false;
    for (const Process &p : processes()) {
        if (p.group != group || p.state == 'Z')
            continue;
        if (p.state != 'T')
            return false;
        any = true;
    }
    return any;
}

// Zombies have ended and only wait to be reaped, so they count as gone; any other process in the
// group makes the answer false.
bool groupGone(int group)
{
    for (const Process &p : processes()) {
        if (p.group == group && p.state != 'Z')
            return false;
    }
    return true;
}

// The groups of those programs whose every process is stopped.
QList<int> stoppedChildGroups()
{
    QList<int> stopped;
    for (int group : childGroups()) {
        if (groupStopped(group))
            stopped << group;
    }
    return stopped;
}

// The programs this test process started, for a failure message.
QString childrenText()
{
    QStringList lines;
    for (const Process &p : processes()) {
        if (p.ppid != getpid())
            continue;
        // When the child has already ended, the open fails and its name comes out empty, but its
        // line is still written.
        QFile comm(QStringLiteral("/proc/%1/comm").arg(p.pid));
        comm.open(QIODevice::ReadOnly);
        lines << QStringLiteral("%1 %2 group %3 state %4")
                     .arg(p.pid)
                     .arg(QString::fromUtf8(comm.readAll().trimmed()))
                     .arg(p.group)
                     .arg(QLatin1Char(p.state));
    }
    return lines.isEmpty() ? QStringLiteral("no program runs") : lines.join(QStringLiteral("; "));
}

// What a folder holds, hidden files too.
QStringList entries(const QString &folder)
{
    // Sorted by name, so two listings of an unchanged folder compare equal; the tests rely on this
    // when they compare the output folder before and after a run.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Finds the files ending in ".part" anywhere below the folder, subfolders included. The tests use
// it to see that a step is writing in the work folder, and to check that none is left once the
// task is stopped.
QStringList partFiles(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("*.part")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// Slide 2 of a deck version drawn afresh at 320 x 240, from a copy of its own.
QImage freshPicture(const QByteArray &version, const QString &folder)
{
    // The path is created first because the deck is written into it; a failed or short write
    // returns a null image.
    QDir().mkpath(folder);
    const QString deck = folder + QStringLiteral("/deck.pptx");
    QFile f(deck);
    if (!f.open(QIODevice::WriteOnly) || f.write(version) != version.size())
        return QImage();
    f.close();
    // The interface is created just for this one drawing and destroyed before the picture is read,
    // whether the drawing worked or not.
    ZoKarvexInterface *karvex = createKarvex();
    SlideShowInfo info;
    // The info block is zeroed before openPresentation fills it in.
    std::memset(&info, 0, sizeof info);
    const bool drawn = karvex->openPresentation(deck, &info)
        && karvex->exportSlides(deck, folder, QStringLiteral("bmp"), 320, 240);
    destroyKarvex(&karvex);
    // Slide 2 is exported as "2.bmp". It is converted to RGB888 so that its pixels compare in the
    // same format as the stills taken from the videos; a failed open or export gives a null image.
    return drawn ? QImage(folder + QStringLiteral("/2.bmp")).convertToFormat(QImage::Format_RGB888) : QImage();
}

// The mean difference of two pictures over the pixels where the pictures of
// two versions differ clearly (the edited text); -1 when there are too few.
double differenceWhereVersionsDiffer(const QImage &a, const QImage &b, const QImage &version1, const QImage &version2)
{
    // Loops over a's size, so all four images must be at least that large. A pixel is masked in
    // when version1 and version2 differ by 96 or more on some channel.
    qint64 sum = 0, pixels = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = version1.pixel(x, y), q = version2.pixel(x, y);
            if (qMax(qMax(qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q))), qAbs(qBlue(p) - qBlue(q))) < 96)
                continue;
            const QRgb u = a.pixel(x, y), v = b.pixel(x, y);
            // For a masked pixel where a is (250,250,250) and b is (10,10,10), this adds 240 × 3 =
            // 720 to the sum.
            sum += qAbs(qRed(u) - qRed(v)) + qAbs(qGreen(u) - qGreen(v)) + qAbs(qBlue(u) - qBlue(v));
            ++pixels;
        }
    }
    // Dividing by three times the pixel count gives the mean difference per channel, from 0 to
    // 255; with fewer than 40 masked pixels the result is too weak to judge, so -1 is returned
    // instead.
    return pixels < 40 ? -1 : double(sum) / (3 * pixels);
}

// Counts the pixels whose summed channel distance to the colour is below 60. For example,
// (10,150,250) against (0,160,255) is 10 + 10 + 5 = 25, so that pixel counts.
int pixelsNear(const QImage &image, const QColor &colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAbs(qRed(p) - colour.red()) + qAbs(qGreen(p) - colour.green()) + qAbs(qBlue(p) - colour.blue()) < 60)
                ++n;
        }
    }
    return n;
}

// Seconds from the start to the first clearly audible sample; -1 when silent.
double soundOnset(const QString &file)
{
    // ffmpeg decodes the first audio stream to mono 16-bit samples at 8000 per second and writes
    // them to standard output, so sample index i lies at i / 8000 seconds; index 16000, for
    // instance, is 2.0 s.
    constexpr int Rate = 8000;
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), {"-hide_banner", "-loglevel", "error", "-i", file, "-map", "0:a:0", "-ac", "1",
                                       "-ar", QString::number(Rate), "-f", "s16le", "-"});
    // Waits up to 60 s. A file with no audio, or an ffmpeg that fails, leaves the output empty,
    // and the result is then -1.
    p.waitForFinished(60000);
    const QByteArray raw = p.readAllStandardOutput();
    const auto *samples = reinterpret_cast<const qint16 *>(raw.constData());
    for (int i = 0; i < raw.size() / 2; ++i) {
        // A sample counts as audible once its magnitude passes 2000 out of the 16-bit range.
        if (qAbs(int(samples[i])) > 2000)
            return double(i) / Rate;
    }
    return -1;
}

} // namespace

// QtTest runs the private slots in the order they are declared; initTestCase runs once, and init
// and cleanup run around each test.
class TestTaskRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void convertsTheList();
    void ownAdvancesMakeTheVideo();
    void zeroAdvanceSlidesKeepAFrame();
    void pauseResumeAndStop();
    void brokenPresentationsLeaveTheImport();
    void unusableTempFolderKeepsTheDeck_data();
    void unusableTempFolderKeepsTheDeck();
    void passwordProtectedDeckIsRefusedWithItsReason();
    void failedConversionsDoNotStopTheRun();
    void goneWatermarkPictureFailsItsTask_data();
    void goneWatermarkPictureFailsItsTask();
    void stopLeavesNoHalfMadeFile_data();
    void stopLeavesNoHalfMadeFile();
    void editedDeckIsConvertedAsItIsNow();
    void renamedDoneTaskShowsTheEstimate();

private:
    QString convertOnlyTask(bool quick);
    QString copyDeck(const QString &deck, const QString &name);
    void addAndImport(const QStringList &files);
    // The task item at column 0 of the given row.
    ZomTaskItem *task(int row) const { return m_model->getItem(m_model->index(row, 0)); }
    void prepareRun();

    // Lives for the whole test case: it holds the "out" folder for the videos and the decks that
    // copyDeck copies in.
    QTemporaryDir m_dir;
    ZoProfileManager m_manager;
    QString m_profile;
    ZomTaskItemModel *m_model = nullptr;
};

void TestTaskRoad::initTestCase()
{
    // Fails the whole test case when no real renderer can be used, since every test draws real
    // slides.
    QVERIFY2(ZoPresentationFixtures::useRealRenderer(), "LibreOffice must be installed for the end-to-end tests");
    // Points the remembered output folder at m_dir/out. convertsTheList checks that the videos
    // land there, and other tests count the entries of that folder.
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), m_dir.path() + QStringLiteral("/out"));
    QDir().mkpath(m_dir.path() + QStringLiteral("/out"));
    m_manager.setLanguage(QStringLiteral("en"));
    m_manager.load(ZoPref::appDir() + QStringLiteral("/profiles"));
    // The default profile of each fresh model; the check after it makes sure the manager actually
    // loaded that file.
    m_profile = ZoPref::appDir() + QStringLiteral("/profiles/mpeg4h264.format.xml");
    QVERIFY(m_manager.documents().contains(m_profile));
    // The watermark descriptions let a ZoEffectModel accept the "Watermark" item that
    // goneWatermarkPictureFailsItsTask adds.
    ZoEffectModel::setDescriptions(watermarkEffectDescriptions());
}

void TestTaskRoad::init()
{
    // A fresh model for each test, so rows, states and signal connections never carry over from
    // one test to the next.
    m_model = new ZomTaskItemModel;
    addTaskListColumns(m_model);
    m_model->setProfileManager(&m_manager);
    m_model->setCurrentProfile(m_profile, QStringLiteral("unamed"));
}

void TestTaskRoad::cleanup()
{
    // Deleting the model also drops the connections the tests made to its signals, whose lambdas
    // capture that test's local variables.
    delete m_model;
    m_model = nullptr;
}

// Copies a deck under a new name into m_dir and returns the path whether or not the copy worked.
QString TestTaskRoad::copyDeck(const QString &deck, const QString &name)
{
    const QString target = m_dir.filePath(name);
    // QFile::copy does not overwrite an existing file, so an earlier copy with the same name is
    // removed first.
    QFile::remove(target);
    QFile::copy(deck, target);
    return target;
}

void TestTaskRoad::addAndImport(const QStringList &files)
{
    // Only the rows this call adds are checked and set up; rows from an earlier call keep their
    // settings.
    const int before = m_model->rowCount();
    m_model->addFileItems(files);
    for (int r = before; r < m_model->rowCount(); ++r) {
        // Right after addFileItems, each new row must be in the TaskInfo state.
        QCOMPARE(task(r)->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskInfo));
        // Small videos keep the test short.
        task(r)->itemData()->profileData.values.insert(QStringLiteral("s"), QStringLiteral("320x240"));
    }
    // Waits until importState() reads 2; the tests read slide images, states and summaries only
    // after this returns.
    QTRY_VERIFY_WITH_TIMEOUT(m_model->importState() == 2, kZoRenderWaitMs);
}

// Marks each checked row as TaskWaiting before a run and leaves unchecked rows as they are; each
// test calls it before start or startQuick.
void TestTaskRoad::prepareRun()
{
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (task(r)->checkState() == Qt::Checked)
            task(r)->setStatusData(Zom::TaskWaiting, ZomTaskItem::StateRole);
    }
}

void TestTaskRoad::convertsTheList()
{
    // The expected lengths below are the sums of these durations: 1 + 2 + 1 = 4 s, 2 + 1 = 3 s and
    // 1 + 1 = 2 s, with 3, 2 and 2 slides.
    const QString timed = Fx::timedDeck({1, 2, 1}, {}, QStringLiteral("pptx"));
    const QString old = Fx::timedDeck({2, 1}, {}, QStringLiteral("ppt"));
    const QString short2 = Fx::timedDeck({1, 1}, {}, QStringLiteral("pptx"));
    QVERIFY(!timed.isEmpty() && !old.isEmpty() && !short2.isEmpty());
    // A name with an apostrophe, accents, an en dash and a space checks that the task name and the
    // output file name keep every character.
    const QString named = copyDeck(short2, QString::fromUtf8("Q3 l'été – Präsentation.pptx"));
    addAndImport({timed, old, named});
    QCOMPARE(m_model->rowCount(), 3);
    const QList<double> lengths{4.0, 3.0, 2.0};
    const QList<int> slides{3, 2, 2};
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(task(r)->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskIdle));
        QCOMPARE(task(r)->slideImages().size(), slides.at(r));
        QCOMPARE(task(r)->targetName(), m_manager.profileName(m_profile));
        QVERIFY(task(r)->itemData()->profileData.userItem.usePPTTime);
    }
    QCOMPARE(task(2)->data(QStringLiteral("name")).toString(), QString::fromUtf8("Q3 l'été – Präsentation"));

    // Collects the progress text before the start, at tpStarted, at each tpInfoChanged and after
    // the end, so that every stage can be checked in order.
    QStringList texts{m_model->tpProgressText()};
    QList<double> progress;
    connect(m_model, &ZomTaskItemModel::tpStarted, this, [&] { texts << m_model->tpProgressText(); });
    connect(m_model, &ZomTaskItemModel::tpInfoChanged, this, [&](double p) {
        progress << p;
        texts << m_model->tpProgressText();
    });
    // The spy is made before start, so a fast run cannot emit tpFinished before the test listens
    // for it.
    QSignalSpy finished(m_model, &ZomTaskItemModel::tpFinished);
    prepareRun();
    m_model->start(false);
    QVERIFY(finished.wait(2 * kZoRenderWaitMs));
    m_model->on_AllItemsFinished();    // what the main window answers
    texts << m_model->tpProgressText();

    // Before the run the text counts all the rows and the checked ones.
    QCOMPARE(texts.first(), QStringLiteral("Total: 3 Items, Checked: 3 Items"));
    QVERIFY(texts.contains(QStringLiteral("Start Converting")));
    QVERIFY(std::any_of(texts.cbegin(), texts.cend(), [](const QString &t) {
        return t.startsWith(QLatin1String("<b>Completed ")) && t.contains(QLatin1String("</b>|Current Item:"));
    }));
    QCOMPARE(texts.last(), QStringLiteral("Conversion Completed"));
    QVERIFY(!progress.isEmpty());
    for (double p : qAsConst(progress))
        QVERIFY2(p >= 0 && p <= 1.0, qPrintable(QString::number(p)));
    // Every reported fraction stays between 0 and 1, and the last one is exactly 1.0.
    QCOMPARE(progress.last(), 1.0);
    for (int r = 0; r < 3; ++r) {
        ZomTaskItem *item = task(r);
        QCOMPARE(item->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskDone));
        QCOMPARE(item->statusData(ZomTaskItem::ResultRole).toInt(), int(ResultDone));
        const QString out = item->outputFilePath();
        QVERIFY2(QFile::exists(out), qPrintable(out));
        QVERIFY(out.startsWith(m_dir.path() + QStringLiteral("/out/")));
        const QJsonObject video = stream(probe(out), QStringLiteral("video"));
        QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
        // Each video's length must be within 0.1 s of the sum of its slide durations.
        QVERIFY2(qAbs(streamSeconds(video) - lengths.at(r)) <= 0.1, qPrintable(QString::number(streamSeconds(video))));
        // The list shows what the video weighs, not what the bit rate promised.
        const QModelIndex size = m_model->index(r, m_model->columnOfKey(QStringLiteral("outsize")));
        QCOMPARE(m_model->data(size, Qt::DisplayRole).toString(),
                 formatSizeText(QFileInfo(out).size(), QStringLiteral("B"), 1));
    }
    QVERIFY(task(2)->outputFilePath().endsWith(QString::fromUtf8("Q3 l'été – Präsentation.mp4")));

    // The list as the window shows it; closing a view empties its model, so last.
    QVERIFY(ZoSkinItemModel::instance()->setCurrentSkin(QStringLiteral("default")));
    // The view shares the model under test, so the grabbed picture shows the rows in their
    // finished state.
    ZomTaskItemView view(nullptr, false);
    view.setModel(m_model);
    view.initColumns();
    view.resize(1000, 160);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.resizeColumns(true);
    QApplication::processEvents();
    // The grab is saved as an artifact of the run for inspection.
    QVERIFY(view.grab().save(ZoTestEnv::artifactPath(QStringLiteral("taskviews/list-after-conversion.png"))));
}

void TestTaskRoad::ownAdvancesMakeTheVideo()
{
    // Advances in the forms the original office program writes: LibreOffice
    // drops some and cuts others to whole seconds. The fifth slide is hidden.
    const QString bare = QStringLiteral("<p:transition advClick=\"0\" advTm=\"%1\"/>");
    const QString fade = QStringLiteral("<p:transition spd=\"med\" advClick=\"0\" advTm=\"%1\"><p:fade/></p:transition>");
    const QString deck = Fx::transitionsDeck(
        {bare.arg(1500), QStringLiteral("<p:transition spd=\"slow\" advTm=\"3000\"/>"), fade.arg(2250),
         QStringLiteral("<mc:AlternateContent><mc:Choice Requires=\"p14\"><p:transition spd=\"slow\" p14:dur=\"1200\""
                        " advClick=\"0\" advTm=\"1000\"><p14:vortex dir=\"r\"/></p:transition></mc:Choice><mc:Fallback>"
                        "<p:transition spd=\"slow\" advClick=\"0\" advTm=\"1000\"><p:fade/></p:transition></mc:Fallback>"
                        "</mc:AlternateContent>"),
         bare.arg(4000), QStringLiteral("<p:transition advClick=\"1\" advTm=\"2000\"/>"), fade.arg(1250), bare.arg(2500)},
        {4});
    QVERIFY(!deck.isEmpty());
    QSignalSpy summary(m_model, &ZomTaskItemModel::itemSummaryFinished);
    m_model->addFileItems({deck});
    m_model->setSelectedIndex(m_model->index(0, 0));   // as the main window shows it: the panel listens
    // The video size is set before the import finishes, the same way addAndImport does it.
    task(0)->itemData()->profileData.values.insert(QStringLiteral("s"), QStringLiteral("320x240"));
    QTRY_VERIFY_WITH_TIMEOUT(m_model->importState() == 2, kZoRenderWaitMs);
    QCOMPARE(task(0)->slideImages().size(), 7);
    // itemSummaryFinished must have been emitted exactly once, with a first argument of true.
    QCOMPARE(summary.size(), 1);
    QVERIFY(summary.at(0).at(0).toBool());   // "PPT Built-in" offered
    const ProfileUserItem &user = task(0)->itemData()->profileData.userItem;
    QVERIFY(user.pptTimeAvailable);
    QVERIFY(user.usePPTTime);

    QSignalSpy finished(m_model, &ZomTaskItemModel::tpFinished);
    prepareRun();
    m_model->start(false);
    QVERIFY(finished.wait(2 * kZoRenderWaitMs));
    QCOMPARE(task(0)->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskDone));
    // The duration column shows whole seconds, "00:00:13" for the 13.5 s video.
    QCOMPARE(task(0)->data(QStringLiteral("duration")).toString(), QStringLiteral("00:00:13"));
    const QJsonObject video = stream(probe(task(0)->outputFilePath()), QStringLiteral("video"));
    const QStringList rate = video.value(QStringLiteral("r_frame_rate")).toString().split(QLatin1Char('/'));
    QCOMPARE(rate.size(), 2);
    const double fps = rate.at(0).toDouble() / rate.at(1).toDouble();
    QVERIFY(fps > 0);
    // The allowed error is one frame, worked out from the stream's own frame rate fraction.
    QVERIFY2(qAbs(streamSeconds(video) - 13.5) <= 1 / fps + 1e-6, qPrintable(QString::number(streamSeconds(video))));
    const QVector<int> changes = pictureChanges(task(0)->outputFilePath());
    const QList<double> starts{1.5, 4.5, 6.75, 7.75, 9.75, 11.0};
    QStringList seen;
    for (int frame : changes)
        seen << QString::number(frame / fps);
    QVERIFY2(changes.size() == starts.size(), qPrintable(seen.join(QStringLiteral(", "))));
    for (int i = 0; i < starts.size(); ++i)
        QVERIFY2(qAbs(changes.at(i) - starts.at(i) * fps) <= 1.0, qPrintable(seen.join(QStringLiteral(", "))));
}

void TestTaskRoad::zeroAdvanceSlidesKeepAFrame()
{
    // 2 s, ten slides "After 00:00" (advTm="0" in the file), then 3 s with a
    // transition sound, at the profile's default rate.
    QVector<Fx::Slide> slides;
    for (int i = 0; i < 12; ++i) {
        Fx::Slide s;
        // The hue steps by 30 degrees, from 0 to 330, so each of the twelve slides has a different
        // marker and each change of slide is a visible picture change.
        s.marker = QColor::fromHsv(i * 30, 220, 230);
        s.text = QStringLiteral("Slide %1").arg(i + 1);
        s.duration = i == 0 ? QStringLiteral("PT2S") : i == 11 ? QStringLiteral("PT3S") : QStringLiteral("PT0S");
        s.transitionSound = i == 11;
        slides << s;
    }
    const QString deck = Fx::convert(Fx::flatXml(slides, Fx::soundFile()), QStringLiteral("pptx"));
    QVERIFY(!deck.isEmpty());
    addAndImport({deck});
    // The rate is set to 25 after the import, so one frame lasts 0.04 s; the stream's rate is then
    // checked as "25/1".
    task(0)->itemData()->profileData.values.insert(QStringLiteral("r"), QStringLiteral("25"));
    QVERIFY(task(0)->itemData()->profileData.userItem.usePPTTime);

    QSignalSpy finished(m_model, &ZomTaskItemModel::tpFinished);
    prepareRun();
    m_model->start(false);
    QVERIFY(finished.wait(2 * kZoRenderWaitMs));
    QCOMPARE(task(0)->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskDone));
    const QString out = task(0)->outputFilePath();
    const QJsonObject video = stream(probe(out), QStringLiteral("video"));
    QCOMPARE(video.value(QStringLiteral("r_frame_rate")).toString(), QStringLiteral("25/1"));
    const double frame = 1 / 25.0;
    const QVector<int> changes = pictureChanges(out);
    QStringList seen;
    for (int f : changes)
        seen << QString::number(f);
    const QString where = QStringLiteral("picture changes at frames ") + seen.join(QStringLiteral(", "));
    // Twelve slides give eleven changes only if each zero-length slide still shows for at least
    // one frame.
    QVERIFY2(changes.size() == 11, qPrintable(where));
    // The short slides take their frames from the first slide; the last one is on its own time.
    const double lastStart = changes.last() * frame;
    const double onset = soundOnset(out);
    const double sound = streamSeconds(stream(probe(out), QStringLiteral("audio")));
    qInfo("video %.2f s, sound %.3f s, last slide from %.2f s, its sound from %.3f s", streamSeconds(video), sound,
          lastStart, onset);
    // The last slide must start at 2.0 s and the video must last 5.0 s, each to within one frame,
    // so the frames of the ten short slides come out of the first two seconds.
    QVERIFY2(qAbs(lastStart - 2.0) <= frame + 1e-6, qPrintable(where));
    QVERIFY2(qAbs(streamSeconds(video) - 5.0) <= frame + 1e-6, qPrintable(QString::number(streamSeconds(video))));
    QVERIFY2(qAbs(sound - 5.0) <= frame + 1e-6, qPrintable(QString::number(sound)));
    // The transition sound must begin within one frame of the last slide's first frame, and the
    // audio track must be as long as the video.
    QVERIFY2(qAbs(onset - lastStart) <= frame + 1e-6,
             qPrintable(QStringLiteral("sound at %1 s, slide at %2 s").arg(onset).arg(lastStart)));
}

void TestTaskRoad::pauseResumeAndStop()
{
    const QString deck = Fx::timedDeck({1, 1, 1, 1}, {}, QStringLiteral("pptx"));
    addAndImport({deck, copyDeck(deck, QStringLiteral("second.pptx"))});
    // The copy is unchecked, so the first run converts only row 0; the copy is started later so it
    // can be stopped.
    task(1)->setCheckState(Qt::Unchecked);
    prepareRun();
    m_model->start(false);
    ZomTaskItem *item = task(0);
    // Pausing is tried only once the job reports that it can be stopped.
    QTRY_VERIFY_WITH_TIMEOUT(item->isJobStoppable(), kZoWaitMs);
    item->pause();
    QCOMPARE(item->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskPaused));
    QCOMPARE(m_model->tpProgressText(), QStringLiteral("Paused"));
    // The first program of the job starts suspended, with its whole group.
    // The renderer's host may still be drawing the slides beside it.
    QList<int> stopped;
    // The list is assigned on every try of the wait, so once the wait succeeds it holds the
    // stopped groups; on a timeout the message lists this process's children.
    QTRY_VERIFY2_WITH_TIMEOUT(!(stopped = stoppedChildGroups()).isEmpty(), qPrintable(childrenText()),
                              kZoRenderWaitMs);
    const int group = stopped.first();
    // After half a second the same group must still be stopped, so a passing stop is not mistaken
    // for a pause.
    QTest::qWait(500);
    QVERIFY2(groupStopped(group), qPrintable(childrenText()));
    item->resume();
    QTRY_COMPARE_WITH_TIMEOUT(item->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskDone), kZoRenderWaitMs);
    QVERIFY(QFile::exists(item->outputFilePath()));

    // Stopping the second task while its encoder runs.
    m_model->setData(m_model->index(1, 0), int(Qt::Checked), Qt::CheckStateRole);
    ZomTaskItem *second = task(1);
    second->setStatusData(Zom::TaskWaiting, ZomTaskItem::StateRole);
    m_model->start(false);
    // A task that fails before its first program would leave nothing to wait
    // for. The groups are kept as seen: a short step may end before Stop.
    QList<int> running;
    // The wait also ends when the second task leaves TaskWorking, so a task that fails early is
    // reported at once instead of after the whole timeout.
    QTRY_VERIFY_WITH_TIMEOUT(!(running = childGroups()).isEmpty()
                                 || second->statusData(ZomTaskItem::StateRole).toInt() != int(Zom::TaskWorking),
                             kZoRenderWaitMs);
    // When no child group was seen, the failure message shows the task's state, its log and the
    // end of the program log.
    QVERIFY2(!running.isEmpty(),
             qPrintable(QStringLiteral("state %1, its log: %2\nthe log ends:\n%3")
                            .arg(second->statusData(ZomTaskItem::StateRole).toInt())
                            .arg(second->itemData()->logLines.join(QString()), ZoTestEnv::logTail())));
    // The work folder is read before stop so that its contents can be checked afterwards.
    const QString work = second->workFolder();
    second->stop();
    QCOMPARE(second->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskAbort));
    QCOMPARE(second->statusData(ZomTaskItem::ResultRole).toInt(), int(ResultAbort));
    // Each group seen before the stop must vanish within kZoWaitMs, and after that no child group
    // may remain.
    for (int g : running)
        QTRY_VERIFY_WITH_TIMEOUT(groupGone(g), kZoWaitMs);
    QVERIFY(childGroups().isEmpty());
    // The working folder stays with the exported pictures for a new run.
    QVERIFY(QFile::exists(work + ZomTaskItem::workFolderMark()));
    QVERIFY(QFile::exists(work + QStringLiteral("image/1.bmp")));
}

void TestTaskRoad::brokenPresentationsLeaveTheImport()
{
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    const QString empty = m_dir.filePath(QStringLiteral("empty.pptx"));
    QFile(empty).open(QIODevice::WriteOnly);
    const QString text = m_dir.filePath(QStringLiteral("notes.pptx"));
    {
        QFile f(text);
        f.open(QIODevice::WriteOnly);
        f.write("These are plain notes, not a presentation.\n");
    }
    const QString good = Fx::timedDeck({1, 1}, {}, QStringLiteral("pptx"));
    const QString truncated = m_dir.filePath(QStringLiteral("truncated.pptx"));
    {
        QFile source(good);
        source.open(QIODevice::ReadOnly);
        QFile f(truncated);
        f.open(QIODevice::WriteOnly);
        // Only the first half of a good deck's bytes is kept.
        f.write(source.read(source.size() / 2));
    }
    // Both slides of this deck are hidden, which must bring its own extra reason in the message.
    const QString hidden = Fx::timedDeck({1, 1}, {0, 1}, QStringLiteral("pptx"));
    QVERIFY(!hidden.isEmpty());
    // Each expected box is answered with OK and must show exactly the given text.
    ZoScriptedAnswers answers;
    const QString message = QStringLiteral("Error occurred when importing\"%1\"!\nThe file cannot be converted, and will "
                                           "be deleted from the list.\nPlease check the file format or content.");
    for (const QString &file : {empty, text, truncated})
        answers.expectButton(QStringLiteral("box"), QMessageBox::Ok, message.arg(file));
    answers.expectButton(QStringLiteral("box"), QMessageBox::Ok,
                         message.arg(hidden)
                             + QStringLiteral("\nEvery slide of the presentation is hidden, so there is nothing to show."));
    QSignalSpy finished(m_model, &ZomTaskItemModel::tpItemFinished);
    addAndImport({empty, text, good, truncated, hidden});
    // Only the good deck is left once the four broken ones have been removed from the list.
    QTRY_COMPARE(m_model->rowCount(), 1);
    // Every expected box was shown and none showed a different text.
    QCOMPARE(answers.pending(), 0);
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    QCOMPARE(task(0)->url(), good);
    QCOMPARE(task(0)->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskIdle));
    // Only the good one reported a result.
    QCOMPARE(finished.size(), 1);
}

// A remembered temporary folder that cannot be used is no fault of the deck:
// the import works in the default folder, says nothing and keeps the task.
// "<theirs>" is a folder of another user, open to all; "<read-only>" a
// read-only tmpfs of the test's own for root, else a folder without write
// permission.
void TestTaskRoad::unusableTempFolderKeepsTheDeck_data()
{
    // Each row's placeholder is replaced in the test by a real path made for that row.
    QTest::addColumn<QString>("stored");
    QTest::newRow("a file at its name") << "<file>";
    QTest::newRow("on a read-only mount") << "<read-only>";
    QTest::newRow("not made yet on a read-only mount") << "<read-only>/work";
    QTest::newRow("not made yet in a folder of another user") << "<theirs>/work";
}

void TestTaskRoad::unusableTempFolderKeepsTheDeck()
{
    QFETCH(QString, stored);
    QTemporaryDir dir;
    // Both a folder of another user and a regular file are made for each row, though a row uses at
    // most one of them.
    const QString foreign = ZoTestEnv::othersFolder(dir.path());
    QVERIFY(!foreign.isEmpty());
    const QString file = ZoTestMounts::regularFile(dir.filePath(QStringLiteral("work.txt")));
    QVERIFY(!file.isEmpty());
    const QString readOnly = dir.filePath(QStringLiteral("drive"));
    QString word, why;
    // The guard is set before the mount is tried, so the read-only folder is released even when
    // the row is skipped or fails.
    auto release = qScopeGuard([&readOnly] { ZoTestMounts::releaseReadOnlyFolder(readOnly); });
    // Only the read-only rows need the mount; when it cannot be made, the row is skipped with the
    // reason given.
    if (stored.startsWith(QLatin1String("<read-only>")) && !ZoTestMounts::makeReadOnlyFolder(readOnly, &word, &why))
        QSKIP(qPrintable(why));
    // For example, "<read-only>/work" becomes "<temporary dir>/drive/work".
    stored.replace(QStringLiteral("<theirs>"), foreign)
        .replace(QStringLiteral("<file>"), file)
        .replace(QStringLiteral("<read-only>"), readOnly);
    const QString key = QStringLiteral("comboBoxTempFolder_history");
    ZoPref::setValue(key, stored);
    // Clears the stored folder at the end, so that later tests import into the default folder.
    auto forget = qScopeGuard([&key] { ZoPref::setValue(key, QVariant()); });

    // No answers are scripted, so any box the import shows is recorded in asked() and fails the
    // row.
    ZoScriptedAnswers answers;
    addAndImport({copyDeck(Fx::plainDeck(2), QStringLiteral("kept.pptx"))});
    QVERIFY2(answers.asked().isEmpty(), qPrintable(answers.asked().value(0).text));
    QCOMPARE(m_model->rowCount(), 1);
    QCOMPARE(task(0)->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskIdle));
    QCOMPARE(task(0)->slideImages().size(), 2);
    // The default work folder for the user; with a temporary path of /tmp and uid 1000 it is
    // "/tmp/vorpane-1000/work/".
    const QString ownDefault = QDir::tempPath() + QStringLiteral("/vorpane-%1/work/").arg(::getuid());
    QVERIFY2(task(0)->workFolder().startsWith(ownDefault), qPrintable(task(0)->workFolder()));
    // Every exported picture must also lie under the default folder, not under the stored one.
    for (const QString &picture : task(0)->slideImages())
        QVERIFY2(picture.startsWith(ownDefault), qPrintable(picture));
    if (::getuid() == 0)
        QVERIFY(QDir(foreign).isEmpty());
}

void TestTaskRoad::passwordProtectedDeckIsRefusedWithItsReason()
{
    const QString locked = Fx::passwordDeck();
    if (locked.isEmpty())
        QSKIP("python3-uno is missing: no password-protected fixture");
    const QString deck = copyDeck(locked, QStringLiteral("locked.ppt"));
    ZoScriptedAnswers answers;
    answers.expectButton(QStringLiteral("box"), QMessageBox::Ok,
                         QStringLiteral("Error occurred when importing\"%1\"!\nThe file cannot be converted, and will "
                                        "be deleted from the list.\nPlease check the file format or content.")
                             .arg(deck));
    // Reads one generation of the log; a missing file gives an empty array.
    const auto logText = [](int generation) {
        QFile file(ZoTestEnv::logPath(QString(), generation));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray logBefore = logText(1);
    // The number of host runs is taken before the import, so the check at the end proves that none
    // was started for this deck.
    const int hostRunsBefore = ZoRenderCache::hostRuns();
    QElapsedTimer clock;
    clock.start();
    m_model->addFileItems({deck});
    // The row vanishes once the box is answered and the deck is refused.
    QTRY_VERIFY_WITH_TIMEOUT(m_model->rowCount() == 0, kZoRenderWaitMs);
    qInfo("the protected deck was refused after %lld ms", clock.elapsed());
    QCOMPARE(answers.pending(), 0);
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    // What the log got since: at 8 KB it starts anew, and the part before
    // moves to the ".2.log". Told apart by content: a new file's size or
    // inode can match the old one's.
    QByteArray written = logText(1);
    if (!written.startsWith(logBefore)) {
        const QByteArray earlier = logText(2);
        QVERIFY2(earlier.startsWith(logBefore), "the log before the import is in neither generation");
        written.prepend(earlier);
    }
    // For example, if the log held 3 000 bytes before and 5 000 now, the first 3 000 are dropped
    // and only the 2 000 written by this import are searched.
    written.remove(0, logBefore.size());
    QVERIFY2(written.contains("protected by a password"), written.right(2000).constData());
    // Refused by its own bytes, before LibreOffice was started for it.
    QCOMPARE(ZoRenderCache::hostRuns(), hostRunsBefore);
    QVERIFY2(!written.contains("marionelhost"), written.right(2000).constData());
}

void TestTaskRoad::failedConversionsDoNotStopTheRun()
{
    const QString deck = Fx::timedDeck({1, 1}, {}, QStringLiteral("pptx"));
    // Three copies of one deck: the first file is moved away after the import, the second gets an
    // encoder name that no encoder has, and the third stays fine.
    const QString moving = copyDeck(deck, QStringLiteral("moving.pptx"));
    addAndImport({moving, copyDeck(deck, QStringLiteral("codec.pptx")), copyDeck(deck, QStringLiteral("fine.pptx"))});
    QCOMPARE(m_model->rowCount(), 3);
    // The rename comes after the import, so the import succeeds and only the conversion finds the
    // file gone.
    QVERIFY(QFile::rename(moving, m_dir.filePath(QStringLiteral("moved away.pptx"))));
    task(1)->itemData()->profileData.values.insert(QStringLiteral("vcodec"), QStringLiteral("nosuchencoder264"));
    QSignalSpy finished(m_model, &ZomTaskItemModel::tpFinished);
    prepareRun();
    m_model->start(false);
    QVERIFY(finished.wait(2 * kZoRenderWaitMs));
    QCOMPARE(task(0)->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskFailed));
    QCOMPARE(task(1)->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskFailed));
    QCOMPARE(task(2)->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskDone));
    const QString movedLog = task(0)->itemData()->logLines.join(QString());
    // The first task's log must say that something could not be started and must name the file by
    // its old name.
    QVERIFY2(movedLog.contains(QStringLiteral("could not be started")) && movedLog.contains(QStringLiteral("moving.pptx")),
             qPrintable(movedLog));
    const QString codecLog = task(1)->itemData()->logLines.join(QString());
    QVERIFY2(codecLog.contains(QStringLiteral("nosuchencoder264")), qPrintable(codecLog));
    // Two failed tasks still leave no child process behind.
    QVERIFY(childGroups().isEmpty());
}

void TestTaskRoad::goneWatermarkPictureFailsItsTask_data()
{
    QTest::addColumn<bool>("quick");
    QTest::newRow("convert") << false;
    // The same check runs once through start and once through startQuick.
    QTest::newRow("Veraz Avorava") << true;
}

// A watermark is a mark the video must carry: its picture deleted after it
// was placed fails that task with the reason, and the run goes on.
void TestTaskRoad::goneWatermarkPictureFailsItsTask()
{
    QFETCH(bool, quick);
    const QString deck = Fx::timedDeck({1, 1}, {}, QStringLiteral("pptx"));
    QVERIFY(!deck.isEmpty());
    addAndImport({copyDeck(deck, QStringLiteral("marked.pptx")), copyDeck(deck, QStringLiteral("plain.pptx"))});
    QCOMPARE(m_model->rowCount(), 2);
    const QStringList slides = task(0)->slideImages();
    QVERIFY(!slides.isEmpty());
    // The size of the exported slide pictures, which the videos are then given.
    const QSize frame = QImage(slides.first()).size();
    QVERIFY(!frame.isEmpty());
    // Videos of the exported pictures' size: Veraz Avorava starts at once, without importing again.
    for (int r = 0; r < 2; ++r)
        task(r)->itemData()->profileData.values.insert(
            QStringLiteral("s"), QStringLiteral("%1x%2").arg(frame.width()).arg(frame.height()));
    const QColor colour(0, 160, 255);
    // The colour is absent from the slide picture beforehand, so any match afterwards would mean
    // the watermark was stamped on it.
    QCOMPARE(pixelsNear(QImage(slides.first()), colour), 0);

    const QString picture = m_dir.filePath(QStringLiteral("x.png"));
    // A 60 × 40 picture filled with the colour, placed at (20, 20) at its own size.
    QImage logo(60, 40, QImage::Format_RGB32);
    logo.fill(colour);
    QVERIFY(logo.save(picture));
    ZoEffectModel edited;
    QVERIFY(edited.addItem(QStringLiteral("Watermark"),
                           {{"wm_istextwatermark", false}, {"wm_imageurl", picture}, {"wm_hposition", 20},
                            {"wm_vposition", 20}, {"wm_imagewidth", 60}, {"wm_imageheight", 40},
                            {"wm_imageoriw", 60}, {"wm_imageorih", 40}}));
    QVERIFY(!edited.getWatermarkImage(frame.width(), frame.height()).isNull());   // as the editor renders it
    // Only the first task carries the watermark; the second converts without one.
    task(0)->setModelWaterMark(&edited);
    // The picture is deleted after it has been placed, which is the case under test.
    QVERIFY(QFile::remove(picture));

    const QString out = m_dir.path() + QStringLiteral("/out");
    // The output folder's entries before the run, to count what the run adds.
    const QStringList before = entries(out);
    QSignalSpy finished(m_model, &ZomTaskItemModel::tpFinished);
    prepareRun();
    if (quick)
        m_model->startQuick(false);
    else
        m_model->start(false);
    QVERIFY(finished.wait(2 * kZoRenderWaitMs));
    // The test calls this in the main window's place, so the final progress text is set.
    m_model->on_AllItemsFinished();

    const QString log = task(0)->itemData()->logLines.join(QString());
    QCOMPARE(task(0)->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskFailed));
    QCOMPARE(task(0)->statusData(ZomTaskItem::ResultRole).toInt(), int(ResultFailed));
    QVERIFY2(log.contains(QStringLiteral("x.png")) && log.contains(QStringLiteral("No such file or directory")),
             qPrintable(log));
    QCOMPARE(task(1)->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskDone));
    // Exactly one task counts as failed, and the progress text names that number.
    QCOMPARE(m_model->failedTasks(), 1);
    QCOMPARE(m_model->tpProgressText(), QStringLiteral("Conversion ended. 1 task failed; its Log tells why."));
    // Only the other task's video was written; the marked deck's pictures are left unstamped.
    QCOMPARE(entries(out).size(), before.size() + 1);
    QVERIFY(QFile::exists(task(1)->outputFilePath()));
    QCOMPARE(pixelsNear(QImage(task(0)->slideImages().value(0)), colour), 0);
    QVERIFY(childGroups().isEmpty());
}

void TestTaskRoad::stopLeavesNoHalfMadeFile_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<bool>("oneStep");
    QTest::addColumn<bool>("whileMixing");   // else while the output is written

    // The mix goes on into the sound's encoding; an avi encodes its sound in the merge.
    QTest::newRow("the mix") << "mpeg4h264" << false << true;
    QTest::newRow("the merge") << "avi" << false << false;
    QTest::newRow("the one-step encode") << "mpeg4h264" << true << false;
}

// Four minutes of slides: long enough to stop each step of the job in the middle.
void TestTaskRoad::stopLeavesNoHalfMadeFile()
{
    QFETCH(QString, profile);
    QFETCH(bool, oneStep);
    QFETCH(bool, whileMixing);
    const QString out = m_dir.path() + QStringLiteral("/out");
    const QString music = m_dir.filePath(QStringLiteral("music.wav"));
    // A short music file, looped under the video by the settings below.
    writeWav(music, 3.0, 330, 22050);
    const QString deck = Fx::timedDeck({80, 80, 80}, {}, QStringLiteral("pptx"));
    QVERIFY(!deck.isEmpty());
    // Each row converts with its own profile from the profiles folder.
    m_model->setCurrentProfile(ZoPref::appDir() + QStringLiteral("/profiles/%1.format.xml").arg(profile),
                               QStringLiteral("unamed"));
    addAndImport({copyDeck(deck, QStringLiteral("long deck.pptx"))});
    QCOMPARE(m_model->rowCount(), 1);
    ZomTaskItem *item = task(0);
    ProfileUserItem &user = item->itemData()->profileData.userItem;
    user.mute = true;              // the Music box
    user.usePPTSound = false;
    user.backGroundFileName = music;
    user.LoopPlay = true;
    user.usePPTTime = !oneStep;
    user.duration = 80;
    const QStringList before = entries(out);
    prepareRun();
    if (oneStep)
        m_model->startQuick(false);
    else
        m_model->start(false);
    const QString work = item->workFolder();
    // While mixing, the sign that the step is running is a ".part" file in the work folder;
    // otherwise it is a new entry in the output folder.
    if (whileMixing)
        QTRY_VERIFY_WITH_TIMEOUT(!partFiles(work).isEmpty(), kZoRenderWaitMs);
    else
        QTRY_VERIFY_WITH_TIMEOUT(entries(out) != before, kZoRenderWaitMs);
    // The job must still be working at this point, or the stop would not land in the middle of a
    // step.
    QVERIFY2(item->statusData(ZomTaskItem::StateRole).toInt() == int(Zom::TaskWorking), "the job ended first");
    // The groups are taken before the stop, because after it they are waited on until they are
    // gone.
    const QList<int> running = childGroups();
    item->stop();
    for (int g : running)
        QTRY_VERIFY_WITH_TIMEOUT(groupGone(g), kZoWaitMs);
    QCOMPARE(item->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskAbort));
    // The output folder must be exactly as it was before the run, and no ".part" file may remain
    // in the work folder.
    QCOMPARE(entries(out), before);
    QVERIFY2(partFiles(work).isEmpty(), qPrintable(partFiles(work).join(QLatin1Char(' '))));
}

// Converts row 0 alone and returns its video's path, or an empty string when the run times out or
// the task does not end in TaskDone.
QString TestTaskRoad::convertOnlyTask(bool quick)
{
    ZomTaskItem *item = task(0);
    m_model->setData(m_model->index(0, 0), int(Qt::Checked), Qt::CheckStateRole);
    item->setStatusData(Zom::TaskWaiting, ZomTaskItem::StateRole);
    // The spy is made before the start so the end of a fast run is not missed; the wait here is
    // kZoRenderWaitMs, not twice that.
    QSignalSpy finished(m_model, &ZomTaskItemModel::tpFinished);
    if (quick)
        m_model->startQuick(false);
    else
        m_model->start(false);
    if (!finished.wait(kZoRenderWaitMs) || item->statusData(ZomTaskItem::StateRole).toInt() != Zom::TaskDone)
        return QString();
    // Called in the main window's place before the path is read, the same way the other tests do
    // it.
    m_model->on_AllItemsFinished();
    return item->outputFilePath();
}

void TestTaskRoad::editedDeckIsConvertedAsItIsNow()
{
    // Only slide 2's text changes from one version to the next. The members
    // are stored, not compressed, so each version has the same size.
    QVector<Fx::Slide> slides(2);
    slides[0].marker = QColor(200, 40, 40);
    slides[0].text = QStringLiteral("Slide 1");
    slides[0].duration = QStringLiteral("PT1S");
    slides[1].text = QStringLiteral("DRAFT TEXT");
    slides[1].duration = QStringLiteral("PT1S");
    const QString base = Fx::convert(Fx::flatXml(slides, QString()), QStringLiteral("pptx"));
    QVERIFY(!base.isEmpty());
    // The four texts all have ten bytes, so swapping one for another keeps both the slide's XML
    // and the stored package the same size, which the check below confirms.
    const QList<QByteArray> texts{"DRAFT TEXT", "FINAL COPY", "THIRD TAKE", "MOVED WORD"};
    QList<QByteArray> versions;
    QList<QImage> pictures;
    for (const QByteArray &text : texts) {
        // Each version replaces the first text in slide 2's XML of the base deck.
        versions << Fx::storedPackage(base, QStringLiteral("ppt/slides/slide2.xml"), texts.first(), text);
        QVERIFY(!versions.last().isEmpty());
        QCOMPARE(versions.last().size(), versions.first().size());
        // Each version is drawn afresh in its own folder, named after its text.
        pictures << freshPicture(versions.last(), m_dir.filePath(QStringLiteral("fresh/") + QString::fromLatin1(text)));
        QCOMPARE(pictures.last().size(), QSize(320, 240));
    }

    const QString deck = m_dir.filePath(QStringLiteral("edited.pptx"));
    auto save = [&](const QByteArray &bytes) {
        QSaveFile f(deck);
        // QSaveFile writes a new file and puts it in place on commit, so the deck on disk is
        // replaced whole.
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
    };
    // Slide 2 of the video, against every version's fresh picture.
    auto showsVersion = [&](const QString &video, int shown) {
        if (video.isEmpty())
            return QStringLiteral("no video");
        // The still is taken at three quarters of the video's length: with two 1 s slides that is
        // 1.5 s, inside slide 2.
        const double seconds = streamSeconds(stream(probe(video), QStringLiteral("video")));
        const QString still = video + QStringLiteral(".slide2.png");
        if (!ffmpeg({QStringLiteral("-ss"), QString::number(seconds * 0.75), QStringLiteral("-i"), video,
                     QStringLiteral("-frames:v"), QStringLiteral("1"), still}))
            return QStringLiteral("no still of %1").arg(video);
        const QImage frame = QImage(still).convertToFormat(QImage::Format_RGB888);
        if (frame.size() != QSize(320, 240))
            return QStringLiteral("a still of %1 x %2").arg(frame.width()).arg(frame.height());
        for (int other = 0; other < pictures.size(); ++other) {
            if (other == shown)
                continue;
            const QImage &a = pictures.at(shown), &b = pictures.at(other);
            const double toShown = differenceWhereVersionsDiffer(frame, a, a, b);
            const double toOther = differenceWhereVersionsDiffer(frame, b, a, b);
            // The still must be at least three times closer to the shown version than to each
            // other version: a distance of 20 against 90 passes (60 ≤ 90), while 40 against 90
            // fails (120 > 90). A -1 from either side fails as well.
            if (toShown < 0 || toOther < 0 || toShown * 3 > toOther)
                return QStringLiteral("slide 2 of %1 is %2 from \"%3\", %4 from \"%5\"")
                    .arg(video).arg(toShown).arg(QString::fromLatin1(texts.at(shown))).arg(toOther)
                    .arg(QString::fromLatin1(texts.at(other)));
        }
        // An empty string means the video showed the expected version; any other string tells what
        // it showed instead.
        return QString();
    };

    QVERIFY(save(versions.at(0)));
    addAndImport({deck});
    QCOMPARE(m_model->rowCount(), 1);
    QCOMPARE(task(0)->slideImages().size(), 2);
    QString shown = showsVersion(convertOnlyTask(false), 0);
    QVERIFY2(shown.isEmpty(), qPrintable(shown));

    // An editor's save: a new file with the time of the save.
    QVERIFY(save(versions.at(1)));
    shown = showsVersion(convertOnlyTask(false), 1);
    QVERIFY2(shown.isEmpty(), qPrintable(shown));

    // A copy over it that keeps its size and modification time.
    const QDateTime modified = QFileInfo(deck).lastModified();
    // The versions have the same size, so this overwrite leaves size and modification time alike
    // unchanged; the next line checks the time.
    QVERIFY(overwriteKeepingTimes(deck, versions.at(2)));
    QCOMPARE(QFileInfo(deck).lastModified(), modified);
    shown = showsVersion(convertOnlyTask(false), 2);
    QVERIFY2(shown.isEmpty(), qPrintable(shown));

    // A quick conversion encodes the task's own pictures (the first one draws
    // them again at the video's size); those of an edited deck are drawn again.
    shown = showsVersion(convertOnlyTask(true), 2);
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
    // The fourth version is also written keeping the times, and the quick conversion must still
    // show it.
    QVERIFY(overwriteKeepingTimes(deck, versions.at(3)));
    shown = showsVersion(convertOnlyTask(true), 3);
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
}

// A converted task shows what its video weighs; renamed, that video is no
// longer the task's: the list shows the estimate of the next run instead.
void TestTaskRoad::renamedDoneTaskShowsTheEstimate()
{
    const QString deck = Fx::timedDeck({1, 1}, {}, QStringLiteral("pptx"));
    QVERIFY(!deck.isEmpty());
    addAndImport({copyDeck(deck, QStringLiteral("renamed later.pptx"))});
    // The estimate, from the length and the bit rate, is known while the job runs.
    QVariant estimated;
    // The estimate is recorded only while the task is in TaskWorking, from the item's "outsize"
    // value at each progress change.
    const auto watch = connect(m_model, &ZomTaskItemModel::tpInfoChanged, this, [&] {
        if (task(0)->statusData(ZomTaskItem::StateRole).toInt() == Zom::TaskWorking)
            estimated = task(0)->itemData()->value(QStringLiteral("outsize"));
    });
    const QString out = convertOnlyTask(false);
    // Disconnected before the rename, so later progress cannot replace the recorded value.
    disconnect(watch);
    QVERIFY(estimated.isValid());
    QVERIFY2(QFile::exists(out), qPrintable(out));
    const QModelIndex size = m_model->index(0, m_model->columnOfKey(QStringLiteral("outsize")));
    const QString videoSize = formatSizeText(QFileInfo(out).size(), QStringLiteral("B"), 1);
    QCOMPARE(m_model->data(size, Qt::DisplayRole).toString(), videoSize);

    // Renaming through the name column with EditRole sends the task back to TaskIdle, while its
    // old video stays on disk.
    m_model->setData(m_model->index(0, m_model->columnOfKey(QStringLiteral("name"))), QStringLiteral("renamed now"),
                     Qt::EditRole);
    QCOMPARE(task(0)->statusData(ZomTaskItem::StateRole).toInt(), int(Zom::TaskIdle));
    QVERIFY(QFile::exists(out));
    const QString estimate = formatSizeText(estimated.toLongLong(), QStringLiteral("B"), 1);
    QCOMPARE(m_model->data(size, Qt::DisplayRole).toString(), estimate);
    // The estimate must differ from the video's real size, or the check above could not tell which
    // one the list shows.
    QVERIFY(estimate != videoSize);
}

// The namespace is entered before the test environment and the application are set up.
int main(int argc, char *argv[])
{
    // As root, the read-only folder is a read-only mount of the test's own.
    ZoTestMounts::enterOwnNamespace();
    ZoTestEnv zoTestEnv(ZoTestEnv::BuildAppDir);
    QApplication app(argc, argv);
    // With a fixed 96 DPI, the grabbed view and the sizes drawn on screen do not depend on the
    // display the tests run on.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestTaskRoad tc;
    // Sets the source path that QtTest uses to find test data relative to this file.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_taskroad.moc"
