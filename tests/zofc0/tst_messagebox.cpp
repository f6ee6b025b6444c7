/*
 * Tests a message box built on QMessageBox's standard buttons. It checks the result of real mouse
 * and key actions, the window title and icon, and how the text label is laid out for long texts.
 * It also checks how the box and its static helpers defer to ZoScriptedAnswers while one is alive.
 * Real-window tests run the modal loop through runAndAct, which queues the action before exec
 * starts. Scripted tests never show a window and check the recorded requests afterwards.
 */
#include "zomessagebox.h"
#include "zopref.h"
#include "zoscriptedanswers.h"
#include "zotestenv.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>

using Buttons = QMessageBox::StandardButtons;
// Lets addColumn and QFETCH carry a single StandardButton value.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class TestMessageBox : public QObject
{
    Q_OBJECT
private slots:
    void userAnswer_data();
    void userAnswer();
    void emptyTitleIsProductName();
    void alertShowsSkinIcon();
    void answererRecordsRequests();
    void answerNotOfferedClosesTheBox();
    void longTextStaysOnScreen_data();
    void longTextStaysOnScreen();
};

namespace {

// Runs the box's modal loop and acts on it once it is shown.
int runAndAct(ZoMessageBox &box, const std::function<void(ZoMessageBox &)> &act)
{
    // The zero-delay timer fires only once exec's event loop runs, so the action reaches a box
    // that is already shown; with box as the context object, the callback is dropped if box is
    // destroyed first.
    QTimer::singleShot(0, &box, [&box, act] {
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        act(box);
    });
    // exec returns the chosen StandardButton as an int, or NoButton when the box is closed and it
    // has no matching escape button.
    return box.exec();
}

} // namespace

void TestMessageBox::userAnswer_data()
{
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<QMessageBox::StandardButton>("defaultButton");
    QTest::addColumn<QString>("action");        // click, return, close, escape
    QTest::addColumn<QMessageBox::StandardButton>("target");
    QTest::addColumn<int>("expected");

    const Buttons yesNo = QMessageBox::Yes | QMessageBox::No;
    const Buttons okCancel = QMessageBox::Ok | QMessageBox::Cancel;
    const Buttons yesNoCancel = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    const Buttons ok = QMessageBox::Ok;
    const auto none = QMessageBox::NoButton;

    // Each row gives the buttons, the default, the action, the button a click targets, and the int
    // that exec must return.
    QTest::newRow("yes/no click yes") << yesNo << QMessageBox::Yes << "click" << QMessageBox::Yes
                                      << int(QMessageBox::Yes);
    QTest::newRow("yes/no click no") << yesNo << QMessageBox::Yes << "click" << QMessageBox::No
                                     << int(QMessageBox::No);
    QTest::newRow("ok/cancel click ok") << okCancel << QMessageBox::Ok << "click" << QMessageBox::Ok
                                        << int(QMessageBox::Ok);
    QTest::newRow("ok/cancel click cancel") << okCancel << QMessageBox::Ok << "click" << QMessageBox::Cancel
                                            << int(QMessageBox::Cancel);
    QTest::newRow("yes/no/cancel click no") << yesNoCancel << QMessageBox::Yes << "click" << QMessageBox::No
                                            << int(QMessageBox::No);
    // Return presses the default button, so with No as default the result is No even though Yes is
    // offered.
    QTest::newRow("return takes the default yes") << yesNo << QMessageBox::Yes << "return" << none
                                                  << int(QMessageBox::Yes);
    QTest::newRow("return takes the default no") << yesNo << QMessageBox::No << "return" << none
                                                 << int(QMessageBox::No);

    // Closing the window and pressing Escape must give the same result, so each rule is added once
    // for each way, with the action in the row name to keep the tags unique.
    for (const char *how : {"close", "escape"}) {
        const QByteArray tag(how);
        // With Yes/No, escaping gives No; with Cancel present it gives Cancel, even when No is
        // offered too.
        QTest::newRow((tag + ": yes/no gives no").constData()) << yesNo << QMessageBox::Yes << how << none
                                                 << int(QMessageBox::No);
        QTest::newRow((tag + ": ok/cancel gives cancel").constData()) << okCancel << QMessageBox::Ok << how << none
                                                        << int(QMessageBox::Cancel);
        QTest::newRow((tag + ": yes/no/cancel gives cancel").constData()) << yesNoCancel << QMessageBox::Yes << how << none
                                                            << int(QMessageBox::Cancel);
        // A box with only Ok or only Yes has no escape button, so closing returns NoButton (0)
        // instead of the lone button.
        QTest::newRow((tag + ": ok alone gives no button").constData()) << ok << QMessageBox::Ok << how << none
                                                          << int(QMessageBox::NoButton);
        QTest::newRow((tag + ": yes alone gives no button").constData()) << Buttons(QMessageBox::Yes) << QMessageBox::Yes
                                                           << how << none << int(QMessageBox::NoButton);
    }
}

