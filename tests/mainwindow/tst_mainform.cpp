/*
 * Checks the shipped central form against MainUiLoader in four ways. The unchanged form must pass
 * checkForm and load with every required child. Copies of the shipped text, each edited in one
 * place, must make checkForm report the matching problem. createWidget must build the program's
 * own widget classes by class name. Qt's plain QUiLoader must fall back to base classes with
 * warnings, which verifyChildren then reports. Edited copies are written by writeForm into one
 * temporary folder under fresh numbered names, so no data row overwrites the file of another.
 * shippedText ends the run when the form cannot be read, since every broken-form row starts from
 * its text.
 */
#include "mainuiloader.h"
#include "zocommandbar.h"
#include "zomtaskitemview.h"
#include "zopptcombobox.h"
#include "zopref.h"
#include "zoprofilecombobox.h"
#include "zoprogressstatusbar.h"
#include "zotestenv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The shipped central form and its loader.
class TestMainForm : public QObject
{
    Q_OBJECT
private slots:
    // Both checks must return an empty list on the shipped form: checkForm on the file, and
    // verifyChildren on the tree the loader built. The rest of the body pins which optional panels
    // the form carries and which frames must stay without a layout.
    void shippedFormIsComplete();
    // Each row gives a byte string to find in the shipped text, its replacement, and one message
    // that checkForm must include among the problems it reports.
    void brokenFormsAreReported_data();
    void brokenFormsAreReported();
    void loaderBuildsOwnClasses_data();
    void loaderBuildsOwnClasses();
    void customClassesNeedTheLoader();

private:
    // Resolved against ZoPref::appDir(), so the test reads the same file that the program loads
    // from its ui folder.
    static QString shippedForm() { return ZoPref::appDir() + QStringLiteral("/ui/x_vorpane.ui"); }
    static QByteArray shippedText();
    QString writeForm(const QByteArray &text);

    // Holds every edited form written during one run; the folder and its files are removed when
    // the test object is destroyed.
    QTemporaryDir m_dir;
    // Pre-incremented by writeForm, so the first file is form1.ui and each later call writes a new
    // name instead of replacing an earlier file.
    int m_count = 0;
};

QByteArray TestMainForm::shippedText()
{
    QFile file(shippedForm());
    // qFatal instead of a failed check: without the shipped text neither the completeness test nor
    // any broken-form row can be built.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the shipped form is missing");
    return file.readAll();
}

