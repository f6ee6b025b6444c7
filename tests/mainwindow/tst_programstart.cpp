#include "zotestenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>
#include <QtTest>

// The program itself on a real display: the start-up line for the launcher
// and the hand-over from a second start to the running one.
class TestProgramStart : public QObject
{
    Q_OBJECT
private slots:
    void secondStartHandsOver();

private:
    static QString program() { return ZoTestEnv::binDir() + QStringLiteral("/vorpane"); }
    QString logText() const;
};

QString TestProgramStart::logText() const
{
    QString text;
    for (const char *name : {"/vorpane.2.log", "/vorpane.1.log"}) {
        QFile file(QDir::tempPath() + QLatin1String(name));
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

void TestProgramStart::secondStartHandsOver()
{
    // No graphics card notice may stop the first start.
    qputenv("VORPANE_CARDPROBE_ANSWER", "0");
    QProcess first;
    first.start(program(), QStringList());
    QVERIFY(first.waitForStarted());
    QByteArray out;
    auto splashSeen = [&] {
        out += first.readAllStandardOutput();
        return out.contains("command:close splash screen") || first.state() != QProcess::Running;
    };
    QTRY_VERIFY_WITH_TIMEOUT(splashSeen(), 60000);
    QCOMPARE(first.state(), QProcess::Running);

    QProcess second;
    const QString deck = QDir::tempPath() + QStringLiteral("/talk with space.pptx");
    second.start(program(), {deck});
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // It ended before making a window of its own.
    QVERIFY(!second.readAllStandardOutput().contains("command:close splash screen"));
    QCOMPARE(first.state(), QProcess::Running);
    QTRY_VERIFY_WITH_TIMEOUT(logText().contains(QLatin1String("instance message: msg\t34002\t12345\t54321")), 10000);
    QVERIFY2(logText().contains(QLatin1String("instance message: args\t")
                                + QString::fromLatin1(QUrl::toPercentEncoding(deck))),
             qPrintable(logText()));

    first.terminate();
    QVERIFY(first.waitForFinished(10000));
}

ZO_TEST_MAIN_CORE_BIN(TestProgramStart)
#include "tst_programstart.moc"