void TestMessageBox::userAnswer()
{
    QFETCH(Buttons, buttons);
    QFETCH(QMessageBox::StandardButton, defaultButton);
    QFETCH(QString, action);
    QFETCH(QMessageBox::StandardButton, target);
    QFETCH(int, expected);

    ZoMessageBox box(ZoMessageBox::Plain, QStringLiteral("Go on?"), QStringLiteral("Title"), buttons, nullptr,
                     defaultButton);
    const int result = runAndAct(box, [&](ZoMessageBox &shown) {
        if (action == QLatin1String("click")) {
            // QDialogButtonBox and QMessageBox use the same standard button values, so the cast
            // finds the target among the box's buttons.
            QPushButton *button = shown.findChild<QDialogButtonBox *>()->button(
                QDialogButtonBox::StandardButton(target));
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (action == QLatin1String("return")) {
            QTest::keyClick(&shown, Qt::Key_Return);
        } else if (action == QLatin1String("escape")) {
            QTest::keyClick(&shown, Qt::Key_Escape);
        } else {
            shown.close();
        }
    });
    QCOMPARE(result, expected);
    // Every action, close included, must leave the box hidden once exec returns.
    QVERIFY(!box.isVisible());
}

void TestMessageBox::emptyTitleIsProductName()
{
    ZoMessageBox untitled(ZoMessageBox::Plain, QStringLiteral("t"), QString(), QMessageBox::Ok, nullptr);
    // An empty title falls back to ZoPref::product_name, and the next check pins down that name's
    // value.
    QCOMPARE(untitled.windowTitle(), ZoPref::product_name());
    QCOMPARE(untitled.windowTitle(), QStringLiteral("vorpane"));
    ZoMessageBox titled(ZoMessageBox::Plain, QStringLiteral("t"), QStringLiteral("Mine"), QMessageBox::Ok, nullptr);
    QCOMPARE(titled.windowTitle(), QStringLiteral("Mine"));
}

void TestMessageBox::alertShowsSkinIcon()
{
    // The picture read straight from the skin folder is what the icon label must match, pixel for
    // pixel.
    const QImage skinIcon(ZoPref::skinDir() + QStringLiteral("/msg_alert.png"));
    QVERIFY2(!skinIcon.isNull(), "the shipped skin has the alert picture");
    ZoMessageBox alert(ZoMessageBox::Alert, QStringLiteral("Careful"), QString(), QMessageBox::Ok, nullptr);
    const QPixmap shown = alert.findChild<QLabel *>(QStringLiteral("iconLabel"))->pixmap(Qt::ReturnByValue);
    // Both images are converted to one format, so the comparison checks pixels and not how each
    // image was loaded.
    QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             skinIcon.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // The label wraps long texts and keeps rich text.
    const QString rich = QStringLiteral("<div>first<br>second</div>");
    ZoMessageBox box(ZoMessageBox::Plain, rich, QString(), QMessageBox::Ok, nullptr);
    auto *label = box.findChild<QLabel *>(QStringLiteral("textLabel"));
    QVERIFY(label->wordWrap());
    QVERIFY(Qt::mightBeRichText(label->text()));
    // AutoText lets the label detect the markup, so the div and br render instead of showing as
    // tags.
    QCOMPARE(label->textFormat(), Qt::AutoText);
}

void TestMessageBox::answererRecordsRequests()
{
    // While answers lives, boxes and helpers are answered from its queue in order without showing
    // a window; each expectButton names the request kind, the button to give, and optionally the
    // text and title to check.
    ZoScriptedAnswers answers;
    answers.expectButton(QStringLiteral("question"), QMessageBox::No, QStringLiteral("Delete it?"));
    answers.expectButton(QStringLiteral("info"), QMessageBox::Ok, QStringLiteral("Done."), QStringLiteral("Info"));
    // alert is called below with an empty title, so the recorded title must be the fallback
    // product name, as in emptyTitleIsProductName.
    answers.expectButton(QStringLiteral("alert"), QMessageBox::Ok, QStringLiteral("Broken."),
                         QStringLiteral("vorpane"));
    answers.expectButton(QStringLiteral("box"), QMessageBox::Cancel, QStringLiteral("Plain box"));

    QCOMPARE(ZoMessageBox::question(QStringLiteral("Delete it?"), QStringLiteral("Ask"),
                                    QMessageBox::Yes | QMessageBox::No, nullptr, QMessageBox::Yes),
             int(QMessageBox::No));
    QCOMPARE(ZoMessageBox::info(QStringLiteral("Done."), QStringLiteral("Info"), nullptr), int(QMessageBox::Ok));
    QCOMPARE(ZoMessageBox::alert(QStringLiteral("Broken."), QString(), nullptr), int(QMessageBox::Ok));
    ZoMessageBox box(ZoMessageBox::Plain, QStringLiteral("Plain box"), QStringLiteral("Box"),
                     QMessageBox::Ok | QMessageBox::Cancel, nullptr, QMessageBox::Ok);
    // A box built directly and run with exec is answered too, recorded with kind "box".
    QCOMPARE(box.exec(), int(QMessageBox::Cancel));

    // pending counts queued answers not yet used and failures lists mismatches; both empty means
    // each request met its expectation.
    QCOMPARE(answers.pending(), 0);
    QVERIFY(answers.failures().isEmpty());
    const QList<ZoDialogRequest> &asked = answers.asked();
    QCOMPARE(asked.size(), 4);
    QCOMPARE(asked.at(0).kind, QStringLiteral("question"));
    QCOMPARE(asked.at(0).title, QStringLiteral("Ask"));
    QCOMPARE(asked.at(0).text, QStringLiteral("Delete it?"));
    // buttons and defaultButton are recorded as plain ints, so the expected flags are cast.
    QCOMPARE(asked.at(0).buttons, int(QMessageBox::Yes | QMessageBox::No));
    QCOMPARE(asked.at(0).defaultButton, int(QMessageBox::Yes));
    QCOMPARE(asked.at(2).title, QStringLiteral("vorpane"));
    QCOMPARE(asked.at(2).buttons, int(QMessageBox::Ok));
    QCOMPARE(asked.at(3).kind, QStringLiteral("box"));
    QCOMPARE(asked.at(3).title, QStringLiteral("Box"));
}

void TestMessageBox::answerNotOfferedClosesTheBox()
{
    ZoScriptedAnswers answers;
    // Yes is not on an Ok/Cancel box: the answer counts as closing it.
    answers.expectButton(QStringLiteral("question"), QMessageBox::Yes);
    // The empty answer gives no button, so the dialog is treated as closed.
    answers.expect(QStringLiteral("question"), ZoDialogAnswer());
    // Yes is not on this box, so the first answer acts as a close and gives Cancel, the escape
    // result for Ok/Cancel.
    QCOMPARE(ZoMessageBox::question(QStringLiteral("q"), QString(), QMessageBox::Ok | QMessageBox::Cancel, nullptr,
                                    QMessageBox::Ok),
             int(QMessageBox::Cancel));
    // The empty answer closes a Yes/No box, which gives No, matching the userAnswer rows.
    QCOMPARE(ZoMessageBox::question(QStringLiteral("q"), QString(), QMessageBox::Yes | QMessageBox::No, nullptr,
                                    QMessageBox::Yes),
             int(QMessageBox::No));
}

// However long the text, the box and its button stay on the screen and
// every line can be read: a text taller than the screen allows scrolls.
void TestMessageBox::longTextStaysOnScreen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("scrolls");
    QStringList paths, lines;
    for (int i = 1; i <= 20; ++i)
        paths << QStringLiteral("/home/ann/talks/2026/quarterly review of the northern region, final %1.pptx").arg(i);
    for (int i = 1; i <= 60; ++i)
        lines << QStringLiteral("line %1").arg(i);
    // A single short line fits, so no vertical scroll bar may show.
    QTest::newRow("one line") << QStringLiteral("Broken.") << false;
    QTest::newRow("twenty long paths that wrap")
        << paths.join(QLatin1Char('\n')) + QStringLiteral("\nand 190 more\nFile not found.") << true;
    // Sixty short lines are taller than the screen allows even though none of them wraps.
    QTest::newRow("sixty lines") << lines.join(QLatin1Char('\n')) << true;
}

