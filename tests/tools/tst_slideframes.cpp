// A slide shown for less than a frame (an automatic advance of 0 s) still
// gets a frame of its own at the profile's rate, taken from the slide before
// it (at the start of the show from the one after). Every other slide starts
// on its own time, since the sound is mixed at those times, and the video is
// as long as the timings.
#include "engineparsers.h"
#include "toolfixtures.h"
#include "toolprocess.h"
#include "zomediafixtures.h"
#include "zotestenv.h"

#include <QDir>
#include <QtTest>

namespace {

constexpr double Frame30 = 1.0 / 30;

double sum(const QList<double> &values)
{
    double total = 0;
    for (double v : values)
        total += v;
    return total;
}

} // namespace

class TestSlideFrames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everySlideGetsAFrame_data();
    void everySlideGetsAFrame();

private:
    QScopedPointer<ToolFixtures> m_fx;
    QString m_folder;
    QStringList m_pictures;
};

void TestSlideFrames::initTestCase()
{
    m_fx.reset(new ToolFixtures(QDir::tempPath()));
    m_folder = m_fx->work() + QStringLiteral("frames/");
    m_pictures = ToolFixtures::writePictures(m_folder + QStringLiteral("pictures"), 12, QSize(320, 240), "PNG");
    QVERIFY(!m_pictures.isEmpty());
}

// segments: the slide durations of each segment, the slides of all of them distinct.
void TestSlideFrames::everySlideGetsAFrame_data()
{
    QTest::addColumn<QList<QList<double>>>("segments");
    QTest::addColumn<bool>("slideList");
    QTest::addColumn<QString>("rate");

    for (const char *rate : {"5", "25", "29.97", "30"}) {
        const QString r = QString::fromLatin1(rate);
        QTest::addRow("short slides in the middle at %s fps", rate)
            << QList<QList<double>>{{1.0, 0, 0, 0, 0.8}} << false << r;
        QTest::addRow("short slides at the start at %s fps", rate)
            << QList<QList<double>>{{0, 0, 0, 1.0, 0.6}} << false << r;
        QTest::addRow("short slides at the end at %s fps", rate)
            << QList<QList<double>>{{0.6, 1.0, 0, 0, 0}} << false << r;
        QTest::addRow("short slides at a segment join at %s fps", rate)
            << QList<QList<double>>{{1.0, 0, 0}, {0, 0.6}} << false << r;
    }
    QList<double> tenZeros{2.0};
    tenZeros += QVector<double>(10, 0.0).toList();
    tenZeros << 3.0;
    QTest::newRow("2 s, ten slides of 0 s, 3 s at 25 fps") << QList<QList<double>>{tenZeros} << false
                                                           << QStringLiteral("25");
    QTest::newRow("slides of a thirtieth of a second at 25 fps")
        << QList<QList<double>>{{1.0, Frame30, Frame30, 0.5, Frame30}} << false << QStringLiteral("25");
    QTest::newRow("slide of more than half a frame between two frames")
        << QList<QList<double>>{{0.16, 0.06, 0.5}} << false << QStringLiteral("10");
    QTest::newRow("one-step slide list at 5 fps")
        << QList<QList<double>>{{1.0, 0, 0.01, 0.5, 0.01}} << true << QStringLiteral("5");
}

void TestSlideFrames::everySlideGetsAFrame()
{
    QFETCH(QList<QList<double>>, segments);
    QFETCH(bool, slideList);
    QFETCH(QString, rate);

    QString inputs;
    QList<double> durations;
    int next = 0;
    for (int s = 0; s < segments.size(); ++s) {
        const QList<double> &d = segments.at(s);
        const QStringList pictures = m_pictures.mid(next, d.size());
        next += d.size();
        durations += d;
        const QString path = m_folder + QStringLiteral("%1.%2").arg(s + 1).arg(slideList ? "xml" : "bzp");
        QVERIFY(slideList ? ToolFixtures::writeSlideList(path, pictures, d, QStringLiteral("size=\"320x240\""))
                          : ToolFixtures::writeSegment(path, pictures, d));
        inputs += (slideList ? QStringLiteral("-p ") : QStringLiteral("-i ")) + EngineParsers::quotePath(path)
            + QLatin1Char(' ');
    }
    const QString out = m_fx->output() + QStringLiteral("/frames.mp4");
    QFile::remove(out);
    const QString line = QStringLiteral("{tranzo} -@ -zoom 0 %1-threads 2 -s 320x240 -vcodec h264 -level 41 -b 800k "
                                        "-f mp4 -pix_fmt yuv420p -profile:v high -r %2 -an -y %3 ")
                             .arg(inputs, rate, EngineParsers::quotePath(out));
    const ToolProcess::Run run = ToolProcess::runLine(ToolFixtures::expandLine(line, {}));
    QVERIFY2(!run.crashed && run.exitCode == 0, run.err.constData());

    // Every slide is seen: each one changes the picture.
    const double fps = rate.toDouble();
    const QVector<int> changes = ZoMediaFixtures::pictureChanges(out);
    QString seen;
    for (int c : changes)
        seen += QString::number(c) + QLatin1Char(' ');
    const QString where = QStringLiteral("picture changes at frames %1").arg(seen);
    QVERIFY2(changes.size() == durations.size() - 1, qPrintable(where));

    // A slide of a frame or more starts within a frame of its own time; only
    // the slides before it, each with its frame, can hold it later.
    double start = 0;
    for (int i = 0; i < durations.size(); ++i) {
        const int first = i == 0 ? 0 : changes.at(i - 1);
        if (durations.at(i) * fps >= 1.0 - 1e-9) {
            QVERIFY2(first >= start * fps - 1.0 - 1e-6 && first <= qMax(start * fps + 1.0 + 1e-6, double(i)),
                     qPrintable(QStringLiteral("slide %1 of %2 s: %3").arg(i + 1).arg(start).arg(where)));
        }
        start += durations.at(i);
    }

    // As long as the timings, within a frame, and the show length tranzo reports is theirs.
    const double total = sum(durations);
    const int frames = ZoMediaFixtures::decodedFrames(out);
    QVERIFY2(qAbs(frames - total * fps) <= 1.0 + 1e-6,
             qPrintable(QStringLiteral("%1 frames for a show of %2 s").arg(frames).arg(total)));
    const ToolProcess::Media m = ToolProcess::probe(out);
    const ToolProcess::Stream *v = m.first(QStringLiteral("video"));
    QVERIFY(v);
    QVERIFY2(qAbs(v->duration - frames / fps) < 1.01 / fps,
             qPrintable(QStringLiteral("video of %1 s for %2 frames").arg(v->duration).arg(frames)));
    if (!slideList) {
        const double reported = EngineParsers::GetPtoVTime(run.err);
        QVERIFY2(qAbs(reported - total) < 0.01,
                 qPrintable(QStringLiteral("show of %1 s reported for %2 s").arg(reported).arg(total)));
    }

    // A player's seek lands on each slide's own first frame.
    QList<double> changeTimes;
    for (int c : changes)
        changeTimes << c / fps;
    const QList<double> missing
        = ZoMediaFixtures::startsWithoutKeyframe(ZoMediaFixtures::keyframeTimes(out), changeTimes, 0.5 / fps);
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no keyframe at %1 s; %2").arg(missing.first()).arg(where)));
}

ZO_TEST_MAIN_CORE_BIN(TestSlideFrames)
#include "tst_slideframes.moc"
