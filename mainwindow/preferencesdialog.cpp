/*
 * Runs the preferences dialog, which loads stored values into the form's controls, tracks edits,
 * and writes the values back when asked. The constructor fills the controls through loadSetting
 * before it connects any edit signal, so loading does not count as a change. Later edits reach
 * slot_datachanged, which turns Apply and Restore on. OK and Apply both go through saveSetting.
 * saveSetting checks the two folder boxes first and stores nothing if either fails. The GPU group
 * is shown only when a preference allows it, and its texts are rebuilt on retranslate.
 */
#include "preferencesdialog.h"

#include "vorpaneflags.h"
#include "vorpaneunits.h"
#include "zo.h"
#include "zodesktop.h"
#include "zofiledialogs.h"
#include "zogpuacceleratormgr.h"
#include "zolang.h"
#include "zolog.h"
#include "zomainwindow.h"
#include "zomessagebox.h"
#include "zoopen.h"
#include "zopref.h"
#include "zoregistry.h"
#include "zosounddevices.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QUrl>

namespace {

// History keys for the folder boxes. loadSetting builds the temp box's key from its object name
// plus "_history", so that key equals kTempKey only when the object name is comboBoxTempFolder.
const QString kOutputKey = QStringLiteral("comboBoxDestOutput_history");
const QString kTempKey = QStringLiteral("comboBoxTempFolder_history");
// A missing value counts as true, so the GPU group is shown unless the preference turns it off.
const QString kNeedCuda = QStringLiteral("need_support_cuda");
// kGpuResult and kGpuKind are read together in updateGpuState to pick the text that says why GPU
// acceleration is unavailable.
const QString kGpuResult = QStringLiteral("useGpuReturnInfoType");
const QString kGpuKind = QStringLiteral("useGpuAcceleratorType");

// Days of "Every Day", "Every Week", "Every Month".
const int kIntervals[] = {1, 7, 30};

// The alert text checkFolderBox shows for a rejected folder.
QString incorrectPathText()
{
    return QCoreApplication::translate("QObject", "Incorrect path, please select again.");
}

void logPosition(const char *function)
{
    ZO_LOG_POS(function);
    writeLog("%s", "");
}

bool gpuOffered()
{
    return ZoPref::value(kNeedCuda, true).toBool();
}

int gpuResult()
{
    return ZoPref::value(kGpuResult, 0).toInt();
}


// Puts the cursor at the start so a long path shows its beginning. Combo boxes without a line edit
// are skipped.
void moveCursorHome(QComboBox *box)
{
    if (box->lineEdit())
        box->lineEdit()->setCursorPosition(0);
}

} // namespace

// Uses the localized help page if it exists, for example help/gpu_de.html for locale "de", and
// otherwise help/gpu.html. It returns a file URL, which slotVisitCudaUrl turns back into a local
// path.
QString gpuInfoUrl()
{
    const QString help = ZoPref::appDir() + QStringLiteral("/help/");
    const QString localized = help + QStringLiteral("gpu_%1.html").arg(ZoLang::localeName());
    const QString page = QFileInfo::exists(localized) ? localized : help + QStringLiteral("gpu.html");
    return QUrl::fromLocalFile(page).toString();
}

// Appends only names not already in the list and keeps their order. It returns 1 and leaves the
// list untouched when the sound library fails, and 0 otherwise. loadSoundDevices ignores the
// result.
int querySoundDevices(QStringList &names)
{
    bool ok = false;
    const QStringList found = ZoSoundDevices::inputDeviceNames(&ok);
    if (!ok) {
        qDebug() << "The sound library could not be started; no recording devices listed.";
        return 1;
    }
    for (const QString &name : found)
        if (!names.contains(name))
            names << name;
    return 0;
}

