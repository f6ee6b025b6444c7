/*
 * Checks that the file and color choosers hand their request to a script installed with setScript
 * instead of showing a dialog. The script gets each request with its kind, caption, directory,
 * filter and selected filter, and its answer decides the returned paths, color and filter. Each
 * test clears the script with an empty function at its end so later tests do not see it.
 */
#include "zofiledialogs.h"
#include "zotestenv.h"

#include <QApplication>

class TestFileDialogs : public QObject
{
    Q_OBJECT
private slots:
    void scriptAnswersEveryChooser();
    void cancelKeepsTheSelectedFilter();
};

void TestFileDialogs::scriptAnswersEveryChooser()
{
    QList<ZoFileDialogRequest> asked;
    ZoFileDialogs::setScript([&asked](const ZoFileDialogRequest &request) {
        asked << request;
        ZoFileDialogAnswer answer;
        if (request.kind == QLatin1String("color"))
            answer.color = QColor(1, 2, 3);
        else
            answer.paths = QStringList{"/p/a.pptx", "/p/b.ppt"};
        // Every answer carries a filter, the color one too, so the test can see that
        // getOpenFileNames copies it back into selected.
        answer.selectedFilter = QStringLiteral("All Files (*)");
        return answer;
    });

    const QString filter = QStringLiteral("All Files (*);;Supported Files(*.pptx *.ppt)");
    QString selected = QStringLiteral("Supported Files(*.pptx *.ppt)");
    QCOMPARE(ZoFileDialogs::getOpenFileNames(nullptr, QStringLiteral("Select one or more files"), QStringLiteral("/docs"),
                                             filter, &selected),
             (QStringList{"/p/a.pptx", "/p/b.ppt"}));
    QCOMPARE(selected, QStringLiteral("All Files (*)"));
    // getOpenFileName gets the same two-path answer but returns only the first path.
    QCOMPARE(ZoFileDialogs::getOpenFileName(nullptr, QStringLiteral("one"), QString(), filter), QStringLiteral("/p/a.pptx"));
    // The directory request is answered from paths too, so its result is the first path,
    // "/p/a.pptx".
    QCOMPARE(ZoFileDialogs::getExistingDirectory(nullptr, QStringLiteral("Open Directory"), QStringLiteral("/out"),
                                                 QFileDialog::ShowDirsOnly),
             QStringLiteral("/p/a.pptx"));
    QCOMPARE(ZoFileDialogs::getColor(Qt::white, nullptr), QColor(1, 2, 3));
    ZoFileDialogs::setScript({});

    QCOMPARE(asked.size(), 4);
    QCOMPARE(asked.at(0).kind, QStringLiteral("openFiles"));
    QCOMPARE(asked.at(0).caption, QStringLiteral("Select one or more files"));
    QCOMPARE(asked.at(0).dir, QStringLiteral("/docs"));
    QCOMPARE(asked.at(0).filter, filter);
    // The request records the caller's selected filter as it was before the answer replaced it.
    QCOMPARE(asked.at(0).selectedFilter, QStringLiteral("Supported Files(*.pptx *.ppt)"));
    QCOMPARE(asked.at(1).kind, QStringLiteral("openFile"));
    QCOMPARE(asked.at(2).kind, QStringLiteral("directory"));
    QCOMPARE(asked.at(2).dir, QStringLiteral("/out"));
    QCOMPARE(asked.at(3).kind, QStringLiteral("color"));
    QCOMPARE(asked.at(3).initialColor, QColor(Qt::white));
}

void TestFileDialogs::cancelKeepsTheSelectedFilter()
{
    ZoFileDialogs::setScript([](const ZoFileDialogRequest &) {
        ZoFileDialogAnswer cancelled;
        // An answer with no paths and no valid color counts as cancelling, so its filter is
        // dropped and selected keeps its old value.
        cancelled.selectedFilter = QStringLiteral("ignored");
        return cancelled;
    });
    QString selected = QStringLiteral("Supported Files(*.pptx)");
    QVERIFY(ZoFileDialogs::getOpenFileNames(nullptr, QString(), QString(), QString(), &selected).isEmpty());
    QCOMPARE(selected, QStringLiteral("Supported Files(*.pptx)"));
    QVERIFY(ZoFileDialogs::getOpenFileName(nullptr, QString(), QString(), QString()).isEmpty());
    QVERIFY(!ZoFileDialogs::getColor(Qt::white, nullptr).isValid());
    ZoFileDialogs::setScript({});
}

ZO_TEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
