#include "mainwindowtestkit.h"

#include "vorpaneflags.h"
#include "vorpaneunits.h"
#include "zodialog.h"
#include "zoenginefakes.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zoplatform.h"
#include "zopref.h"
#include "zotestmounts.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace MainWindowTestKit;

// Convert and Record ask for room in the output folder and in the temporary
// files folder before they start. The folders are small file systems in this
// test's own mount namespace (root is needed; without it the test skips,
// saying so), so each row chooses which of them is short. The message names
// the folder that is short and what it has.
class TestMainWindowFreeSpace : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void shortFolderIsNamed_data();
    void shortFolderIsNamed();

private:
    QTemporaryDir m_dir;
    QString m_output, m_temp;
    QStringList m_seen;    // the dialogs: "kind: text"
};

namespace {

QString g_namespaceProblem;

} // namespace

void TestMainWindowFreeSpace::initTestCase()
{
    if (!ZoTestMounts::ownNamespace())
        QSKIP(qPrintable(QStringLiteral("no small file system can be made: %1").arg(g_namespaceProblem)));
    m_output = m_dir.filePath(QStringLiteral("output"));
    m_temp = m_dir.filePath(QStringLiteral("work"));
}

void TestMainWindowFreeSpace::init()
{
    resetPrefs();
    ZoPref::setValue(QStringLiteral("showwarning"), false);
    g_pptUsable = true;
    setPowerPointAvailable(true);
    m_seen.clear();
    answerDialogsWithOk(&m_seen);
}

void TestMainWindowFreeSpace::cleanup()
{
    ZoDialog::setAnswerer({});
    ZoTestMounts::unmount(m_output);
    ZoTestMounts::unmount(m_temp);
}

void TestMainWindowFreeSpace::shortFolderIsNamed_data()
{
    QTest::addColumn<int>("outputMiB");
    QTest::addColumn<int>("tempMiB");
    QTest::addColumn<QString>("button");
    // The message, %output and %temp standing for each folder as
    // "<folder> has <free>"; empty when the command goes ahead.
    QTest::addColumn<QString>("message");

    const QString outputShort = QStringLiteral(
        "No enough free space in the output folder, please clear up enough space at first.\n"
        "The output folder %output free, less than the 100.00 MB needed.");
    const QString tempShort = QStringLiteral(
        "Not enough free space in the temporary files folder, please clear up enough space at first.\n"
        "The temporary files folder %temp free, less than the 300.00 MB needed.");
    const struct
    {
        const char *name;
        int outputMiB, tempMiB;
        const char *button;
        QString message;
    } rows[] = {
        {"temporary folder short, Convert", 400, 250, "startBtn", tempShort},
        {"output folder short, Convert", 50, 400, "startBtn", outputShort},
        {"both short, Convert", 50, 250, "startBtn", outputShort + QStringLiteral("\n\n") + tempShort},
        {"temporary folder short, Record", 400, 250, "shootBtn", tempShort},
        {"output folder short, Record", 50, 400, "shootBtn", outputShort},
        {"room in both, Convert", 150, 350, "startBtn", QString()},
    };
    for (const auto &row : rows)
        QTest::newRow(row.name) << row.outputMiB << row.tempMiB << QString::fromLatin1(row.button) << row.message;
}

void TestMainWindowFreeSpace::shortFolderIsNamed()
{
    QFETCH(int, outputMiB);
    QFETCH(int, tempMiB);
    QFETCH(QString, button);
    QFETCH(QString, message);

    QString why;
    QVERIFY2(ZoTestMounts::mountTmpfs(m_output, outputMiB, false, &why), qPrintable(why));
    QVERIFY2(ZoTestMounts::mountTmpfs(m_temp, tempMiB, false, &why), qPrintable(why));
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), m_output);
    ZoPref::setValue(QStringLiteral("comboBoxTempFolder_history"), m_temp);

    ZoFakeEngine engine;
    auto w = makeWindow();
    w->show(false);
    QTemporaryDir decks;
    w->addPresentations(writeDeckFiles(decks.path(), {QStringLiteral("talk")}));
    QTRY_COMPARE(taskState(w.get(), 0), int(Zom::TaskIdle));
    QVERIFY2(taskAt(w.get(), 0)->workFolder().startsWith(m_temp), qPrintable(taskAt(w.get(), 0)->workFolder()));
    ZomTaskItemView *view = currentView(w.get());
    view->selectionModel()->select(view->model()->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    // What each folder has as the command asks, the task's pictures taken.
    const auto has = [](const QString &folder) {
        return QDir::toNativeSeparators(folder) + QStringLiteral(" has ")
               + Vorpaneunits::FormatFileSize(ZoPlatform::bytesAvailable(folder));
    };
    message.replace(QLatin1String("%output"), has(m_output)).replace(QLatin1String("%temp"), has(m_temp));
    auto *progress = w->findChild<QProgressBar *>(QStringLiteral("progressBarStatus"));
    QVERIFY(progress);
    const int progressBefore = progress->value();
    clickButton(w.get(), qPrintable(button));

    if (message.isEmpty()) {
        QTRY_VERIFY(taskState(w.get(), 0) != Zom::TaskIdle);
        QVERIFY2(m_seen.filter(QStringLiteral("free space")).isEmpty(), qPrintable(m_seen.join(QLatin1String(" | "))));
    } else {
        QTRY_VERIFY(!m_seen.isEmpty());
        QCOMPARE(m_seen, QStringList{QStringLiteral("info: ") + message});
        QCOMPARE(taskState(w.get(), 0), int(Zom::TaskIdle));
        QCOMPARE(taskModel(w.get())->runPhase(), 0);
        // Nothing was converted: the progress bar stays as it was.
        QCOMPARE(progress->value(), progressBefore);
    }
    closeWindow(w);
}

int main(int argc, char *argv[])
{
    // While the process has one thread: every thread it starts later sees
    // the test's mounts.
    ZoTestMounts::enterOwnNamespace(&g_namespaceProblem);
    return MainWindowTestKit::runWindowTest<TestMainWindowFreeSpace>(argc, argv);
}

#include "tst_mainwindowfreespace.moc"