// m_mainWindow is null when the parent is not a ZoMainWindow. loadSetting and saveSetting both
// check for that case.
PreferencesDialog::PreferencesDialog(QWidget *parent)
    : ZoDialog(parent, Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint),
      m_mainWindow(qobject_cast<ZoMainWindow *>(parent))
{
    setObjectName(QStringLiteral("PreferencesDialog"));
    setupUi(this);
    setAllWindowTitle(tr("Preferences"));
    deviceTestBtn->setObjectName(QStringLiteral("HardTest"));

    // The two dividers become 1-pixel lines. autoFillBackground is needed, or the Window colour
    // set in the palette is never painted.
    for (QWidget *line : {division1, division2}) {
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, QColor(127, 127, 0));
        line->setPalette(palette);
        line->setFixedHeight(1);
        line->setAutoFillBackground(true);
    }

    // Edit signals are connected only after loadSetting, so filling the boxes does not switch
    // Apply on.
    applyBtn->setEnabled(false);
    restoreBtn->setEnabled(false);
    loadSetting();

    connect(restoreBtn, &QPushButton::clicked, this, &PreferencesDialog::on_restoreDefaults);
    connect(okBtn, &QPushButton::clicked, this, &PreferencesDialog::on_ok);
    connect(cancelBtn, &QPushButton::clicked, this, &PreferencesDialog::on_cancel);
    connect(applyBtn, &QPushButton::clicked, this, &PreferencesDialog::on_apply);
    connect(BrowseTempFolderBtn, &QPushButton::clicked, this, &PreferencesDialog::on_chooseTempFolder);
    connect(BrowseBtn, &QPushButton::clicked, this, &PreferencesDialog::on_chooseDestination);
    connect(openBtn, &QPushButton::clicked, this, &PreferencesDialog::on_openDestination);
    connect(comboBoxUpdatePolicy, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &PreferencesDialog::dataChanged);
    for (QCheckBox *box : {warningShowBtn, warningShowUpd, pptinstallwarning})
        connect(box, &QCheckBox::toggled, this, &PreferencesDialog::dataChanged);
    // Connected directly rather than through dataChanged, so that in slot_datachanged sender() is
    // this checkbox and the interval box can follow it.
    connect(checkBoxUpdatePolicy, &QCheckBox::toggled, this, &PreferencesDialog::slot_datachanged);
    connect(this, &PreferencesDialog::dataChanged, this, &PreferencesDialog::slot_datachanged);
    for (ZoHistoryComboBox *box : {comboBoxOutput, comboBoxTempFolder, comboBoxChooseDevice}) {
        // Picking from a box's history resets its cursor. Typing counts as an edit.
        connect(box, qOverload<int>(&QComboBox::activated), this, &PreferencesDialog::slot_indexChange);
        connect(box, &QComboBox::editTextChanged, this, &PreferencesDialog::slot_datachanged);
    }
    // A device picked from the list is a change to store like any other.
    connect(comboBoxChooseDevice, qOverload<int>(&QComboBox::activated), this, &PreferencesDialog::dataChanged);
    comboBoxOutput->setContextMenuPolicy(Qt::NoContextMenu);
    comboBoxTempFolder->setContextMenuPolicy(Qt::NoContextMenu);

    // Turned off again because loadSoundDevices calls slot_datachanged directly during
    // loadSetting, which enables Apply.
    applyBtn->setEnabled(false);
    restoreBtn->setEnabled(true);

    // When g_pptUsable is set, the install warning is cleared and locked. Otherwise the two other
    // warnings are cleared and locked instead.
    if (g_pptUsable) {
        pptinstallwarning->setChecked(false);
        pptinstallwarning->setEnabled(false);
    } else {
        warningShowUpd->setChecked(false);
        warningShowUpd->setEnabled(false);
        warningShowBtn->setChecked(false);
        warningShowBtn->setEnabled(false);
        pptinstallwarning->setEnabled(true);
    }

    for (QComboBox *box : {static_cast<QComboBox *>(comboBoxTempFolder), static_cast<QComboBox *>(comboBoxOutput)}) {
        if (box->lineEdit())
            box->lineEdit()->setCursorPosition(0);
        else
            logPosition("PreferencesDialog::PreferencesDialog");
    }

    setupGpuGroup();
    hideUnusedOptions();
}

// Nothing here checks for updates and no Office service pack is ever
// offered: their options would change nothing.
void PreferencesDialog::hideUnusedOptions()
{
    for (QWidget *option : {static_cast<QWidget *>(warningShowUpd), static_cast<QWidget *>(checkBoxUpdatePolicy),
                            static_cast<QWidget *>(comboBoxUpdatePolicy)})
        option->hide();
    // The spacer is shrunk and the layout invalidated so the hidden update row leaves no gap.
    horizontalSpacer_update->changeSize(0, 0);
    horizontalLayout_6->invalidate();
}

