/*
 * Checks that each message box and question of the program fits on its screen. Every row of
 * wholeTextShown_data holds a factory lambda that builds a dialog with long texts. wholeTextShown
 * shows the dialog and waits until it is exposed, and, when a window manager is running, until the
 * frame is added. It then requires the framed box to lie within the screen's available area, runs
 * cutOf on every visible label that has text, and requires every visible button to lie inside the
 * dialog. A screenshot is saved for each row and screen. On xcb, initTestCase starts a window
 * manager and cleanupTestCase stops it; its process state tells each row whether windows are
 * framed.
 */
#include "zodisplaytools.h"
#include "zomdialogmsg.h"
#include "zomessagebox.h"
#include "zommessagebox.h"
#include "zomsgrehearse.h"
#include "zopower.h"
#include "zopowerstate.h"
#include "zosp1tipmessagebox.h"
#include "zotestenv.h"
#include "zotestwait.h"
#include "zouninstallpptmsg.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

// Every message box and question of the program, with the longest texts it
// shows, shows its whole text on the screen it comes up on: each text is as
// tall as it needs at its width, or scrolls, and the box lies within the
// screen's free area. Run headless (800 x 600) and on X displays of
// 800 x 600 and 1280 x 1024 under a window manager.
class TestMessageFit : public QObject
{
    Q_OBJECT
private slots:
    // Off xcb, for example when run headless, no window manager is started, so m_windowManager
    // stays NotRunning and the rows treat boxes as unframed.
    void initTestCase();
    void cleanupTestCase();
    void wholeTextShown_data();
    void wholeTextShown();

private:
    // Its state decides whether wholeTextShown waits for a frame and grabs the whole screen.
    QProcess m_windowManager;
};

using BoxMaker = std::function<QDialog *()>;
// Registers the factory type so that a QTest data column can hold it.
Q_DECLARE_METATYPE(BoxMaker)

namespace {

const QString kProduct = QStringLiteral("vorpane");
// The path ends in a long run without spaces, and the work folder is also one long word. Both
// stress wrapping and width.
const QString kLongPath = QStringLiteral("/home/presenter/Documents/Conference talks 2026/Quarterly review of the "
                                         "northern region/quarterly-review-northern-region-with-all-appendices-"
                                         "final-version-3.pptx");
const QString kWorkFolder = QStringLiteral("/home/presenter/.cache/VorpaneProject/vorpane/tasks/1214204002525_4");

// Builds a parentless ZoMessageBox of the given type with kProduct, the text, the buttons and the
// default button.
QDialog *messageBox(int type, const QString &text, QMessageBox::StandardButtons buttons,
                    QMessageBox::StandardButton defaultButton)
{
    return new ZoMessageBox(type, text, kProduct, buttons, nullptr, defaultButton);
}

// For example, on xcb with a 1280 x 1024 primary screen this yields "xcb-1280x1024", which is used
// in screenshot names and failure messages.
QString screenName()
{
    const QSize size = QGuiApplication::primaryScreen()->size();
    return QStringLiteral("%1-%2x%3").arg(QGuiApplication::platformName()).arg(size.width()).arg(size.height());
}

// For example, a rectangle at 10,20 that is 300 wide and 100 high gives "10,20 300x100".
QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where the label's text is cut, or empty: a wrapped text is as tall as its
// width needs, a single line as wide as it is long, and what the label needs
// lies in the dialog, or in the view of a scroll area that scrolls because
// the box cannot grow by the hidden part (it has `spare` pixels left below
// the screen's free area).
QString cutOf(const QLabel *label, const QDialog *dialog, int spare)
{
    // Labels without an object name are named by the first 30 characters of their text.
    const QString name = label->objectName().isEmpty() ? label->text().left(30) : label->objectName();
    // A wrapped label may be any width, so only height is demanded: heightForWidth at its current
    // width. An unwrapped label needs its full size hint. A wrapped label that is 300x100 but
    // needs 120 rows of height is reported as "is 300x100 but needs 0x120".
    const QSize needed(label->wordWrap() ? 0 : label->sizeHint().width(),
                       label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height());
    if (label->height() < needed.height() || label->width() < needed.width())
        return QStringLiteral("%1 is %2x%3 but needs %4x%5")
            .arg(name).arg(label->width()).arg(label->height()).arg(needed.width()).arg(needed.height());
    const QRect inDialog(label->mapTo(dialog, QPoint(0, 0)), QSize(label->width(), needed.height()));
    // A scrolled widget sits inside the scroll area's viewport, so the area is the label's
    // grandparent. The widget() check confirms that the label is the widget being scrolled.
    auto *area = qobject_cast<QScrollArea *>(label->parentWidget() ? label->parentWidget()->parentWidget() : nullptr);
    if (area && area->widget() == label) {
        const QRect view(area->viewport()->mapTo(dialog, QPoint(0, 0)), area->viewport()->size());
        if (!dialog->rect().contains(view))
            return QStringLiteral("%1's view %2 lies outside the dialog %3")
                .arg(name, describe(view), describe(dialog->rect()));
        if (label->width() > area->viewport()->width())
            return QStringLiteral("%1 is wider than its view").arg(name);
        // Height of the label that does not fit in the viewport. Zero or less means nothing is
        // hidden.
        const int hidden = needed.height() - area->viewport()->height();
        if (hidden > 0 && !area->verticalScrollBar()->isVisible())
            return QStringLiteral("%1 is taller than its view, which does not scroll").arg(name);
        // Scrolling counts as a cut only when the box had room to grow. For example, hidden 40
        // with spare 100 fails, while hidden 40 with spare 20 passes.
        if (hidden > 0 && hidden <= spare)
            return QStringLiteral("%1 scrolls %2 pixels though the box could grow by %3")
                .arg(name).arg(hidden).arg(spare);
        // A scrolled label may be taller than the dialog, so the inDialog test below is skipped
        // for it.
        return QString();
    }
    if (!dialog->rect().contains(inDialog))
        return QStringLiteral("%1 needs %2 but the dialog is %3")
            .arg(name, describe(inDialog), describe(dialog->rect()));
    return QString();
}

} // namespace

