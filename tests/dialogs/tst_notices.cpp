/*
 * Qt Test cases for three notice dialogs: the ZomMessageBox conversion notice, the
 * ZoSP1TipMessageBox service-pack notice and the ZoUninstallPPTMsg missing-renderer notice. They
 * check which preference each notice writes to the ZoPref ini store when it closes. They also
 * check that "know more" links go through ZoDesktop's replaceable opener, that ZoScriptedAnswers
 * can answer the notices without a user, and that the English translation rewords them. init runs
 * before every test and row: it empties the store and installs an opener that only records URLs,
 * so the key and URL counts seen by each row come from that row alone.
 */
#include "zodesktop.h"
#include "zoguichecks.h"
#include "zommessagebox.h"
#include "zopref.h"
#include "zoscriptedanswers.h"
#include "zosp1tipmessagebox.h"
#include "zotestenv.h"
#include "zouninstallpptmsg.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QTranslator>

class TestNotices : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void conversionNoticeStoresOnEveryClose_data();
    void conversionNoticeStoresOnEveryClose();
    void conversionNoticeIsHiddenAndShownAgain();
    void sp1NoticeStoresOnlyWhenTicked_data();
    void sp1NoticeStoresOnlyWhenTicked();
    void missingRendererNoticeStoresTheCheckBox_data();
    void missingRendererNoticeStoresTheCheckBox();
    void knowMoreOpensTheTipsPage_data();
    void knowMoreOpensTheTipsPage();
    void answererRunsTheStartupNotices();
    void englishFileRewordsTheNotices();

private:
    // URLs passed to the recording opener installed by init, in call order; init clears it so
    // size() counts only the current row's openings.
    QList<QUrl> m_opened;
};

namespace {

// Empties the ini file ZoPref reads, so the hasKey checks start from an absent key; sync pushes
// the cleared state to disk before any dialog reads it.
void removeKeys()
{
    QSettings store(ZoPref::filePath(), QSettings::IniFormat);
    store.clear();
    store.sync();
}

// The local page every non-empty "know more" link is expected to open; it is compared as
// QUrl::fromLocalFile of this path.
QString tipsPage()
{
    return ZoPref::appDir() + QStringLiteral("/help/tips.html");
}

// Translation source text; QCoreApplication::translate finds the English wording only if this
// matches the catalogue's source exactly, newline and all, otherwise it returns this text
// unchanged.
const char *const kConversionSource =
    "Converting is in progress, please don't start PowerPoint,\notherwise the conversion may fail.";

} // namespace

// Runs before each test function and each data row.
void TestNotices::init()
{
    removeKeys();
    m_opened.clear();
    // The opener returns true, so the dialogs see the opening succeed; nothing actually launches.
    ZoDesktop::setOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
}

// Drops the recording opener so the lambda capturing this is not called after the test.
void TestNotices::cleanup()
{
    ZoDesktop::setOpener({});
}

// Eight rows: four ways of closing, each unticked and ticked. question is true only for the "no"
// route, because btnCancel is shown only on a question box.
void TestNotices::conversionNoticeStoresOnEveryClose_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("question");
    QTest::addColumn<bool>("ticked");

    for (bool ticked : {false, true}) {
        const char *suffix = ticked ? " ticked" : " unticked";
        QTest::newRow(qPrintable(QStringLiteral("OK") + suffix)) << "ok" << false << ticked;
        QTest::newRow(qPrintable(QStringLiteral("close button") + suffix)) << "close" << false << ticked;
        QTest::newRow(qPrintable(QStringLiteral("No of a question") + suffix)) << "no" << true << ticked;
        QTest::newRow(qPrintable(QStringLiteral("Escape") + suffix)) << "escape" << false << ticked;
    }
}