void PreferencesDialog::setOutputFolderEnabled(bool enabled)
{
    comboBoxOutput->setEnabled(enabled);
    BrowseBtn->setEnabled(enabled);
}

void PreferencesDialog::loadSetting()
{
    // Persistence stays off for the output box except while saveSetting saves it.
    comboBoxOutput->persistentSettings(false);
    comboBoxOutput->setSettingsKey(kOutputKey);
    comboBoxOutput->loadSettings();
    // When there is no history, the default output folder is shown and saved, with native
    // separators.
    if (comboBoxOutput->currentText().isEmpty()) {
        comboBoxOutput->setEditText(QDir::toNativeSeparators(Vorpaneunits::GetDefaultOutputFolder()));
        comboBoxOutput->saveSettings();
    }

    comboBoxTempFolder->setSettingsKey(comboBoxTempFolder->objectName() + QStringLiteral("_history"));
    comboBoxTempFolder->loadSettings();
    // Shown as this start's path, stored as the default: another TMPDIR has its own.
    if (Vorpaneunits::IsDefaultTempFolder(comboBoxTempFolder->currentText())) {
        const QString folder = Vorpaneunits::GetDefaultTempFolder();
        // The default temp folder is created before it is shown and made the current temp folder.
        Vorpaneunits::CreateFolder(folder);
        comboBoxTempFolder->setEditText(QDir::toNativeSeparators(folder));
        Vorpaneunits::SetTempFolder(folder);
    }

    // Only the sound devices' branch exists here, and it has no hardware test.
    comboBoxChooseDevice->persistentSettings(true);
    comboBoxChooseDevice->setSettingsKey(comboBoxChooseDevice->objectName() + QStringLiteral("_history"));
    comboBoxChooseDevice->loadSettings();
    loadSoundDevices();
    deviceTestBtn->hide();

    warningShowBtn->setChecked(ZoPref::value(QStringLiteral("showwarning"), true).toBool());
    warningShowUpd->setChecked(ZoPref::value(QStringLiteral("show_warning_for_sp1"), true).toBool());
    // The preference stores "show the warning", but the checkbox means the opposite. saveSetting
    // inverts the value back.
    pptinstallwarning->setChecked(!ZoPref::value(QStringLiteral("show_warning_for_pptinstall"), true).toBool());
    const QString build = ZoPref::value(QStringLiteral("office_build"), QStringLiteral("true")).toString();
    // The default "true" matches neither string, so the box is enabled only when a matching build
    // value is stored.
    warningShowUpd->setEnabled(build == QLatin1String("6211") || build == QLatin1String("default"));

    // Without a main window, auto-check shows as off and the interval as one day.
    const bool autoCheck = m_mainWindow && m_mainWindow->autoCheckUpdate();
    checkBoxUpdatePolicy->setChecked(autoCheck);
    comboBoxUpdatePolicy->setEnabled(autoCheck);
    const int days = m_mainWindow ? m_mainWindow->autoCheckUpdateInterval() : 1;
    // Days map to an index: under 7 gives Every Day, 7–29 gives Every Week, 30 or more gives Every
    // Month. For example, 14 gives index 1, which saveSetting stores back as 7 through kIntervals.
    fillUpdatePolicy(days < 7 ? 0 : days < 30 ? 1 : 2);
}

void PreferencesDialog::fillUpdatePolicy(int selected)
{
    // The blocker stops clear and setCurrentIndex from emitting currentIndexChanged, which would
    // otherwise reach dataChanged and enable Apply.
    const QSignalBlocker quiet(comboBoxUpdatePolicy);
    comboBoxUpdatePolicy->clear();
    comboBoxUpdatePolicy->addItems({tr("Every Day"), tr("Every Week"), tr("Every Month")});
    comboBoxUpdatePolicy->setCurrentIndex(selected);
}

