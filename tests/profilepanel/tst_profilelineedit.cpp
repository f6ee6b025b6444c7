#include "zotestenv.h"
#include "zoprofilelineedit.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

namespace {

QByteArray logText()
{
    QFile log(ZoTestEnv::logPath());
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

} // namespace

class TestProfileLineEdit : public QObject
{
    Q_OBJECT
private slots:
    void endingTheEdit_data();
    void endingTheEdit();
    void escapeUndoes();
    void mouseClickOnlyOnCardName_data();
    void mouseClickOnlyOnCardName();
};

void TestProfileLineEdit::endingTheEdit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how");       // "return", "enter", "mouse", "tab"
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("shown");

    QTest::newRow("valid return") << "talk" << "return" << true << "basetalk";
    QTest::newRow("valid keypad enter") << "talk" << "enter" << true << "basetalk";
    QTest::newRow("colon return") << "a:b" << "return" << false << "base";
    QTest::newRow("device name by mouse") << "" << "mouse-CON" << false << "base";
    QTest::newRow("device name lower case") << "" << "mouse-con" << true << "con";
    QTest::newRow("leading space") << "" << "mouse- x" << false << "base";
    QTest::newRow("trailing space") << "" << "mouse-x " << true << "x ";
    QTest::newRow("tab leaves it unchecked") << "a|b" << "tab" << false << "basea|b";
}

void TestProfileLineEdit::endingTheEdit()
{
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(bool, accepted);
    QFETCH(QString, shown);
    QWidget window;
    ZoProfileLineEdit edit(&window);
    QLineEdit other(&window);
    edit.setText(QStringLiteral("base"));
    window.show();
    edit.setFocus();
    QSignalSpy changed(&edit, &ZoProfileLineEdit::fileNameChange);
    if (how.startsWith(QLatin1String("mouse-"))) {
        // A whole new name in one edit step, as a paste would give.
        edit.selectAll();
        edit.insert(how.mid(6));
    } else {
        edit.end(false);
        QTest::keyClicks(&edit, typed);
    }
    const QByteArray logBefore = logText();
    if (how == QLatin1String("return"))
        QTest::keyClick(&edit, Qt::Key_Return);
    else if (how == QLatin1String("enter"))
        QTest::keyClick(&edit, Qt::Key_Enter, Qt::KeypadModifier);
    else {
        QFocusEvent out(QEvent::FocusOut, how == QLatin1String("tab") ? Qt::TabFocusReason : Qt::MouseFocusReason);
        QApplication::sendEvent(&edit, &out);
    }
    QCOMPARE(changed.count(), accepted ? 1 : 0);
    QCOMPARE(edit.text(), shown);
    const bool logged = logText().mid(logBefore.size()).contains("Input invalid char");
    QCOMPARE(logged, !accepted && how != QLatin1String("tab"));
}

void TestProfileLineEdit::escapeUndoes()
{
    ZoProfileLineEdit edit;
    edit.setText(QStringLiteral("base"));
    edit.end(false);
    QSignalSpy changed(&edit, &ZoProfileLineEdit::fileNameChange);
    QTest::keyClicks(&edit, QStringLiteral("x:"));
    QTest::keyClick(&edit, Qt::Key_Escape);
    QCOMPARE(edit.text(), QStringLiteral("base"));
    QCOMPARE(changed.count(), 0);
}

void TestProfileLineEdit::mouseClickOnlyOnCardName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("clicked");
    QTest::newRow("card left") << "nameDisplay" << int(Qt::LeftButton) << true;
    QTest::newRow("card right") << "nameDisplay" << int(Qt::RightButton) << true;
    QTest::newRow("card middle") << "nameDisplay" << int(Qt::MiddleButton) << false;
    QTest::newRow("panel left") << "editFileName" << int(Qt::LeftButton) << false;
}

void TestProfileLineEdit::mouseClickOnlyOnCardName()
{
    QFETCH(QString, name);
    QFETCH(int, button);
    QFETCH(bool, clicked);
    ZoProfileLineEdit edit;
    edit.setObjectName(name);
    edit.show();
    QSignalSpy spy(&edit, &ZoProfileLineEdit::mouseClick);
    QTest::mousePress(&edit, Qt::MouseButton(button));
    QCOMPARE(spy.count(), clicked ? 1 : 0);
}

ZO_TEST_MAIN(TestProfileLineEdit)
#include "tst_profilelineedit.moc"