void TestNotices::conversionNoticeStoresOnEveryClose()
{
    QFETCH(QString, how);
    QFETCH(bool, question);
    QFETCH(bool, ticked);

    // Pre-stores the value closing must overwrite, so the compare below passes only if closing
    // wrote the key.
    ZoPref::setValue(QStringLiteral("showwarning"), ticked, false);   // the opposite of what closing stores
    ZomMessageBox box(QStringLiteral("vorpane"), QStringLiteral("text"), QStringLiteral("Do not show"), nullptr,
                      question);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Ticked only after the window is exposed, as a user would tick it.
    box.checkBoxMsg->setChecked(ticked);
    if (how == QLatin1String("ok"))
        QTest::mouseClick(box.btnYes, Qt::LeftButton);
    else if (how == QLatin1String("no"))
        QTest::mouseClick(box.btnCancel, Qt::LeftButton);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(&box, Qt::Key_Escape);
    else
        box.close();

    QVERIFY(!box.isVisible());
    QVERIFY(ZoPref::hasKey(QStringLiteral("showwarning")));
    // The stored flag is the inverse of the tick: ticking "Do not show" stores false, and leaving
    // it unticked stores true.
    QCOMPARE(ZoPref::value(QStringLiteral("showwarning")).toBool(), !ticked);
    // A question box relabels btnYes as "Yes" and shows btnCancel as its No button; a plain notice
    // shows only "OK".
    QCOMPARE(box.btnYes->text(), question ? QStringLiteral("Yes") : QStringLiteral("OK"));
    QCOMPARE(box.btnCancel->isVisibleTo(&box), question);
}

// With setRealClose(false), OK hides the box but keeps the same object, so setMessage can reuse it
// for a later message.
void TestNotices::conversionNoticeIsHiddenAndShownAgain()
{
    QWidget owner;
    auto *box = new ZomMessageBox(QStringLiteral("vorpane"), QStringLiteral("first"), QStringLiteral("check"),
                                  &owner, false);
    // The QPointer turns null if the box is deleted; processEvents first runs any deferred
    // deletion, so the check catches a box that was destroyed after the click.
    QPointer<ZomMessageBox> guard(box);
    box->setRealClose(false);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    // Every control must carry an accessible name.
    QVERIFY(ZoGuiChecks::controlsWithoutAccessibleName(box).isEmpty());
    QTest::mouseClick(box->btnYes, Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(guard);
    QVERIFY(box->isHidden());

    box->setMessage(QStringLiteral("second"), QStringLiteral("again"));
    box->show();
    QVERIFY(box->isVisible());
    QCOMPARE(box->labelDetial->text(), QStringLiteral("second"));
    QCOMPARE(box->checkBoxMsg->text(), QStringLiteral("again"));
    QCOMPARE(box->btnYes->text(), QStringLiteral("OK"));
    // Reusing the box must not add a second ZomMessageBox under owner.
    QCOMPARE(owner.findChildren<ZomMessageBox *>().size(), 1);

    box->setRealClose(true);
    box->close();
    QVERIFY(!box->isVisible());
    delete box;
}

// stored is the exact string expected under show_warning_for_sp1, or empty when the key must stay
// absent.
void TestNotices::sp1NoticeStoresOnlyWhenTicked_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("stored");   // empty: the key stays absent

    // Unlike the conversion notice, nothing is written unless the box is ticked, whichever button
    // closes it.
    QTest::newRow("later, unticked") << "later" << false << "";
    QTest::newRow("later, ticked") << "later" << true << "false";
    QTest::newRow("window close, ticked") << "close" << true << "false";
    QTest::newRow("upgrade now, unticked") << "now" << false << "";
}