void PreferencesDialog::loadSoundDevices()
{
    // The remembered name is read before the list is filled, and it is selected afterwards only if
    // it is still present.
    const QString remembered = ZoPref::value(comboBoxChooseDevice->settingsKey(), QString()).toString();
    // The box is editable only while filling, so setEditText and addHistory can add each device
    // name.
    comboBoxChooseDevice->setEditable(true);
    QStringList names;
    querySoundDevices(names);
    for (const QString &name : qAsConst(names)) {
        comboBoxChooseDevice->setEditText(name);
        comboBoxChooseDevice->addHistory(name);
    }
    // The match is exact and case-sensitive, so a device whose name changed only in case is not
    // selected again.
    const int found = comboBoxChooseDevice->findText(remembered, Qt::MatchCaseSensitive | Qt::MatchExactly);
    if (found >= 0)
        comboBoxChooseDevice->setCurrentIndex(found);
    comboBoxChooseDevice->setEditable(false);
    // Reached when neither the stored history nor the sound library gave a name.
    if (comboBoxChooseDevice->count() == 0) {
        // A machine without recording devices: say so instead of an empty box.
        const QString none = tr("No audio recording device was found.");
        comboBoxChooseDevice->setEditable(true);
        comboBoxChooseDevice->lineEdit()->setReadOnly(true);
        comboBoxChooseDevice->lineEdit()->setPlaceholderText(none);
        comboBoxChooseDevice->setToolTip(none);
        comboBoxChooseDevice->setEnabled(false);
        comboBoxChooseDevice->setMinimumContentsLength(none.size());
        comboBoxChooseDevice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    slot_datachanged();
}

void PreferencesDialog::saveRecordDevice()
{
    // The record device is written only if a value was already stored and a device is chosen.
    ZoSoundDevices::registerSoundMapperDefault();
    QString stored;
    ZoRegistry::readString(ZoSoundDevices::soundMapperKey(), QStringLiteral("Record"), &stored);
    const QString chosen = comboBoxChooseDevice->currentText();
    if (!stored.isEmpty() && !chosen.isEmpty())
        ZoRegistry::writeString(ZoSoundDevices::soundMapperKey(), QStringLiteral("Record"), chosen);
}

// A valid text is left untouched. An invalid one raises an alert, is replaced by the stored value
// under the key (or by the fallback), and gets focus.
bool PreferencesDialog::checkFolderBox(ZoHistoryComboBox *box, const QString &key, const QString &fallback)
{
    if (Vorpaneunits::IsFolderNameValid(box->currentText()))
        return true;
    ZoMessageBox::alert(incorrectPathText(), ZoPref::product_name(), nativeParentWidget());
    box->setEditText(ZoPref::value(key, fallback).toString());
    moveCursorHome(box);
    box->setFocus();
    return false;
}

bool PreferencesDialog::saveSetting()
{
    bool stored = false;
    // && short-circuits, so the temp box is not checked when the output box fails. Only one alert
    // appears.
    if (checkFolderBox(comboBoxOutput, kOutputKey, Vorpaneunits::GetDefaultOutputFolder())
        && checkFolderBox(comboBoxTempFolder, kTempKey, Vorpaneunits::GetDefaultTempFolder())) {
        comboBoxOutput->persistentSettings(true);
        comboBoxTempFolder->persistentSettings(true);
        comboBoxOutput->saveSettings();
        comboBoxTempFolder->saveSettings();
        // The new temp folder takes effect immediately, not only at the next start.
        Vorpaneunits::SetTempFolder(comboBoxTempFolder->currentText());
        saveRecordDevice();

        ZoPref::setValue(QStringLiteral("showwarning"), warningShowBtn->isChecked(), false);
        ZoPref::setValue(QStringLiteral("show_warning_for_sp1"), warningShowUpd->isChecked(), false);
        ZoPref::setValue(QStringLiteral("show_warning_for_pptinstall"), !pptinstallwarning->isChecked(), false);

        const int index = comboBoxUpdatePolicy->currentIndex();
        if (m_mainWindow) {
            m_mainWindow->setAutoCheckUpdate(checkBoxUpdatePolicy->isChecked());
            // The index maps through kIntervals, so index 2 is stored as 30 days. Any index
            // outside 0–2 is stored as 1.
            m_mainWindow->setAutoCheckUpdateInterval(index >= 0 && index < 3 ? kIntervals[index] : 1);
        } else {
            logPosition("PreferencesDialog::saveSetting");
            if (index >= 0)
                logPosition("PreferencesDialog::saveSetting");
        }

        // After a save, Apply stays off until the next edit.
        applyBtn->setEnabled(false);
        restoreBtn->setEnabled(true);
        comboBoxOutput->persistentSettings(false);
        comboBoxTempFolder->persistentSettings(false);
        stored = true;
    }
    // Sent whatever the folders said: the main window's GPU panel follows it.
    if (!GPUAGroupBox->isHidden() && ZoGPuAcceleratorMgr::cardUsable())
        emit useGpuAccelerator(useGPUAccelecratorCheckBox->isChecked());
    return stored;
}

// On a failed save the dialog stays open, with focus on the rejected box.
void PreferencesDialog::on_ok()
{
    if (saveSetting())
        close();
    else
        logPosition("PreferencesDialog::on_ok");
}

void PreferencesDialog::on_apply()
{
    // The result is not needed here, because checkFolderBox has already alerted the user.
    saveSetting();
}

void PreferencesDialog::on_cancel()
{
    // Closes without storing anything. Edits not applied are dropped.
    close();
}

// Fills the form with default values only. Nothing is stored until OK or Apply. The record device
// and the install warning are left as they are.
void PreferencesDialog::on_restoreDefaults()
{
    comboBoxOutput->clear();
    comboBoxTempFolder->clear();
    comboBoxUpdatePolicy->clear();

    comboBoxOutput->loadSettings();
    comboBoxOutput->setEditText(QDir::toNativeSeparators(Vorpaneunits::GetDefaultOutputFolder()));
    comboBoxTempFolder->loadSettings();
    comboBoxTempFolder->setEditText(Vorpaneunits::GetDefaultTempFolder());

    warningShowBtn->setChecked(true);
    warningShowUpd->setChecked(true);
    checkBoxUpdatePolicy->setChecked(true);
    fillUpdatePolicy(0);
    // The GPU box is checked only when the group is offered and the card is usable. Otherwise it
    // keeps its state.
    if (gpuOffered() && ZoGPuAcceleratorMgr::cardUsable())
        useGPUAccelecratorCheckBox->setChecked(true);

    applyBtn->setEnabled(true);
    restoreBtn->setEnabled(false);
}

void PreferencesDialog::chooseFolder(ZoHistoryComboBox *box)
{
    const QString folder = ZoFileDialogs::getExistingDirectory(
        this, tr("Open Directory"), box->currentText(), QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // An empty result means the folder dialog was cancelled, and the box keeps its text.
    if (folder.isEmpty())
        return;
    const QString native = QDir::toNativeSeparators(folder);
    box->setEditText(native);
    // The chosen folder is added to the history with native separators. dataChanged is emitted
    // because setting the text by code is not a user edit.
    box->addHistory(native);
    moveCursorHome(box);
    emit dataChanged();
}

void PreferencesDialog::on_chooseDestination()
{
    chooseFolder(comboBoxOutput);
}

void PreferencesDialog::on_chooseTempFolder()
{
    chooseFolder(comboBoxTempFolder);
}

void PreferencesDialog::on_openDestination()
{
    const QString folder = comboBoxOutput->currentText();
    // Checked before anything is made: a relative text must not create
    // folders under the working folder.
    if (!Vorpaneunits::IsFolderNameValid(folder) || !Vorpaneunits::CreateFolder(folder))
        ZoMessageBox::info(tr("Cannot open %1.\nThe path is unavailable.").arg(folder), ZoPref::product_name(), this);
    else if (!ZoDesktop::openPath(folder))
        ZoMessageBox::info(Zo::noProgramText(folder), ZoPref::product_name(), this);
}

// Any edit enables Apply and Restore. sender() is null on direct calls and the dialog itself for
// dataChanged, so only the direct checkbox connection gets to toggle the interval box.
void PreferencesDialog::slot_datachanged()
{
    applyBtn->setEnabled(true);
    restoreBtn->setEnabled(true);
    auto *box = qobject_cast<QCheckBox *>(sender());
    if (box && box->objectName() == QLatin1String("checkBoxUpdatePolicy"))
        comboBoxUpdatePolicy->setEnabled(box->isChecked());
}

void PreferencesDialog::slot_indexChange()
{
    auto *box = qobject_cast<QComboBox *>(sender());
    if (box && box->lineEdit())
        box->lineEdit()->setCursorPosition(0);
    else
        logPosition("PreferencesDialog::slot_indexChange");
}

void PreferencesDialog::keyReleaseEvent(QKeyEvent *event)
{
    ZoDialog::keyReleaseEvent(event);
    // Qt::Key_Enter is the keypad Enter key. In either folder box it acts as OK.
    if (event->key() == Qt::Key_Enter && (comboBoxOutput->hasFocus() || comboBoxTempFolder->hasFocus()))
        on_ok();
}

void PreferencesDialog::retranslate()
{
    retranslateUi(this);
    // The form's texts leave the computed GPU texts and the interval list empty.
    fillUpdatePolicy(comboBoxUpdatePolicy->currentIndex());
    if (gpuOffered()) {
        updateGpuState();
        fillGpuLinks();
    }
}

void PreferencesDialog::setupGpuGroup()
{
    if (!gpuOffered()) {
        GPUAGroupBox->hide();
        // The dynamic property no_gpu is set to "true" while the group is hidden.
        setProperty("no_gpu", QStringLiteral("true"));
        return;
    }
    updateGpuState();
    fillGpuLinks();
    for (QLabel *label : {cudaUrlLabel, nCardImageLabel, atiCardImageLabel})
        connect(label, &QLabel::linkActivated, this, &PreferencesDialog::slotVisitCudaUrl);
    // The card list is split on '#' with empty parts dropped, so "A#B#" gives two entries. The
    // combo box is disabled when there are none.
    const QStringList cards = ZoPref::value(QStringLiteral("useGpuCardList"), QString()).toString().split(
        QLatin1Char('#'), Qt::SkipEmptyParts);
    disPlayCardcomboBox->addItems(cards);
    disPlayCardcomboBox->setEnabled(!cards.isEmpty());
    connect(useGPUAccelecratorCheckBox, &QCheckBox::toggled, this, &PreferencesDialog::slot_datachanged);
}

void PreferencesDialog::fillGpuLinks()
{
    const QString url = gpuInfoUrl();
    cudaUrlLabel->setToolTip(url);
    // The text link and both card images point to the same help page. The link text is
    // HTML-escaped before it is wrapped in the anchor.
    cudaUrlLabel->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(url, tr("Learn more...").toHtmlEscaped()));
    const QString picture = QStringLiteral("<a href=\"%1\"><img src=\"%2\"></a>");
    nCardImageLabel->setText(picture.arg(url, ZoPref::skinDir() + QStringLiteral("/cuda.png")));
    atiCardImageLabel->setText(picture.arg(url, ZoPref::skinDir() + QStringLiteral("/ati.png")));
}

void PreferencesDialog::updateGpuState()
{
    if (!gpuOffered())
        return;
    const int result = gpuResult();
    const int kind = ZoPref::value(kGpuKind, 0).toInt();
    const bool inUse = ZoGPuAcceleratorMgr::useGpuAccelector();
    // The checkbox is enabled only for a usable card and always mirrors the current use.
    useGPUAccelecratorCheckBox->setEnabled(ZoGPuAcceleratorMgr::cardUsable());
    useGPUAccelecratorCheckBox->setChecked(inUse);
    if (ZoGPuAcceleratorMgr::cardUsable()) {
        label_unsupportreason->hide();
        return;
    }
    // Result 1 with kind 0 asks for a driver upgrade, result 1 with any other kind also asks for
    // the codec package, and any other result says the card is unsupported.
    if (result == 1 && kind == 0)
        label_unsupportreason->setText(
            tr("The driver of your graphics card needs to be upgraded to support GPU accelerating technology"));
    else if (result == 1)
        label_unsupportreason->setText(tr("You need to upgrade the driver of the graphics card and install the "
                                          "latest AMD Media Codec Package."));
    else
        label_unsupportreason->setText(tr("Your graphics does not support GPU accelerating technology"));
    label_unsupportreason->show();
}

void PreferencesDialog::slotVisitCudaUrl(QString url)
{
    // The links lead to the local help page, which speaks as Help Topics does.
    ZoOpen::openOrTell(QUrl(url).toLocalFile(), this);
}
