/*
 * Tests the properties dialog for a presentation task. Each test builds a real 2048-byte file in a
 * temporary folder, adds it to a task model and opens the dialog on that task. The dialog is
 * checked through its labels, through its open-folder button (with the desktop opener and message
 * boxes scripted) and through the Return key. The opener hook is process-wide, so the folder test
 * restores it before checking results.
 */
#include "tasklistfixture.h"
#include "zodesktop.h"
#include "zomtaskitem.h"
#include "zomtaskitemmodel.h"
#include "zopptfileinfodlg.h"
#include "zopref.h"
#include "zoscriptedanswers.h"
#include "zotestenv.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// The properties of a task's presentation, and opening its folder.
class TestFileInfoDlg : public QObject
{
    Q_OBJECT

private slots:
    void values();
    void openFolder_data();
    void openFolder();
    void returnCloses();
};

namespace {

struct Deck
{
    // Writes 2048 bytes so the dialog's size label can be compared with "2.00 KB" (2048 / 1024 =
    // 2.00).
    Deck()
    {
        folder = dir.path() + QStringLiteral("/Talks");
        QDir().mkpath(folder);
        path = folder + QStringLiteral("/Q3 review.pptx");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(2048, 'x'));
        file.close();
        addTaskListColumns(&model);
        model.addFileItems({path}, QModelIndex(), QStringLiteral("transcode"), QVariant(), QStringLiteral("ppt"), true);
        // Takes row 0, relying on addFileItems having added exactly one item for the single path.
        task = model.getItem(model.index(0, 0));
    }
    QTemporaryDir dir;
    QString folder;
    QString path;
    ZomTaskItemModel model;
    ZomTaskItem *task = nullptr;
};

// Finds the label whose text equals the caption and returns its buddy's text. A caption without a
// buddy gives an empty string, while a missing caption gives a marker, so the two failures show up
// differently.
QString valueOf(const ZoPPTFileInfoDlg &dialog, const QString &caption)
{
    for (QLabel *label : dialog.findChildren<QLabel *>())
        if (label->text() == caption)
            return label->buddy() ? static_cast<QLabel *>(label->buddy())->text() : QString();
    return QStringLiteral("<no caption>");
}

} // namespace

void TestFileInfoDlg::values()
{
    Deck deck;
    {
        ZoPPTFileInfoDlg dialog(deck.task);
        QCOMPARE(dialog.objectName(), QStringLiteral("ZoPPTFileInfoDlg"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Properties-Q3 review.pptx"));
        QCOMPARE(valueOf(dialog, QStringLiteral("File Name:")), QStringLiteral("Q3 review.pptx"));
        QCOMPARE(valueOf(dialog, QStringLiteral("Slide Count:")), QStringLiteral("--"));
        QCOMPARE(valueOf(dialog, QStringLiteral("Location:")), deck.folder);
        QCOMPARE(valueOf(dialog, QStringLiteral("File Size:")), QStringLiteral("2.00 KB"));
        QVERIFY(QDateTime::fromString(valueOf(dialog, QStringLiteral("Created:")), QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                    .isValid());
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("LocationEdit"))->text(), deck.folder);
        QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("Location")));
        for (const char *name : {"PerportyOpen", "PerportyOk"}) {
            auto *button = dialog.findChild<QPushButton *>(QLatin1String(name));
            QVERIFY(button);
            QVERIFY(!button->text().isEmpty());
            // Checks that the button is at least as wide as its text, so the caption is not
            // clipped.
            QVERIFY(button->width() >= button->fontMetrics().horizontalAdvance(button->text()));
        }
    }
    deck.task->setSlideInfo(1280, 720, 12);
    ZoPPTFileInfoDlg dialog(deck.task);
    QCOMPARE(valueOf(dialog, QStringLiteral("Slide Count:")), QStringLiteral("12"));
}

void TestFileInfoDlg::openFolder_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("opens");
    QTest::newRow("folder opened") << false << true;
    QTest::newRow("no opener") << false << false;
    // With the folder removed, no URL is expected to reach the opener, whatever it would return.
    QTest::newRow("folder deleted") << true << true;
}

void TestFileInfoDlg::openFolder()
{
    QFETCH(bool, deleted);
    QFETCH(bool, opens);
    Deck deck;
    ZoPPTFileInfoDlg dialog(deck.task);
    QList<QUrl> opened;
    // Records each URL passed to the opener and reports success or failure according to the row.
    ZoDesktop::setOpener([&](const QUrl &url) {
        opened << url;
        return opens;
    });
    if (deleted)
        QVERIFY(QDir(deck.folder).removeRecursively());
    ZoScriptedAnswers answers;
    if (deleted)
        answers.expectButton(QStringLiteral("info"), QMessageBox::Ok,
                             QStringLiteral("Cannot open %1.\nThe path is unavailable.").arg(deck.folder),
                             ZoPref::product_name());
    else if (!opens)   // the folder is there: only nothing opens folders
        answers.expectButton(QStringLiteral("info"), QMessageBox::Ok,
                             QStringLiteral("No program is set to open folders on this computer"),
                             ZoPref::product_name());
    dialog.findChild<QPushButton *>(QStringLiteral("PerportyOpen"))->click();
    // Reset before the checks, because the lambda refers to this function's locals.
    ZoDesktop::setOpener({});
    // Zero pending means every expected message box actually appeared.
    QCOMPARE(answers.pending(), 0);
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    QCOMPARE(opened, deleted ? QList<QUrl>() : QList<QUrl>{QUrl::fromLocalFile(deck.folder)});
}

void TestFileInfoDlg::returnCloses()
{
    Deck deck;
    ZoPPTFileInfoDlg dialog(deck.task);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Return activates the default button; QTRY_VERIFY keeps polling until the dialog hides or the
    // timeout passes.
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("PerportyOk"))->isDefault());
    QTest::keyClick(&dialog, Qt::Key_Return);
    QTRY_VERIFY(!dialog.isVisible());
}

ZO_TEST_MAIN(TestFileInfoDlg)

#include "tst_fileinfodlg.moc"
