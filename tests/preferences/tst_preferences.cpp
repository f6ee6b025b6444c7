/*
 * Qt Test cases for PreferencesDialog: each builds a fresh dialog over a ZoMainWindow, then checks
 * its widgets and what it writes to the ZoPref and ZoRegistry INI stores. init clears both stores,
 * installs fake sound-device and desktop-opener hooks, and only then creates the window; cleanup
 * deletes the window and resets the hooks and the file-dialog script, so state cannot leak between
 * tests. Data-driven cases pair a _data table with the test of the same name. GUI cases show the
 * dialog and wait for it to be exposed or active before sending clicks or keys, and some save
 * screenshots as artifacts.
 */
#include "preferencesdialog.h"
#include "vorpaneflags.h"
#include "vorpaneunits.h"
#include "zodesktop.h"
#include "zofiledialogs.h"
#include "zohistorycombobox.h"
#include "zoguichecks.h"
#include "zomainwindow.h"
#include "zopref.h"
#include "zoregistry.h"
#include "zoscriptedanswers.h"
#include "zosounddevices.h"
#include "zotestdesktop.h"
#include "zotestenv.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTranslator>

#include <unistd.h>

// Test object run by the Qt Test main; the private slots below are the test functions, and each
// xxx_data slot supplies the rows for xxx.
class TestPreferences : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function and before every data row.
    void init();
    // Runs after every test function and data row, even when a check fails.
    void cleanup();

    void firstStartStoresTheDefaultFolders();
    void defaultTempFolderStoredAsTheDefault_data();
    void defaultTempFolderStoredAsTheDefault();
    void okWithAnInvalidFolderStoresNothing_data();
    void okWithAnInvalidFolderStoresNothing();
    void applyStoresEverything();
    void restoreDefaultsThenCancelStoresNothing();
    void updateIntervals_data();
    void updateIntervals();
    void officeBuildEnablesTheServicePackPrompt_data();
    void officeBuildEnablesTheServicePackPrompt();
    void rendererStateDecidesTheWarnings_data();
    void rendererStateDecidesTheWarnings();
    void keypadEnterActsAsOk_data();
    void keypadEnterActsAsOk();
    void gpuGroup_data();
    void gpuGroup();
    void gpuNotOffered();
    void learnMoreTellsWhenNothingOpensIt_data();
    void learnMoreTellsWhenNothingOpensIt();
    void optionsWithoutEffectAreHidden();
    void deviceList_data();
    void deviceList();
    void recordDeviceReachesTheSoundMapper_data();
    void recordDeviceReachesTheSoundMapper();
    void openDestination_data();
    void openDestination();
    void browseSetsTheFolder_data();
    void browseSetsTheFolder();
    void englishPage();
    void typedFolderIsKeptAsTyped_data();
    void typedFolderIsKeptAsTyped();

private:
    // Path of a folder under the home directory, created on demand.
    QString folder(const QString &name) const;
    // Snapshot of every stored preference, used to prove that an action left the store unchanged.
    QMap<QString, QString> storedPreferences() const;

    // Created in init and deleted in cleanup; it is the parent of each dialog and holds the
    // update-check settings the dialog reads and writes.
    ZoMainWindow *m_window = nullptr;
    // URLs passed to the fake desktop opener installed in init; cleared at the start of each test.
    QList<QUrl> m_opened;
};

namespace {

// Text of the alert shown when OK is pressed with a relative folder.
const QString kIncorrect = QStringLiteral("Incorrect path, please select again.");
// Key of the value that receives the chosen recording device, kept in the ZoRegistry INI file.
const QString kMapper = QStringLiteral("HKCU\\Software\\Microsoft\\Multimedia\\Sound Mapper");

// Empties both INI stores, so every test starts with no preferences and no registry values.
void clearStores()
{
    for (const QString &path : {ZoPref::filePath(), ZoRegistry::filePath()}) {
        QSettings store(path, QSettings::IniFormat);
        store.clear();
    }
}

} // namespace

QString TestPreferences::folder(const QString &name) const
{
    // The name may hold spaces or differ only by case, e.g. "videos out" or "Vid", so callers can
    // test such paths.
    const QString path = QDir::homePath() + QLatin1Char('/') + name;
    // mkpath creates missing parents too; its result is not checked, so the path comes back even
    // if creation fails.
    QDir().mkpath(path);
    return path;
}

QMap<QString, QString> TestPreferences::storedPreferences() const
{
    QSettings store(ZoPref::filePath(), QSettings::IniFormat);
    QMap<QString, QString> all;
    // Each value is flattened by joining its list form with '|' and appending its string form, so
    // list and scalar values both give one comparable string; only equality of two snapshots is
    // used.
    for (const QString &key : store.allKeys())
        all.insert(key, store.value(key).toStringList().join(QLatin1Char('|')) + store.value(key).toString());
    return all;
}

void TestPreferences::init()
{
    // The stores are cleared before the window is built, so anything the window reads at
    // construction comes from the empty stores.
    clearStores();
    // Assume the renderer is present unless a test says otherwise.
    g_pptUsable = true;
    // By default one recording device is found, so the device box is not empty.
    ZoSoundDevices::setProvider([] { return QStringList{QStringLiteral("Built-in Microphone")}; });
    m_opened.clear();
    // The fake opener records each URL and reports success, so no real program starts.
    ZoDesktop::setOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
    // Created last, once the stores are empty and both hooks are set.
    m_window = new ZoMainWindow;
}