void TestNotices::sp1NoticeStoresOnlyWhenTicked()
{
    QFETCH(QString, how);
    QFETCH(bool, ticked);
    QFETCH(QString, stored);

    ZoSP1TipMessageBox box(nullptr, {});
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.windowTitle(), ZoPref::product_name());
    // Widgets are looked up by object name, so renaming one in the form yields a null pointer
    // here.
    box.findChild<QCheckBox *>(QStringLiteral("checkBox"))->setChecked(ticked);
    if (how == QLatin1String("later"))
        QTest::mouseClick(box.findChild<QPushButton *>(QStringLiteral("upgradeLater_btn")), Qt::LeftButton);
    else if (how == QLatin1String("now"))
        QTest::mouseClick(box.findChild<QPushButton *>(QStringLiteral("upgradeNow_btn")), Qt::LeftButton);
    else
        box.close();

    QVERIFY(!box.isVisible());
    // Works only because init emptied the store, so an absent key means this close wrote nothing.
    QCOMPARE(ZoPref::hasKey(QStringLiteral("show_warning_for_sp1")), !stored.isEmpty());
    if (!stored.isEmpty()) {
        const QVariant value = ZoPref::value(QStringLiteral("show_warning_for_sp1"));
        QCOMPARE(value.toString(), stored);
    }
    // Only "upgrade now" opens a URL, exactly once; the other routes open nothing.
    QCOMPARE(m_opened.size(), how == QLatin1String("now") ? 1 : 0);
}

void TestNotices::missingRendererNoticeStoresTheCheckBox_data()
{
    QTest::addColumn<bool>("closeButton");
    QTest::addColumn<bool>("ticked");

    QTest::newRow("Close, unticked") << true << false;
    QTest::newRow("Close, ticked") << true << true;
    QTest::newRow("window close, ticked") << false << true;
}

void TestNotices::missingRendererNoticeStoresTheCheckBox()
{
    QFETCH(bool, closeButton);
    QFETCH(bool, ticked);

    // Pre-stores the opposite of the tick, so the check at the end proves closing wrote the key;
    // here the stored flag equals the tick instead of its inverse.
    ZoPref::setValue(QStringLiteral("show_warning_for_pptinstall"), !ticked, false);
    ZoUninstallPPTMsg box(nullptr, {});
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.findChild<QCheckBox *>(QStringLiteral("checkBox"))->setChecked(ticked);
    if (closeButton)
        QTest::mouseClick(box.findChild<QToolButton *>(QStringLiteral("closeBtn")), Qt::LeftButton);
    else
        box.close();

    QVERIFY(!box.isVisible());
    QCOMPARE(ZoPref::value(QStringLiteral("show_warning_for_pptinstall")).toBool(), ticked);
}

// opens is true for any non-empty link, even one that points elsewhere, because each notice opens
// the tips page rather than the link target.
void TestNotices::knowMoreOpensTheTipsPage_data()
{
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opens");

    QTest::newRow("service pack, its link") << "sp1" << "help.chm" << true;
    QTest::newRow("service pack, another target") << "sp1" << "http://example.org/x" << true;
    QTest::newRow("service pack, empty link") << "sp1" << "" << false;
    QTest::newRow("missing renderer, its link") << "ppt" << "help.chm" << true;
    QTest::newRow("missing renderer, empty link") << "ppt" << "" << false;
}

void TestNotices::knowMoreOpensTheTipsPage()
{
    QFETCH(QString, notice);
    QFETCH(QString, link);
    QFETCH(bool, opens);

    // Both notices share the ZoDialog base; their link labels have different object names.
    QScopedPointer<ZoDialog> box;
    QLabel *label = nullptr;
    if (notice == QLatin1String("sp1")) {
        box.reset(new ZoSP1TipMessageBox(nullptr, {}));
        label = box->findChild<QLabel *>(QStringLiteral("knowmore_label"));
    } else {
        box.reset(new ZoUninstallPPTMsg(nullptr, {}));
        label = box->findChild<QLabel *>(QStringLiteral("knowmore"));
    }
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.data()));
    QVERIFY(label->text().contains(QLatin1String("<a href=\"help.chm\">")));
    // The label holds rich text whose anchor points at help.chm.
    QVERIFY(label->text().endsWith(QLatin1String("</span></a></p></body></html>")));

    // Emitting the signal directly feeds the row's link string in place of the anchor's href,
    // which is how the empty and foreign links are tried.
    emit label->linkActivated(link);
    QCOMPARE(m_opened.size(), opens ? 1 : 0);
    if (opens)
        QCOMPARE(m_opened.first(), QUrl::fromLocalFile(tipsPage()));
    // Following the link leaves the notice open.
    QVERIFY(box->isVisible());
}