void TestMessageBox::longTextStaysOnScreen()
{
    QFETCH(QString, text);
    QFETCH(bool, scrolls);
    ZoMessageBox box(ZoMessageBox::Alert, text, QString(), QMessageBox::Ok, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // availableGeometry leaves out panels and docks, so the whole frame, title bar included, must
    // fit inside it.
    const QRect screen = box.screen()->availableGeometry();
    QVERIFY2(screen.contains(box.frameGeometry()),
             qPrintable(QStringLiteral("%1x%2").arg(box.frameGeometry().width()).arg(box.frameGeometry().height())));
    auto *ok = box.findChild<QPushButton *>();
    QVERIFY(ok && ok->isVisible());
    // The button's global rectangle is checked on its own, since the button must stay reachable
    // even while the text scrolls.
    QVERIFY(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
    auto *label = box.findChild<QLabel *>(QStringLiteral("textLabel"));
    QVERIFY(label);
    // No line is cut off: the label is as tall as its text at its width.
    QVERIFY2(label->height() >= label->heightForWidth(label->width()),
             qPrintable(QStringLiteral("%1 < %2").arg(label->height()).arg(label->heightForWidth(label->width()))));
    // The text's view scrolls only when the text is taller than it.
    auto *area = box.findChild<QScrollArea *>();
    QVERIFY(area);
    // The label itself is the scroll area's widget, so its full height is what scrolls.
    QCOMPARE(area->widget(), label);
    QCOMPARE(area->verticalScrollBar()->isVisible(), scrolls);
    // Wrapping must fit every line to the width, so a horizontal scroll bar would mean text runs
    // past the edge.
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    if (scrolls) {
        // Scrolled to the end, the last line is in view.
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        // At the maximum scroll value, the label's bottom edge mapped into the viewport must land
        // exactly on the viewport's bottom, so the last line is fully in view.
        QCOMPARE(label->mapTo(area->viewport(), QPoint(0, label->height())).y(), area->viewport()->height());
        // The data tag with spaces turned into dashes names the screenshot: "sixty lines" gives
        // gui/messagebox-sixty-lines.png.
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        const QString shot = ZoTestEnv::artifactPath(QStringLiteral("gui/messagebox-%1.png").arg(name));
        // The screenshot is taken scrolled back to the top, so it shows the start of the text.
        area->verticalScrollBar()->setValue(0);
        QVERIFY(box.grab().save(shot));
    }
}

ZO_TEST_MAIN_BIN(TestMessageBox)
#include "tst_messagebox.moc"