void TestPreferences::cleanup()
{
    delete m_window;
    m_window = nullptr;
    // Resetting the hooks matters: openDestination's opener captures this, and
    // browseSetsTheFolder's script captures a local list by reference, which is gone once the test
    // returns.
    ZoSoundDevices::setProvider({});
    ZoDesktop::setOpener({});
    ZoFileDialogs::setScript({});
}

// First start: the default temporary folder does not exist yet, and building the dialog creates it
// and stores the default output folder.
void TestPreferences::firstStartStoresTheDefaultFolders()
{
    const QString temp = Vorpaneunits::GetDefaultTempFolder();
    QVERIFY(!QFileInfo::exists(temp));
    PreferencesDialog dialog(m_window);

    QCOMPARE(dialog.comboBoxOutput->currentText(), Vorpaneunits::GetDefaultOutputFolder());
    QCOMPARE(dialog.comboBoxTempFolder->currentText(), temp);
    QVERIFY(QFileInfo(temp).isDir());
    // The output default is written to the store at construction, before any OK or Apply.
    QCOMPARE(ZoPref::value(QStringLiteral("comboBoxDestOutput_history")).toString(),
             Vorpaneunits::GetDefaultOutputFolder());
    // The default temporary folder is found anew at each start, never kept as a path.
    QCOMPARE(ZoPref::value(QStringLiteral("comboBoxTempFolder_history")).toString(), QString());
    // Nothing has been changed yet, so Apply is off; Restore stays on because the store differs
    // from the shown defaults.
    QVERIFY(!dialog.applyBtn->isEnabled());
    QVERIFY(dialog.restoreBtn->isEnabled());
    QCOMPARE(dialog.objectName(), QStringLiteral("PreferencesDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Preferences"));
    QCOMPARE(dialog.deviceTestBtn->objectName(), QStringLiteral("HardTest"));
    // The device test button is identified by its object name "HardTest" and starts hidden.
    QVERIFY(dialog.deviceTestBtn->isHidden());
}

// "<default>" is this start's default; "<elsewhere>" the default of a start
// with another TMPDIR; "<chosen>" a folder of the user's choice.
void TestPreferences::defaultTempFolderStoredAsTheDefault_data()
{
    // stored is put into the store before the dialog opens, entered is typed into the box, and
    // expected is the value stored after OK, where empty means no path is stored.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the default shown") << QString() << QString() << QString();
    QTest::newRow("the default entered") << "<chosen>" << "<default>" << QString();
    QTest::newRow("the default of another TMPDIR entered") << "<chosen>" << "<elsewhere>" << QString();
    QTest::newRow("the default of another TMPDIR stored") << "<elsewhere>" << QString() << QString();
    QTest::newRow("a folder of the user's choice") << QString() << "<chosen>" << "<chosen>";
}

// Example row "the default entered": ~/my temp is stored and shown, the user types this start's
// default path, OK stores an empty value, and GetTempFolder falls back to the default.
void TestPreferences::defaultTempFolderStoredAsTheDefault()
{
    QFETCH(QString, stored);
    QFETCH(QString, entered);
    QFETCH(QString, expected);
    // placed works on its own copy; an empty text has nothing to replace and stays empty, which is
    // how an expected empty value is compared.
    const auto placed = [this](QString text) {
        // "<elsewhere>" embeds the user id twice; for uid 1000 it becomes
        // /run/user/1000/vorpane-1000/work.
        return text.replace(QStringLiteral("<default>"), Vorpaneunits::GetDefaultTempFolder())
            .replace(QStringLiteral("<elsewhere>"), QStringLiteral("/run/user/%1/vorpane-%1/work").arg(::getuid()))
            .replace(QStringLiteral("<chosen>"), folder(QStringLiteral("my temp")));
    };
    const QString key = QStringLiteral("comboBoxTempFolder_history");
    if (!stored.isEmpty())
        ZoPref::setValue(key, placed(stored));
    PreferencesDialog dialog(m_window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Only a user's folder is shown as stored; a stored default from another TMPDIR is replaced by
    // this start's default.
    QCOMPARE(dialog.comboBoxTempFolder->currentText(),
             stored == QLatin1String("<chosen>") ? placed(stored) : Vorpaneunits::GetDefaultTempFolder());
    if (!entered.isEmpty())
        dialog.comboBoxTempFolder->setEditText(placed(entered));
    QTest::mouseClick(dialog.okBtn, Qt::LeftButton);
    // OK closes the dialog only when the folders were accepted.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(ZoPref::value(key).toString(), placed(expected));
    QCOMPARE(Vorpaneunits::GetTempFolder(),
             expected.isEmpty() ? Vorpaneunits::GetDefaultTempFolder() : placed(expected));
}

// One row per box that receives the relative path; the other box keeps a valid folder.
void TestPreferences::okWithAnInvalidFolderStoresNothing_data()
{
    QTest::addColumn<bool>("outputBad");
    QTest::newRow("relative output folder") << true;
    QTest::newRow("relative temporary folder") << false;
}

// OK with a relative folder must show an alert, put the stored folder back into the box with the
// cursor at its start and focus on it, and write no preference.
void TestPreferences::okWithAnInvalidFolderStoresNothing()
{
    QFETCH(bool, outputBad);
    const QString storedOut = folder(QStringLiteral("out"));
    const QString storedTemp = folder(QStringLiteral("temp"));
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), storedOut);
    ZoPref::setValue(QStringLiteral("comboBoxTempFolder_history"), storedTemp);
    // As a detection that found a usable card stores it.
    ZoPref::setValue(QStringLiteral("useGpuAcceleratorType"), 0);
    ZoPref::setValue(QStringLiteral("useGpuReturnInfoType"), 0);

    PreferencesDialog dialog(m_window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Focus checks need an active window, not just an exposed one.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    ZoHistoryComboBox *bad = outputBad ? dialog.comboBoxOutput : dialog.comboBoxTempFolder;
    bad->setEditText(QStringLiteral("videos/new"));
    dialog.warningShowBtn->setChecked(false);
    // The spy is created before OK so it counts only what OK emits.
    QSignalSpy gpu(&dialog, &PreferencesDialog::useGpuAccelerator);
    const auto before = storedPreferences();

    ZoScriptedAnswers answers;
    // Exactly one alert is expected, with the product name and an OK answer; any other box or a
    // missing one is reported through failures() and pending().
    answers.expectButton(QStringLiteral("alert"), QMessageBox::Ok, kIncorrect, ZoPref::product_name());
    QTest::mouseClick(dialog.okBtn, Qt::LeftButton);

    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    QCOMPARE(answers.pending(), 0);
    QVERIFY(dialog.isVisible());
    QCOMPARE(bad->currentText(), outputBad ? storedOut : storedTemp);
    QCOMPARE(bad->lineEdit()->cursorPosition(), 0);
    QVERIFY(bad->hasFocus());
    // The store is compared to the snapshot taken just before OK, so values written while the
    // dialog was built do not count.
    QCOMPARE(storedPreferences(), before);
    QVERIFY(!ZoPref::hasKey(QStringLiteral("showwarning")));
    // Apply stays on because the user's changes were not saved.
    QVERIFY(dialog.applyBtn->isEnabled());
    QCOMPARE(gpu.size(), 1);   // the GPU choice goes out even so (kept)
}

