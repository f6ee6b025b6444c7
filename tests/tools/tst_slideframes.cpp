// A slide shown for less than a frame (an automatic advance of 0 s becomes
// 1/30 s) still gets a frame of its own at the profile's rate; the video grows
// by what that takes, and the show length tranzo reports grows with it.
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
    m_pictures = ToolFixtures::writePictures(m_folder + QStringLiteral("pictures"), 6, QSize(320, 240), "PNG");
    QVERIFY(!m_pictures.isEmpty());
}

// segments: the slide durations of each segment, the slides of all of them distinct.
void TestSlideFrames::everySlideGetsAFrame_data()
{
    QTest::addColumn<QList<QList<double>>>("segments");
    QTest::addColumn<bool>("slideList");
    QTest::addColumn<QString>("rate");

    const QList<QList<double>> shortOnes = {{1.0, Frame30, Frame30, 0.5, Frame30}};
    for (const char *rate : {"5", "25", "29.97", "30"})
        QTest::addRow("segment at %s fps", rate) << shortOnes << false << QString::fromLatin1(rate);
    for (const char *rate : {"29.97", "30"})
        QTest::addRow("short slides in a row to the end at %s fps", rate)
            << QList<QList<double>>{{0.5, Frame30, Frame30, Frame30, Frame30, Frame30}} << false
            << QString::fromLatin1(rate);
    QTest::newRow("two segments, short slides at the join")
        << QList<QList<double>>{{1.0, Frame30}, {Frame30, 0.6}} << false << QStringLiteral("25");
    QTest::newRow("slide of more than half a frame between two frames")
        << QList<QList<double>>{{0.16, 0.06, 0.5}} << false << QStringLiteral("10");
    QTest::newRow("one-step slide list at 5 fps")
        << QList<QList<double>>{{1.0, 0.01, 0.01, 0.5, 0.01}} << true << QStringLiteral("5");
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
    const QVector<int> changes = ZoMediaFixtures::pictureChanges(out);
    QString seen;
    for (int c : changes)
        seen += QString::number(c) + QLatin1Char(' ');
    QVERIFY2(changes.size() == durations.size() - 1, qPrintable(QStringLiteral("picture changes at frames %1").arg(seen)));

    // Nothing else lost, at most a frame added for each slide, and the length follows the frames.
    const double fps = rate.toDouble();
    const int frames = ZoMediaFixtures::decodedFrames(out);
    const int planned = qRound(sum(durations) * fps);
    QVERIFY2(frames >= planned && frames <= planned + durations.size(),
             qPrintable(QStringLiteral("%1 frames, %2 planned").arg(frames).arg(planned)));
    const ToolProcess::Media m = ToolProcess::probe(out);
    const ToolProcess::Stream *v = m.first(QStringLiteral("video"));
    QVERIFY(v);
    QVERIFY2(qAbs(v->duration - frames / fps) < 1.01 / fps,
             qPrintable(QStringLiteral("video of %1 s for %2 frames").arg(v->duration).arg(frames)));
    if (!slideList) {
        const double reported = EngineParsers::GetPtoVTime(run.err);
        QVERIFY2(qAbs(reported - frames / fps) < 0.01 + 1.0 / fps,
                 qPrintable(QStringLiteral("show of %1 s reported for %2 frames").arg(reported).arg(frames)));
    }
}

ZO_TEST_MAIN_CORE_BIN(TestSlideFrames)
#include "tst_slideframes.moc"