// Each expect queues one answer for the named dialog class and the given title; exec then takes
// its answer without waiting for a user.
void TestNotices::answererRunsTheStartupNotices()
{
    ZoScriptedAnswers answers;
    ZoDialogAnswer ticked;
    ticked.accepted = true;
    answers.expect(QStringLiteral("ZoUninstallPPTMsg"), ticked, QString(), ZoPref::product_name());
    answers.expect(QStringLiteral("ZoSP1TipMessageBox"), ticked, QString(), ZoPref::product_name());

    ZoUninstallPPTMsg missing(nullptr, {});
    // The dialogs run in the same order the answers were queued.
    missing.exec();
    ZoSP1TipMessageBox sp1(nullptr, {});
    sp1.exec();

    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    // pending 0 means both queued answers were used.
    QCOMPARE(answers.pending(), 0);
    // The stored values match the ticked rows of the two tests above.
    QCOMPARE(ZoPref::value(QStringLiteral("show_warning_for_pptinstall")).toBool(), true);
    QCOMPARE(ZoPref::value(QStringLiteral("show_warning_for_sp1")).toString(), QStringLiteral("false"));
}

// Loads the English catalogue from the build's lang folder. It shows, screenshots and checks
// accessible names for all three notices, then checks the reworded texts.
void TestNotices::englishFileRewordsTheNotices()
{
    QTranslator english;
    QVERIFY(english.load(QStringLiteral("vorpane_en"), ZoTestEnv::binDir() + QStringLiteral("/lang")));
    QCoreApplication::installTranslator(&english);

    // The ZomTaskItemView context must match the one the catalogue uses for these strings.
    ZomMessageBox conversion(ZoPref::product_name(), QCoreApplication::translate("ZomTaskItemView", kConversionSource),
                             QCoreApplication::translate("ZomTaskItemView", "Do not show this message again."),
                             nullptr, false);
    ZoUninstallPPTMsg missing(nullptr, {});
    ZoSP1TipMessageBox sp1(nullptr, {});

    const QList<QPair<QString, ZoDialog *>> screens{
        {QStringLiteral("notice-conversion"), &conversion},
        {QStringLiteral("notice-missing-renderer"), &missing},
        {QStringLiteral("notice-service-pack"), &sp1},
    };
    for (const auto &screen : screens) {
        screen.second->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.second));
        // Each screen is saved as gui/<name>.png among the test artifacts.
        QVERIFY(screen.second->grab().save(ZoTestEnv::artifactPath(QStringLiteral("gui/%1.png").arg(screen.first))));
        const QStringList missingNames = ZoGuiChecks::controlsWithoutAccessibleName(screen.second);
        QVERIFY2(missingNames.isEmpty(), qPrintable(screen.first + ": " + missingNames.join(", ")));
    }

    QCOMPARE(conversion.labelDetial->text(),
             QStringLiteral("Converting is in progress.\nThe status bar shows the progress and the time left."));
    QVERIFY(missing.findChild<QLabel *>(QStringLiteral("content"))
                ->text()
                .contains(QLatin1String("LibreOffice Impress was not found")));
    // The service-pack notice never appears on this platform; only the two
    // that can appear must not name the office programs.
    for (ZoDialog *shown : {static_cast<ZoDialog *>(&conversion), static_cast<ZoDialog *>(&missing)}) {
        const QString texts = ZoGuiChecks::visibleTexts(shown).join(QLatin1Char('\n'));
        QVERIFY2(!texts.contains(QLatin1String("PowerPoint")) && !texts.contains(QLatin1String("Microsoft")),
                 qPrintable(texts));
    }
    QCoreApplication::removeTranslator(&english);
}

ZO_TEST_MAIN_BIN(TestNotices)
#include "tst_notices.moc"