QString TestMainForm::writeForm(const QByteArray &text)
{
    // For example, the third call gives form3.ui inside m_dir; the returned path goes straight to
    // checkForm.
    const QString path = m_dir.filePath(QStringLiteral("form%1.ui").arg(++m_count));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

void TestMainForm::shippedFormIsComplete()
{
    // Comparing with an empty QStringList makes a failure print every problem checkForm found, not
    // just their count.
    QCOMPARE(MainUiLoader::checkForm(shippedForm()), QStringList());

    MainUiLoader loader;
    QFile file(shippedForm());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QWidget host;
    QWidget *root = loader.load(&file, &host);
    QVERIFY(root);
    QCOMPARE(MainUiLoader::verifyChildren(root), QStringList());
    // Optional children of the GPU panel are there; the web panel is not.
    for (const char *name : {"labelGpuAccelerator", "btnCuda", "btnATI", "cudagifLabel", "atigifLabel", "btnPreferences"})
        QVERIFY2(root->findChild<QWidget *>(QLatin1String(name)), name);
    // The web panel must be absent from the shipped form; the same name appears as reserved in the
    // broken-form rows below.
    QVERIFY(!root->findChild<QWidget *>(QStringLiteral("adFrame")));
    // The frames that the window fills must come without a layout.
    QVERIFY(!root->findChild<QWidget *>(QStringLiteral("taskListFrame"))->layout());
    QVERIFY(!root->findChild<QWidget *>(QStringLiteral("propFrame"))->layout());
    // The output folder box must be editable, because the window tests type folders into its line
    // edit.
    QVERIFY(root->findChild<QComboBox *>(QStringLiteral("comboBoxDestOutput"))->isEditable());
}

void TestMainForm::brokenFormsAreReported_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("problem");

    // Renaming the only pauseBtn leaves the required name absent, so checkForm must report it as
    // missing with its expected class.
    QTest::newRow("required name missing")
        << QByteArray("name=\"pauseBtn\"") << QByteArray("name=\"pauseButton\"") << QStringLiteral("\"pauseBtn\" (QToolButton) is missing");
    // Same name, other class: checkForm checks the class of a required child as well as its name.
    QTest::newRow("required name of another class")
        << QByteArray("<widget class=\"QToolButton\" name=\"startBtn\">")
        << QByteArray("<widget class=\"QPushButton\" name=\"startBtn\">")
        << QStringLiteral("\"startBtn\" is a QPushButton, not a QToolButton");
    // Renaming toolSeparator2 to toolSeparator1 gives two widgets one name.
    QTest::newRow("duplicate name") << QByteArray("name=\"toolSeparator2\"") << QByteArray("name=\"toolSeparator1\"")
                                    << QStringLiteral("\"toolSeparator1\" is used twice");
    QTest::newRow("reserved name") << QByteArray("name=\"toolSeparator2\"") << QByteArray("name=\"adFrame\"")
                                   << QStringLiteral("\"adFrame\" is a reserved name");
    // A self-closing layout is inserted right after the frame's opening tag, which gives the frame
    // a layout without touching anything else.
    QTest::newRow("layout in the task list frame")
        << QByteArray("<widget class=\"QFrame\" name=\"taskListFrame\">")
        << QByteArray("<widget class=\"QFrame\" name=\"taskListFrame\"><layout class=\"QHBoxLayout\" name=\"extra\"/>")
        << QStringLiteral("\"taskListFrame\" must not have a layout");
    QTest::newRow("layout in the profile frame")
        << QByteArray("<widget class=\"QFrame\" name=\"propFrame\">")
        << QByteArray("<widget class=\"QFrame\" name=\"propFrame\"><layout class=\"QVBoxLayout\" name=\"extra\"/>")
        << QStringLiteral("\"propFrame\" must not have a layout");
    // Only opening tags are inserted here; brokenFormsAreReported closes the new item and layout
    // behind propFrame's end tag so the XML stays well formed.
    QTest::newRow("profile frame nested deeper")
        << QByteArray("<widget class=\"QFrame\" name=\"propFrame\">")
        << QByteArray("<layout class=\"QVBoxLayout\" name=\"nested\"><item><widget class=\"QFrame\" name=\"propFrame\">")
        << QStringLiteral("\"propFrame\" is not a direct item of the layout of \"rightFrame\"");
    // The first match is the declaration under customwidgets, so the widget that still uses
    // ZoProfileComboBox is left with no declared class.
    QTest::newRow("undeclared custom class")
        << QByteArray("<class>ZoProfileComboBox</class>") << QByteArray("<class>ZoSomethingElse</class>")
        << QStringLiteral("the class ZoProfileComboBox is not declared under <customwidgets>");
    // leftPane is wrapped in outerPane with its own layout; brokenFormsAreReported then moves
    // rightFrame into the same wrapper, which leaves the splitter with one child.
    QTest::newRow("splitter with one widget")
        << QByteArray("<widget class=\"QWidget\" name=\"leftPane\">")
        << QByteArray("<widget class=\"QWidget\" name=\"outerPane\"><layout class=\"QVBoxLayout\" name=\"outer\"><item>"
                      "<widget class=\"QWidget\" name=\"leftPane\">")
        << QStringLiteral("\"splitter\" holds fewer than two widgets");
}

void TestMainForm::brokenFormsAreReported()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, problem);
    QByteArray text = shippedText();
    // Only the first occurrence is replaced. When the from text is not found, QVERIFY2 prints that
    // text.
    const int at = text.indexOf(from);
    QVERIFY2(at >= 0, from.constData());
    text.replace(at, from.size(), to);
    // The two rows that open an element must close it again behind propFrame
    // or behind rightFrame.
    if (to.startsWith("<layout class=\"QVBoxLayout\" name=\"nested\">")) {
        // The first </widget> after the inserted text is taken as the end of propFrame, and the
        // new item and layout are closed right behind it.
        const int end = text.indexOf("</widget>", at + to.size()) + int(qstrlen("</widget>"));
        text.insert(end, "</item></layout>");
    } else if (to.contains("name=\"outerPane\"")) {
        // leftPane ends right before rightFrame; rightFrame joins the wrapper.
        const int right = text.indexOf("<widget class=\"QFrame\" name=\"rightFrame\">");
        // Closing leftPane's item and opening a new one makes rightFrame a second item of
        // outerPane's layout.
        text.insert(right, "</item><item>");
        // The search text follows the exact line breaks and indentation of the shipped file.
        // Inserting before its first </widget>, the splitter's end, closes rightFrame's item,
        // outerPane's layout and outerPane itself.
        const int splitterEnd = text.indexOf("</widget>\n   </item>\n  </layout>\n </widget>\n <customwidgets>");
        QVERIFY(splitterEnd > 0);
        text.insert(splitterEnd, "</item></layout></widget>");
    }
    // Only containment is checked, so other problems caused by the same edit are allowed.
    const QStringList problems = MainUiLoader::checkForm(writeForm(text));
    QVERIFY2(problems.contains(problem), qPrintable(problems.join(QLatin1String(" | "))));
}