// Apply saves every field, keeps the dialog open, and switches itself off until the next change.
void TestPreferences::applyStoresEverything()
{
    PreferencesDialog dialog(m_window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QString out = folder(QStringLiteral("videos out"));
    dialog.comboBoxOutput->setEditText(out);
    QVERIFY(dialog.applyBtn->isEnabled());
    dialog.warningShowBtn->setChecked(false);
    dialog.checkBoxUpdatePolicy->setChecked(true);
    QVERIFY(dialog.comboBoxUpdatePolicy->isEnabled());
    // Index 2 is the third interval, which is saved as 30 days.
    dialog.comboBoxUpdatePolicy->setCurrentIndex(2);

    QTest::mouseClick(dialog.applyBtn, Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.applyBtn->isEnabled());
    QVERIFY(dialog.restoreBtn->isEnabled());
    QCOMPARE(ZoPref::value(QStringLiteral("comboBoxDestOutput_history")).toString(), out);
    QCOMPARE(ZoPref::value(QStringLiteral("showwarning")).toBool(), false);
    // With the renderer present the two other warning keys are saved as true, even though only
    // showwarning was changed.
    QCOMPARE(ZoPref::value(QStringLiteral("show_warning_for_sp1")).toBool(), true);
    QCOMPARE(ZoPref::value(QStringLiteral("show_warning_for_pptinstall")).toBool(), true);
    QVERIFY(m_window->autoCheckUpdate());
    QCOMPARE(m_window->autoCheckUpdateInterval(), 30);

    // Any later change turns Apply back on.
    dialog.warningShowBtn->setChecked(true);
    QVERIFY(dialog.applyBtn->isEnabled());
}

// Restore only fills the widgets with defaults; Cancel must then leave the store as it was.
void TestPreferences::restoreDefaultsThenCancelStoresNothing()
{
    ZoPref::setValue(QStringLiteral("comboBoxDestOutput_history"), folder(QStringLiteral("mine")));
    ZoPref::setValue(QStringLiteral("showwarning"), false);
    PreferencesDialog dialog(m_window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const auto before = storedPreferences();

    QTest::mouseClick(dialog.restoreBtn, Qt::LeftButton);
    QCOMPARE(dialog.comboBoxOutput->currentText(), Vorpaneunits::GetDefaultOutputFolder());
    QVERIFY(dialog.warningShowBtn->isChecked());
    QCOMPARE(dialog.comboBoxUpdatePolicy->currentText(), QStringLiteral("Every Day"));
    QVERIFY(dialog.applyBtn->isEnabled());
    // After restoring, Restore switches off and Apply switches on until something is saved or
    // changed.
    QVERIFY(!dialog.restoreBtn->isEnabled());

    QTest::mouseClick(dialog.cancelBtn, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    // The snapshot was taken after the dialog opened, so only Restore and Cancel are measured.
    QCOMPARE(storedPreferences(), before);
}

void TestPreferences::updateIntervals_data()
{
    // days is the interval set on the window, shown is the interval the box displays, and
    // storedDays is what saving writes back.
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("storedDays");

    // Intervals fall into three buckets: under 7 days is daily (1), 7 to 29 is weekly (7), and 30
    // or more is monthly (30), including zero and negative values.
    QTest::newRow("-1") << -1 << "Every Day" << 1;
    QTest::newRow("0") << 0 << "Every Day" << 1;
    QTest::newRow("6") << 6 << "Every Day" << 1;
    QTest::newRow("7") << 7 << "Every Week" << 7;
    QTest::newRow("14") << 14 << "Every Week" << 7;
    QTest::newRow("29") << 29 << "Every Week" << 7;
    QTest::newRow("30") << 30 << "Every Month" << 30;
    QTest::newRow("365") << 365 << "Every Month" << 30;
}

// Example: 14 days shows "Every Week" and is saved as 7; with automatic checks off the box is
// disabled, yet saving still rewrites the interval normalized to its bucket.
void TestPreferences::updateIntervals()
{
    QFETCH(int, days);
    QFETCH(QString, shown);
    QFETCH(int, storedDays);

    m_window->setAutoCheckUpdate(false);
    m_window->setAutoCheckUpdateInterval(days);
    PreferencesDialog dialog(m_window);
    QCOMPARE(dialog.comboBoxUpdatePolicy->currentText(), shown);
    QVERIFY(!dialog.checkBoxUpdatePolicy->isChecked());
    QVERIFY(!dialog.comboBoxUpdatePolicy->isEnabled());
    QVERIFY(dialog.saveSetting());
    QCOMPARE(m_window->autoCheckUpdateInterval(), storedDays);
    // Saving must not turn automatic checks on by itself.
    QVERIFY(!m_window->autoCheckUpdate());
}

void TestPreferences::officeBuildEnablesTheServicePackPrompt_data()
{
    // Any other text is stored as the build value.
    QTest::addColumn<QString>("build");   // "missing": no key
    QTest::addColumn<bool>("enabled");

    // Only the values "6211" and "default" enable the service pack prompt; a version string or a
    // missing key disables it.
    QTest::newRow("6211") << "6211" << true;
    QTest::newRow("default") << "default" << true;
    QTest::newRow("a renderer version") << "7.4.7.2" << false;
    QTest::newRow("missing") << "missing" << false;
}

void TestPreferences::officeBuildEnablesTheServicePackPrompt()
{
    QFETCH(QString, build);
    QFETCH(bool, enabled);
    // For the "missing" row nothing is written, so the key stays absent from the cleared store.
    if (build != QLatin1String("missing"))
        ZoPref::setValue(QStringLiteral("office_build"), build);
    PreferencesDialog dialog(m_window);
    QCOMPARE(dialog.warningShowUpd->isEnabled(), enabled);
}

void TestPreferences::rendererStateDecidesTheWarnings_data()
{
    QTest::addColumn<bool>("usable");
    QTest::newRow("renderer usable") << true;
    QTest::newRow("renderer missing") << false;
}

// The renderer flag is read when the dialog is built: when the renderer is missing, only the
// install notice is enabled and checked, and the two other warnings are disabled and unchecked.
void TestPreferences::rendererStateDecidesTheWarnings()
{
    QFETCH(bool, usable);
    g_pptUsable = usable;
    // "default" keeps the SP1 prompt enabled, so only the renderer flag decides its state.
    ZoPref::setValue(QStringLiteral("office_build"), QStringLiteral("default"));
    ZoPref::setValue(QStringLiteral("show_warning_for_pptinstall"), false);   // the notice is shown

    PreferencesDialog dialog(m_window);
    QCOMPARE(dialog.pptinstallwarning->isEnabled(), !usable);
    QCOMPARE(dialog.pptinstallwarning->isChecked(), !usable);
    QCOMPARE(dialog.warningShowBtn->isEnabled(), usable);
    QCOMPARE(dialog.warningShowUpd->isEnabled(), usable);
    QCOMPARE(dialog.warningShowBtn->isChecked(), usable);
    QCOMPARE(dialog.warningShowUpd->isChecked(), usable);

    QVERIFY(dialog.saveSetting());
    // The saved keys follow the renderer state; show_warning_for_pptinstall is saved inverted
    // against its checkbox, so a checked notice (renderer missing) saves false.
    QCOMPARE(ZoPref::value(QStringLiteral("showwarning")).toBool(), usable);
    QCOMPARE(ZoPref::value(QStringLiteral("show_warning_for_sp1")).toBool(), usable);
    QCOMPARE(ZoPref::value(QStringLiteral("show_warning_for_pptinstall")).toBool(), usable);
}

void TestPreferences::keypadEnterActsAsOk_data()
{
    // key is the key sent, temporaryBox chooses the box that has focus, and closes says whether
    // the dialog must close and save.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("temporaryBox");
    QTest::addColumn<bool>("closes");

    // A keypad Enter release closes the dialog as OK from either folder box; a plain Return
    // release does not, and only a full Return press reaches the default button.
    QTest::newRow("keypad Enter in the temporary folder") << int(Qt::Key_Enter) << true << true;
    QTest::newRow("keypad Enter in the output folder") << int(Qt::Key_Enter) << false << true;
    QTest::newRow("Return released") << int(Qt::Key_Return) << true << false;
    QTest::newRow("Return pressed: the default button") << int(Qt::Key_Return) << true << true;
}

void TestPreferences::keypadEnterActsAsOk()
{
    QFETCH(int, key);
    QFETCH(bool, temporaryBox);
    QFETCH(bool, closes);

    PreferencesDialog dialog(m_window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    (temporaryBox ? dialog.comboBoxTempFolder : dialog.comboBoxOutput)->setFocus();
    dialog.warningShowBtn->setChecked(false);
    // The row tag picks the event: "pressed" sends a full press and release to the temporary box's
    // editor, and the other rows send only a release to the dialog.
    if (QByteArray(QTest::currentDataTag()).contains("pressed"))
        QTest::keyClick(dialog.comboBoxTempFolder->lineEdit(), Qt::Key(key));
    else
        QTest::keyRelease(&dialog, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(!dialog.isVisible(), closes);
    // The showwarning key is written only when the dialog saved, so its presence shows that the
    // key acted as OK.
    QCOMPARE(ZoPref::hasKey(QStringLiteral("showwarning")), closes);
}

void TestPreferences::gpuGroup_data()
{
    // result and kind go to the two GPU detection keys, inUse is the stored choice, and cards is a
    // '#'-separated list of card names.
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("inUse");
    QTest::addColumn<QString>("cards");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QString>("reason");   // empty: hidden

    const QString twoCards = QStringLiteral("Card A#Card B");
    // result 0 means usable and no reason is shown; result 1 or 2 disables the checkbox, and for
    // result 1 kind picks which driver message appears.
    QTest::newRow("ready, in use") << 0 << 0 << true << twoCards << true << "";
    QTest::newRow("ready, not in use") << 0 << 1 << false << twoCards << true << "";
    QTest::newRow("driver, first kind") << 1 << 0 << true << twoCards << false
                                        << "The driver of your graphics card needs to be upgraded to support GPU "
                                           "accelerating technology";
    QTest::newRow("driver, second kind")
        << 1 << 1 << true << twoCards << false
        << "You need to upgrade the driver of the graphics card and install the latest AMD Media Codec Package.";
    QTest::newRow("no card") << 2 << 0 << false << twoCards << false
                             << "Your graphics does not support GPU accelerating technology";
    // What detection stores on a machine without a graphics card.
    QTest::newRow("nothing found, stored in use")
        << 0 << 2 << true << "" << false << "Your graphics does not support GPU accelerating technology";
}

// Checks the GPU group built from the stored detection values, the card list, the help links, and
// the choice sent on save.
void TestPreferences::gpuGroup()
{
    QFETCH(int, result);
    QFETCH(int, kind);
    QFETCH(bool, inUse);
    QFETCH(QString, cards);
    QFETCH(bool, usable);
    QFETCH(QString, reason);
    ZoPref::setValue(QStringLiteral("useGpuReturnInfoType"), result);
    ZoPref::setValue(QStringLiteral("useGpuAcceleratorType"), kind);
    ZoPref::setValue(QStringLiteral("usegpuaccelector"), inUse);
    ZoPref::setValue(QStringLiteral("useGpuCardList"), cards);

    PreferencesDialog dialog(m_window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.useGPUAccelecratorCheckBox->isEnabled(), usable);
    // The box shows the stored choice only when a card is usable; otherwise it stays unchecked.
    QCOMPARE(dialog.useGPUAccelecratorCheckBox->isChecked(), usable && inUse);
    QCOMPARE(dialog.label_unsupportreason->isVisible(), !reason.isEmpty());
    if (!reason.isEmpty())
        QCOMPARE(dialog.label_unsupportreason->text(), reason);
    // Empty names are skipped, so an empty list gives zero items and a disabled card box.
    const QStringList names = cards.split(QLatin1Char('#'), Qt::SkipEmptyParts);
    QCOMPARE(dialog.disPlayCardcomboBox->count(), names.size());
    QCOMPARE(dialog.disPlayCardcomboBox->isEnabled(), !names.isEmpty());
    if (!names.isEmpty())
        QCOMPARE(dialog.disPlayCardcomboBox->itemText(names.size() - 1), names.last());

    // Every link opens the same local help page.
    for (QLabel *label : {dialog.cudaUrlLabel, dialog.nCardImageLabel, dialog.atiCardImageLabel}) {
        QVERIFY(label->text().contains(gpuInfoUrl()));
        emit label->linkActivated(gpuInfoUrl());
    }
    QCOMPARE(m_opened.size(), 3);
    // The page is a file in the application's help folder, opened as a local file URL.
    QCOMPARE(m_opened.first(), QUrl::fromLocalFile(ZoPref::appDir() + QStringLiteral("/help/gpu.html")));

    QSignalSpy choice(&dialog, &PreferencesDialog::useGpuAccelerator);
    QVERIFY(dialog.saveSetting());
    // The choice is sent only for a usable card and carries the stored in-use value; for an
    // unusable card nothing is sent.
    QCOMPARE(choice.size(), usable ? 1 : 0);
    if (usable)
        QCOMPARE(choice.first().first().toBool(), inUse);
    // Screenshots of the second driver message and of the no-card case are saved for visual
    // checks.
    if (result == 1 && kind == 1)
        dialog.grab().save(ZoTestEnv::artifactPath(QStringLiteral("gui/preferences-gpu-reason.png")));
    if (kind == 2)
        dialog.grab().save(ZoTestEnv::artifactPath(QStringLiteral("gui/preferences-no-card.png")));
}

void TestPreferences::learnMoreTellsWhenNothingOpensIt_data()
{
    // With no opener hook, a ZoTestDesktop decides which programs exist and which file types they
    // handle.
    QTest::addColumn<QStringList>("programs");   // "name:type" on the desktop
    QTest::addColumn<bool>("xdgOpen");           // an xdg-open on PATH, finding nothing
    QTest::addColumn<QString>("opener");         // empty: nothing opens the page

    // Only a program for text/html counts; a text editor or an xdg-open that finds nothing leads
    // to the information message.
    QTest::newRow("nothing for web pages") << QStringList() << false << "";
    QTest::newRow("a text editor, xdg-open finding nothing")
        << QStringList{QStringLiteral("editor:text/plain")} << true << "";
    QTest::newRow("a browser") << QStringList{QStringLiteral("browser:text/html")} << false << "browser";
}

// "Learn more..." beside GPU Acceleration answers as Help Topics does: the
// desktop's browser opens the help page, or a message says that none is set.
void TestPreferences::learnMoreTellsWhenNothingOpensIt()
{
    QFETCH(QStringList, programs);
    QFETCH(bool, xdgOpen);
    QFETCH(QString, opener);
    // Clearing the hook makes the dialog use the desktop's own lookup, which ZoTestDesktop
    // controls.
    ZoDesktop::setOpener({});
    ZoTestDesktop desktop;
    QVERIFY(desktop.isValid());
    for (const QString &program : qAsConst(programs))
        QVERIFY(desktop.addProgram(program.section(QLatin1Char(':'), 0, 0), {program.section(QLatin1Char(':'), 1)}));
    if (xdgOpen)
        QVERIFY(desktop.addXdgOpen());

    PreferencesDialog dialog(m_window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    ZoScriptedAnswers answers;
    // The page path the browser must be started with.
    const QString page = QUrl(gpuInfoUrl()).toLocalFile();
    if (opener.isEmpty())
        answers.expectButton(QStringLiteral("info"), QMessageBox::Ok,
                             QStringLiteral("No program is set to open web pages (.html) on this computer"));
    // enter and leave enclose only the link activation, so the fake desktop sees just that step.
    desktop.enter();
    QVERIFY(dialog.cudaUrlLabel->text().contains(tr("Learn more...")));
    emit dialog.cudaUrlLabel->linkActivated(gpuInfoUrl());
    desktop.leave();
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    QCOMPARE(answers.pending(), 0);
    if (!opener.isEmpty())
        QCOMPARE(desktop.startedWith(opener), QStringList{page});
    QVERIFY(desktop.startedWith(QStringLiteral("editor"), 0).isEmpty());
    // xdg-open must never be run, even when it is on PATH.
    QVERIFY(!desktop.xdgOpenCalled());
    // The message does not close the dialog.
    QVERIFY(dialog.isVisible());
}

void TestPreferences::gpuNotOffered()
{
    // With CUDA support turned off, the whole GPU group is hidden, and the dialog marks itself
    // with a no_gpu property.
    ZoPref::setValue(QStringLiteral("need_support_cuda"), false);
    PreferencesDialog dialog(m_window);
    QVERIFY(dialog.GPUAGroupBox->isHidden());
    QCOMPARE(dialog.property("no_gpu").toString(), QStringLiteral("true"));
    QSignalSpy choice(&dialog, &PreferencesDialog::useGpuAccelerator);
    QVERIFY(dialog.saveSetting());
    // No GPU choice is sent when the group is not offered.
    QCOMPARE(choice.size(), 0);
}

// With the "default" build the SP1 prompt and the update policy rows are not shown; the remaining
// rows must close up without a gap.
void TestPreferences::optionsWithoutEffectAreHidden()
{
    ZoPref::setValue(QStringLiteral("office_build"), QStringLiteral("default"));
    PreferencesDialog dialog(m_window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Only visible texts are collected, so hidden widgets do not count as present.
    const QStringList texts = ZoGuiChecks::visibleTexts(&dialog);
    for (const QString &hidden : {QStringLiteral("Open Office SP1 Upgrade Prompt"),
                                  QStringLiteral("Check for Updates Automatically:"), QStringLiteral("Every Day")})
        QVERIFY2(!texts.contains(hidden), qPrintable(texts.join(QLatin1Char('\n'))));
    QVERIFY(!dialog.comboBoxUpdatePolicy->isVisible());
    QVERIFY(dialog.pptinstallwarning->isVisible());
    // The rows close up: no empty line is left where the options were.
    const int gap = dialog.division2->geometry().top() - dialog.pptinstallwarning->geometry().bottom();
    // The gap between the notice's bottom and the divider's top must be less than one checkbox
    // height; a hidden row left in place would add about that much.
    QVERIFY2(gap < dialog.pptinstallwarning->height(), qPrintable(QString::number(gap)));
}

void TestPreferences::deviceList_data()
{
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("selected");

    // Four names with a duplicate; the order is how the provider reports them.
    const QStringList three{"Built-in Microphone", "USB Mic", "Built-in Microphone", "Webcam"};
    // The history puts the newest name first and holds each name once.
    const QStringList listed{"Webcam", "USB Mic", "Built-in Microphone"};
    QTest::newRow("remembered device") << three << "USB Mic" << listed << "USB Mic";
    // The remembered name is matched case-sensitively: "usb mic" does not match, so the first
    // listed device, Webcam, is selected, just as for a device that is gone.
    QTest::newRow("remembered with other case") << three << "usb mic" << listed << "Webcam";
    QTest::newRow("remembered device gone") << three << "Old Headset" << listed << "Webcam";
    QTest::newRow("no devices") << QStringList() << "" << QStringList() << "";
}

// Checks the device list built from the provider and the stored history, and how an empty list is
// shown.
void TestPreferences::deviceList()
{
    QFETCH(QStringList, devices);
    QFETCH(QString, remembered);
    QFETCH(QStringList, items);
    QFETCH(QString, selected);
    ZoSoundDevices::setProvider([devices] { return devices; });
    if (!remembered.isEmpty())
        ZoPref::setValue(QStringLiteral("comboBoxChooseDevice_history"), remembered);

    PreferencesDialog dialog(m_window);
    // The box becomes editable only when there are no devices, so its line edit can show a
    // placeholder.
    QVERIFY(dialog.comboBoxChooseDevice->isEditable() == items.isEmpty());
    QStringList shown;
    for (int i = 0; i < dialog.comboBoxChooseDevice->count(); ++i)
        shown << dialog.comboBoxChooseDevice->itemText(i);
    QCOMPARE(shown, items);
    QCOMPARE(dialog.comboBoxChooseDevice->currentText(), selected);
    QCOMPARE(dialog.comboBoxChooseDevice->isEnabled(), !items.isEmpty());
    // Building the list and picking a default is not a user change, so Apply stays off.
    QVERIFY(!dialog.applyBtn->isEnabled());
    if (!items.isEmpty()) {
        // Emitting activated stands in for the user choosing the last item; only this enables
        // Apply.
        emit dialog.comboBoxChooseDevice->activated(items.size() - 1);   // the user picks one
        QVERIFY(dialog.applyBtn->isEnabled());
    } else {
        // Said in the box itself, where the device would be.
        QCOMPARE(dialog.comboBoxChooseDevice->lineEdit()->placeholderText(),
                 QStringLiteral("No audio recording device was found."));
        // The line edit exists for the placeholder only and cannot be typed into.
        QVERIFY(dialog.comboBoxChooseDevice->lineEdit()->isReadOnly());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The no-device state is saved as a screenshot artifact.
        dialog.grab().save(ZoTestEnv::artifactPath(QStringLiteral("gui/preferences-no-devices.png")));
    }
}

void TestPreferences::recordDeviceReachesTheSoundMapper_data()
{
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QString>("storedRecord");   // empty: none stored
    QTest::addColumn<QString>("expected");       // empty: no value at all

    const QStringList two{"Built-in Microphone", "USB Mic"};
    // The history always names USB Mic; a stored Record value is overwritten, and with no device
    // nothing is written at all.
    QTest::newRow("stored value replaced") << two << "Old Headset" << "USB Mic";
    QTest::newRow("none stored, a default device") << two << "" << "USB Mic";
    QTest::newRow("none stored, no device") << QStringList() << "" << "";
}

// Saving writes the selected device to the Record value under kMapper in the registry store.
void TestPreferences::recordDeviceReachesTheSoundMapper()
{
    QFETCH(QStringList, devices);
    QFETCH(QString, storedRecord);
    QFETCH(QString, expected);
    ZoSoundDevices::setProvider([devices] { return devices; });
    if (!storedRecord.isEmpty())
        QVERIFY(ZoRegistry::writeString(kMapper, QStringLiteral("Record"), storedRecord));
    // Set in every row, so any device shown is USB Mic.
    ZoPref::setValue(QStringLiteral("comboBoxChooseDevice_history"), QStringLiteral("USB Mic"));

    PreferencesDialog dialog(m_window);
    QVERIFY(dialog.saveSetting());
    QString record;
    const bool present = ZoRegistry::readString(kMapper, QStringLiteral("Record"), &record);
    QCOMPARE(present, !expected.isEmpty());
    QCOMPARE(record, expected);
    QSettings registry(ZoRegistry::filePath(), QSettings::IniFormat);
    // With no device the registry file must hold no keys at all, not even an empty Record value.
    QCOMPARE(registry.allKeys().isEmpty(), expected.isEmpty());
}

void TestPreferences::openDestination_data()
{
    // text is typed into the output box with HOME replaced, programForFolders is what the fake
    // opener returns, and message is the expected information text.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("programForFolders");
    QTest::addColumn<QString>("message");   // empty: the folder opens

    const QString unavailable = QStringLiteral("Cannot open %1.\nThe path is unavailable.");
    // A relative path is refused with the unavailable message; an absolute folder is created if
    // missing and then opened.
    QTest::newRow("relative text") << "relative/out" << true << unavailable;
    QTest::newRow("missing absolute folder") << "HOME/made/here" << true << "";
    QTest::newRow("existing folder") << "HOME" << true << "";
    QTest::newRow("existing folder, nothing opens folders")
        << "HOME" << false << "No program is set to open folders on this computer";
}

// Open must refuse a relative path without touching the disk, create a missing absolute folder,
// and report when nothing opens folders.
void TestPreferences::openDestination()
{
    QFETCH(QString, text);
    QFETCH(bool, programForFolders);
    QFETCH(QString, message);
    // HOME becomes the real home directory, so "HOME/made/here" names a folder that does not exist
    // yet.
    text.replace(QLatin1String("HOME"), QDir::homePath());
    ZoDesktop::setOpener([this, programForFolders](const QUrl &url) {
        m_opened << url;
        return programForFolders;
    });

    PreferencesDialog dialog(m_window);
    dialog.comboBoxOutput->setEditText(text);
    ZoScriptedAnswers answers;
    if (!message.isEmpty())
        answers.expectButton(QStringLiteral("info"), QMessageBox::Ok, message.arg(text));
    QTest::mouseClick(dialog.openBtn, Qt::LeftButton);
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.failures().join('\n')));
    QCOMPARE(answers.pending(), 0);
    const bool valid = !text.startsWith(QLatin1String("relative"));
    // A valid folder is passed to the opener even when the opener then fails.
    QCOMPARE(m_opened.size(), valid ? 1 : 0);
    QCOMPARE(QFileInfo(text).isDir(), valid);
    if (!valid)
        QVERIFY(!QFileInfo::exists(QDir::current().absoluteFilePath(QStringLiteral("relative"))));
}

void TestPreferences::browseSetsTheFolder_data()
{
    QTest::addColumn<bool>("temporary");
    QTest::addColumn<bool>("cancelled");

    // The Browse button of each box opens a directory chooser; cancelling must change nothing.
    QTest::newRow("output folder chosen") << false << false;
    QTest::newRow("temporary folder chosen") << true << false;
    QTest::newRow("chooser cancelled") << false << true;
}

void TestPreferences::browseSetsTheFolder()
{
    QFETCH(bool, temporary);
    QFETCH(bool, cancelled);
    const QString picked = folder(QStringLiteral("picked"));
    QList<ZoFileDialogRequest> asked;
    // The script stands in for the chooser, records each request, and answers with the picked
    // folder or with no path.
    ZoFileDialogs::setScript([&](const ZoFileDialogRequest &request) {
        asked << request;
        ZoFileDialogAnswer answer;
        if (!cancelled)
            answer.paths << picked;
        return answer;
    });

    PreferencesDialog dialog(m_window);
    ZoHistoryComboBox *box = temporary ? dialog.comboBoxTempFolder : dialog.comboBoxOutput;
    const QString before = box->currentText();
    QTest::mouseClick(temporary ? dialog.BrowseTempFolderBtn : dialog.BrowseBtn, Qt::LeftButton);

    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().kind, QStringLiteral("directory"));
    QCOMPARE(asked.first().caption, QStringLiteral("Open Directory"));
    // The chooser starts in the folder the box shows.
    QCOMPARE(asked.first().dir, before);
    QCOMPARE(box->currentText(), cancelled ? before : picked);
    // A chosen folder is also added to the box's list, and Apply switches on.
    QCOMPARE(box->findText(picked) >= 0, !cancelled);
    QCOMPARE(dialog.applyBtn->isEnabled(), !cancelled);
}

// Shows the page under the English translation, saves a screenshot, checks texts and accessible
// names, then checks that texts are rebuilt when the translation is removed.
void TestPreferences::englishPage()
{
    QTranslator english;
    // The translation is loaded from the lang folder next to the test binary.
    QVERIFY(english.load(QStringLiteral("vorpane_en"), ZoTestEnv::binDir() + QStringLiteral("/lang")));
    QCoreApplication::installTranslator(&english);
    // result 1 with kind 1 picks the second driver message, whose English text is checked below.
    ZoPref::setValue(QStringLiteral("useGpuReturnInfoType"), 1);
    ZoPref::setValue(QStringLiteral("useGpuAcceleratorType"), 1);
    ZoPref::setValue(QStringLiteral("useGpuCardList"), QStringLiteral("Radeon HD 7700"));

    PreferencesDialog dialog(m_window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.grab().save(ZoTestEnv::artifactPath(QStringLiteral("gui/preferences.png"))));

    const QString texts = ZoGuiChecks::visibleTexts(&dialog).join(QLatin1Char('\n'));
    // The visible English texts must not contain either of these two names.
    QVERIFY2(!texts.contains(QLatin1String("PowerPoint")) && !texts.contains(QLatin1String("Microsoft")),
             qPrintable(texts));
    QCOMPARE(dialog.pptinstallwarning->text(), QStringLiteral("Show the notice when LibreOffice Impress is missing"));
    QVERIFY(dialog.label_unsupportreason->text().startsWith(QLatin1String("The graphics card's video encoder")));
    const QStringList unnamed = ZoGuiChecks::controlsWithoutAccessibleName(&dialog);
    // Every control must have an accessible name; the unnamed ones are listed when this fails.
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));

    // A language change keeps the computed texts.
    QCoreApplication::removeTranslator(&english);
    // Processing events delivers the language change, so the dialog rebuilds its texts from the
    // source strings.
    QCoreApplication::processEvents();
    QVERIFY(dialog.cudaUrlLabel->text().contains(QLatin1String("Learn more...")));
    QCOMPARE(dialog.comboBoxUpdatePolicy->count(), 3);
    // Without the translation the reason falls back to its source text.
    QVERIFY(dialog.label_unsupportreason->text().startsWith(QLatin1String("You need to upgrade")));
}

void TestPreferences::typedFolderIsKeptAsTyped_data()
{
    // Typed into a box whose list holds "Videos"; folder names differ by case.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("typed");
    const struct
    {
        const char *box, *key;
    } boxes[] = {{"comboBoxOutput", "comboBoxDestOutput_history"},
                 {"comboBoxTempFolder", "comboBoxTempFolder_history"}};
    const struct
    {
        const char *name, *typed;
    } texts[] = {{"differs only in case from an entry", "videos"}, {"prefix of an entry", "Vid"}, {"an entry", "Videos"}};
    for (const auto &b : boxes) {
        for (const auto &t : texts)
            QTest::addRow("%s, %s", b.box, t.name) << b.box << b.key << t.typed;
    }
}

// Typing a full path and leaving with Tab must keep the text exactly as typed, not replace it with
// a list entry that differs by case or starts the same; Apply must store it.
void TestPreferences::typedFolderIsKeptAsTyped()
{
    QFETCH(QString, box);
    QFETCH(QString, key);
    QFETCH(QString, typed);
    const QString entry = folder(QStringLiteral("Videos"));
    // The typed folder is created, so the path is valid and only the text matters.
    const QString path = folder(typed);
    ZoPref::setValue(key, entry);
    // The list key is the history key with "_list" appended; it holds Videos and Music.
    ZoPref::setValue(key + QStringLiteral("_list"), QStringList{entry, folder(QStringLiteral("Music"))});
    PreferencesDialog dialog(m_window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *combo = dialog.findChild<ZoHistoryComboBox *>(box);
    // The stored value is shown at start.
    QCOMPARE(combo->currentText(), entry);

    combo->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(combo->hasFocus());
    // Selecting all first makes the typed path replace the current text.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), path);
    // Through the window, as a user's key: to the list of matches when it is open.
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Tab);
    // QTRY waits, since the focus change may come after later events.
    QTRY_VERIFY(!combo->hasFocus());
    QCOMPARE(combo->currentText(), path);
    QTest::mouseClick(dialog.applyBtn, Qt::LeftButton);
    QCOMPARE(ZoPref::value(key).toString(), path);
}

// The moc output included below is needed because the Q_OBJECT class is declared in this source
// file.
ZO_TEST_MAIN_BIN(TestPreferences)
#include "tst_preferences.moc"