void TestMessageFit::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // An empty string means the window manager started; otherwise the string is reported as the
    // failure.
    const QString failure = ZoDisplayTools::startWindowManager(m_windowManager);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestMessageFit::cleanupTestCase()
{
    if (m_windowManager.state() == QProcess::NotRunning)
        return;
    // Waits at most kZoWaitMs for the window manager to exit.
    m_windowManager.terminate();
    m_windowManager.waitForFinished(kZoWaitMs);
}

void TestMessageFit::wholeTextShown_data()
{
    QTest::addColumn<BoxMaker>("make");
    // The lambdas capture these strings by value because they run later, inside wholeTextShown,
    // after this function's locals are gone.
    const QString convertQuestion = QStringLiteral("The presentation record has not been fully completed yet!\n"
                                                   "Do you want to convert the recorded parts?\n"
                                                   "Attention: The non-recorded parts are not included in the result.");
    const QString noSpace = QStringLiteral("No enough free space in the output folder, please clear up enough "
                                           "space at first.");

    // Escape during a presentation record.
    QTest::newRow("show-aborted-question") << BoxMaker([] { return new ZoMsgRehearse(kProduct, true); });
    QTest::newRow("record-incomplete-question") << BoxMaker([] { return new ZoMsgRehearse(kProduct, false); });
    // Stop on the record panel.
    QTest::newRow("stop-question") << BoxMaker([convertQuestion] {
        return new ZomDialogMsg(nullptr, convertQuestion, QMessageBox::Save | QMessageBox::Abort | QMessageBox::Cancel);
    });
    QTest::newRow("import-error-long-path") << BoxMaker([] {
        return messageBox(ZoMessageBox::Plain,
                          QStringLiteral("Error occurred when importing\"%1\"!\nThe file cannot be converted, and will "
                                         "be deleted from the list.\nPlease check the file format or content.\n"
                                         "Every slide of the presentation is hidden, so there is nothing to show.")
                              .arg(kLongPath),
                          QMessageBox::Ok, QMessageBox::Ok);
    });
    QTest::newRow("no-microphone-question") << BoxMaker([] {
        return messageBox(ZoMessageBox::Plain,
                          QStringLiteral("No microphone was found: the recording will have no narration.\n"
                                         "Do you want to record the presentation without narration?"),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    });
    QTest::newRow("record-again-question") << BoxMaker([] {
        return messageBox(ZoMessageBox::Plain,
                          QStringLiteral("This presentation file has been recorded,\nrecording it again will delete "
                                         "the last recording result.\nAre you sure to record it again?"),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    });
    // Both power actions are checked, since each builds the dialog for a different action.
    QTest::newRow("after-done-exit") << BoxMaker([] { return new ZoPowerState(ZoPower::Exit, nullptr); });
    QTest::newRow("after-done-hibernate") << BoxMaker([] { return new ZoPowerState(ZoPower::Hibernate, nullptr); });
    QTest::newRow("disk-full-info") << BoxMaker([noSpace] {
        return messageBox(ZoMessageBox::Plain, noSpace, QMessageBox::Ok, QMessageBox::Ok);
    });
    // Both folders short, each named with what it has.
    QTest::newRow("no-room-in-both-folders") << BoxMaker([noSpace] {
        const QString folder = QStringLiteral("/home/presenter/Videos/Conference talks 2026/Quarterly review of the "
                                              "northern region/final videos for the website");
        return messageBox(ZoMessageBox::Plain,
                          noSpace
                              + QStringLiteral("\nThe output folder %1 has 12.34 MB free, less than the 100.00 MB "
                                               "needed.\n\nNot enough free space in the temporary files folder, please "
                                               "clear up enough space at first.\nThe temporary files folder %2 has "
                                               "250.00 MB free, less than the 300.00 MB needed.")
                                    .arg(folder, kWorkFolder),
                          QMessageBox::Ok, QMessageBox::Ok);
    });
    // Alert rows use the other ZoMessageBox type with the same long path and folder.
    QTest::newRow("disk-full-recording-alert") << BoxMaker([] {
        return messageBox(ZoMessageBox::Alert,
                          QStringLiteral("The recording of %1 ended with an error: its files could not be written "
                                         "to %2.").arg(kLongPath, kWorkFolder),
                          QMessageBox::Ok, QMessageBox::Ok);
    });
    QTest::newRow("disk-full-narration-alert") << BoxMaker([] {
        return messageBox(ZoMessageBox::Alert,
                          QStringLiteral("No narration was recorded: the sound file %1 could not be written (%2).")
                              .arg(kWorkFolder + QStringLiteral("/narration.wav"),
                                   QStringLiteral("No space left on device")),
                          QMessageBox::Ok, QMessageBox::Ok);
    });
    QTest::newRow("conversion-notice") << BoxMaker([] {
        return new ZomMessageBox(kProduct,
                                 QStringLiteral("Converting is in progress, please don't start PowerPoint,\n"
                                                "otherwise the conversion may fail."),
                                 QStringLiteral("Do not show this message again."), nullptr, false);
    });
    QTest::newRow("sp1-notice") << BoxMaker([] { return new ZoSP1TipMessageBox(nullptr, {}); });
    QTest::newRow("no-renderer-notice") << BoxMaker([] { return new ZoUninstallPPTMsg(nullptr, {}); });
}

void TestMessageFit::wholeTextShown()
{
    QFETCH(BoxMaker, make);
    // The dialogs have no parent, so unique_ptr deletes each one when its row ends.
    std::unique_ptr<QDialog> dialog(make());
    dialog->show();

    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const bool framed = m_windowManager.state() == QProcess::Running;
    // The window's own idea of its frame: the widget's may lag behind the
    // window manager's.
    const auto outer = [&dialog] { return dialog->windowHandle()->frameGeometry(); };
    if (framed)
        QTRY_VERIFY_WITH_TIMEOUT(outer() != dialog->geometry(), kZoWaitMs);

    const QRect area = dialog->screen()->availableGeometry();
    // Retried because the window manager may still move or resize the box after mapping it.
    QTRY_VERIFY2_WITH_TIMEOUT(area.contains(outer()),
                              qPrintable(QStringLiteral("the box %1 lies within the free area %2")
                                             .arg(describe(outer()), describe(area))),
                              kZoWaitMs);
    QStringList cuts;
    int texts = 0;
    for (const QLabel *label : dialog->findChildren<QLabel *>()) {
        // Hidden labels and labels without text are neither counted nor checked.
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        ++texts;
        // Spare is the free height left below the box. For example, an area 600 high and a framed
        // box 450 high leave 150 pixels by which a scroll area could have grown instead.
        const QString cut = cutOf(label, dialog.get(), area.height() - outer().height());
        if (!cut.isEmpty())
            cuts << cut;
    }
    for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        const QRect shown(button->mapTo(dialog.get(), QPoint(0, 0)), button->size());
        if (button->isVisible() && !dialog->rect().contains(shown))
            cuts << QStringLiteral("the button %1 at %2").arg(button->text(), describe(shown));
    }
    // Guards against a row passing while checking no text at all.
    QVERIFY(texts > 0);

    const QString shot = ZoTestEnv::artifactPath(
        QStringLiteral("gui/messagefit-%1-%2.png").arg(QString::fromLatin1(QTest::currentDataTag()), screenName()));
    // With a window manager the whole screen is grabbed, so the frame and the position show in the
    // image; headless runs grab only the dialog.
    QVERIFY((framed ? dialog->screen()->grabWindow(0) : dialog->grab()).save(shot));
    // The message lists every cut found, not only the first, along with the box size and the
    // screen.
    QVERIFY2(cuts.isEmpty(), qPrintable(QStringLiteral("the box is %1x%2 on %3: %4")
                                            .arg(dialog->width()).arg(dialog->height()).arg(screenName(),
                                                                                            cuts.join(QStringLiteral("; ")))));
}

ZO_TEST_MAIN_BIN(TestMessageFit)
#include "tst_messagefit.moc"