void TestMainForm::loaderBuildsOwnClasses_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("builtAs");
    QTest::newRow("output folder box") << "ZoPPTComboBox" << "comboBoxDestOutput" << "ZoPPTComboBox";
    QTest::newRow("task view") << "ZomTaskItemView" << "formTaskView" << "ZomTaskItemView";
    QTest::newRow("profile selector") << "ZoProfileComboBox" << "profileComboBox" << "ZoProfileComboBox";
    QTest::newRow("command bar") << "ZoCommandBar" << "toolBar" << "ZoCommandBar";
    QTest::newRow("status bar") << "ZoProgressStatusBar" << "statusBar" << "ZoProgressStatusBar";
    QTest::newRow("Qt class") << "QToolButton" << "startBtn" << "QToolButton";
    // An all-lower-case class name must not match any class; an empty builtAs means createWidget
    // must return null.
    QTest::newRow("name in other letter case") << "zoprogressstatusbar" << "statusBar" << "";
}

void TestMainForm::loaderBuildsOwnClasses()
{
    QFETCH(QString, className);
    QFETCH(QString, name);
    QFETCH(QString, builtAs);
    MainUiLoader loader;
    QWidget parent;
    // Called directly with a class name, parent and object name, as QUiLoader calls it for each
    // widget element of a form.
    QWidget *widget = loader.createWidget(className, &parent, name);
    if (builtAs.isEmpty()) {
        // Not one of ours: Qt's own loader knows no such class.
        QVERIFY(!widget);
        return;
    }
    QVERIFY(widget);
    // The class name comes from the metaObject, so a base class built in place of the custom one
    // would fail here.
    QCOMPARE(QLatin1String(widget->metaObject()->className()), builtAs);
    // The form's name wins over the one the constructor gave.
    QCOMPARE(widget->objectName(), name);
    QCOMPARE(widget->parentWidget(), &parent);
    // A task view built from the form starts in list mode, not in thumbnail mode.
    if (auto *view = qobject_cast<ZomTaskItemView *>(widget))
        QVERIFY(!view->isThumbnailMode());
}

namespace {
// Filled only while collectWarnings is the installed handler, and cleared before each use.
QStringList g_warnings;
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // Only warnings are kept; every other message type is dropped and is not passed to the
    // previous handler.
    if (type == QtWarningMsg)
        g_warnings << text;
}
} // namespace

void TestMainForm::customClassesNeedTheLoader()
{
    // Qt's plain loader builds the base class of each custom class with a
    // warning; the window's check names every such child.
    QUiLoader plain;
    QFile file(shippedForm());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QWidget host;
    g_warnings.clear();
    // The handler is swapped only around the load and restored right after it, so failures
    // reported later print as usual.
    QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    QWidget *root = plain.load(&file, &host);
    qInstallMessageHandler(previous);
    QVERIFY(root);
    const QString warning = g_warnings.join(QLatin1Char('\n'));
    QVERIFY2(warning.contains(QLatin1String("QFormBuilder was unable to create a custom widget of the class "
                                            "'ZoPPTComboBox'")),
             qPrintable(warning));
    const QStringList problems = MainUiLoader::verifyChildren(root);
    // Each of these four children must be named by exactly one problem, and the count check after
    // the loop allows no other problem.
    for (const char *name : {"toolBar", "profileComboBox", "comboBoxDestOutput", "statusBar"})
        QVERIFY2(problems.filter(QLatin1String(name)).size() == 1, qPrintable(problems.join(QLatin1Char('\n'))));
    QCOMPARE(problems.size(), 4);
}

ZO_TEST_MAIN_BIN(TestMainForm)
#include "tst_mainform.moc"
