/*
 * Moves values from the merged record into the panel's controls. fillSimpleLists loads the file
 * name edit and the three combos from m_simpleOptions. updateSimpleValues then selects an entry in
 * each combo from the record, the remembered values or the profile's own values, and after that
 * refreshes the time and music controls. With several tasks, the comparison flags pick blank or
 * partially checked states for fields on which the tasks differ. readIniFile lays a user profile's
 * companion file over the record.
 */
#include "zoprofilepropertywidget.h"

#include "zopref.h"
#include "zoprofilelineedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextStream>

namespace {

// A record field holding this marker gets no combo selection and is cleared.
const QString kNoData = QStringLiteral("noData");

// Neither radio of an exclusive pair shows a selection afterwards.
void clearRadio(QRadioButton *radio)
{
    // An exclusive radio does not uncheck itself while it is checkable, so checkability is dropped
    // around the uncheck and restored afterwards; repaint shows the empty state at once.
    radio->setCheckable(false);
    radio->setChecked(false);
    radio->repaint();
    radio->setCheckable(true);
}

void setCheck(QCheckBox *box, Qt::CheckState state)
{
    // Tristate is on only while the state is partial, so a box that shows a decided value cycles
    // between checked and unchecked when clicked.
    box->setTristate(state == Qt::PartiallyChecked);
    box->setCheckState(state);
}

void showText(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    // Keeps the start of a long path visible.
    edit->setCursorPosition(0);
}

// Selects the entry whose data is the record's value, else the profile's
// own value, else a fixed position; the record takes what was selected.
void chooseEntry(QComboBox *combo, QString &field, const QVariant &profileValue, int fallback)
{
    // Example: with five entries and a fallback of 7, a value found in neither search gives no
    // selection and an empty field; the combo must already be filled for findData to match
    // anything.
    const Qt::MatchFlags exact = Qt::MatchExactly | Qt::MatchCaseSensitive;
    int position = combo->findData(field, Qt::UserRole, exact);
    if (position < 0)
        position = combo->findData(profileValue.toString(), Qt::UserRole, exact);
    if (position < 0)
        position = fallback;
    combo->setCurrentIndex(position < combo->count() ? position : -1);
    // The field is written back so the record always names the entry that is shown.
    field = combo->currentIndex() < 0 ? QString() : combo->currentData().toString();
}

} // namespace

// When there are no file name options the edit is emptied and disabled; otherwise the lowest-keyed
// option supplies both the edit text and the record's fileName.
void ZoProfilePropertyWidget::fillSimpleLists()
{
    const QMap<int, SimpleOption> fileNames = m_simpleOptions.value(QStringLiteral("/filename"));
    if (fileNames.isEmpty()) {
        m_editFileName->setText(QString());
        m_editFileName->setEnabled(false);
    } else {
        const SimpleOption first = fileNames.first();
        if (!m_multiTask)
            m_editFileName->setText(first.value.toString());
        m_profileData.userItem.fileName = first.text;
        m_editFileName->setCursorPosition(0);
    }
    // Only the size combo is re-enabled here before fillList, which may disable it again when it
    // ends up empty.
    sizeCombo->setEnabled(true);
    fillList(sizeCombo, QStringLiteral("s"), true);
    fillList(qualityCombo, QStringLiteral("b/"), true);
    // Frame rate keeps entries with empty text and is never disabled by fillList.
    fillList(frameRateCombo, QStringLiteral("r"), false);
}

void ZoProfilePropertyWidget::fillList(QComboBox *combo, const QString &id, bool skipEmpty)
{
    // Clearing first keeps repeated fills from adding entries twice.
    combo->clear();
    const QMap<int, SimpleOption> options = m_simpleOptions.value(id);
    for (const SimpleOption &option : options) {
        if (!skipEmpty || !option.text.isEmpty())
            combo->addItem(option.text, option.value);
    }
    // fillList only disables; it never enables a combo again.
    if (skipEmpty && combo->count() == 0)
        combo->setEnabled(false);
}

void ZoProfilePropertyWidget::updateSimpleValues()
{
    ProfileUserItem &item = m_profileData.userItem;
    ProfileUserItem &last = m_lastUserItem;
    const QVariantMap &values = m_profileData.values;
    // Computed before the pending-read branch; true only when size and quality are both empty, the
    // panel is shown and no companion read is pending.
    const bool nothingOwn =
        item.videoSize.isEmpty() && item.videoQuality.isEmpty() && item.panelShown && !m_readIniPending;
    // A built-in profile forgets the remembered size and quality and gets a frame rate that
    // depends on the product name; a user profile's values become the remembered ones.
    if (m_readIniPending) {
        if (m_profileData.builtIn) {
            last.videoSize.clear();
            last.videoQuality.clear();
            const QString rate = ZoPref::product_name().contains(QLatin1String("ZirEzar"), Qt::CaseInsensitive)
                                     ? QStringLiteral("30")
                                     : QStringLiteral("25");
            last.frameRate = rate;
            item.frameRate = rate;
        } else {
            last.videoSize = item.videoSize;
            last.videoQuality = item.videoQuality;
            last.frameRate = item.frameRate;
        }
    }
    struct ListRule
    {
        QComboBox *combo;
        QString ProfileUserItem::*field;
        QString id;
        int fallback;
    };
    // Each rule joins a combo, its record field, its option id and the position used when no value
    // matches.
    const ListRule rules[] = {{sizeCombo, &ProfileUserItem::videoSize, QStringLiteral("s"), 0},
                              {qualityCombo, &ProfileUserItem::videoQuality, QStringLiteral("b/"), 2},
                              {frameRateCombo, &ProfileUserItem::frameRate, QStringLiteral("r"), 7}};
    for (const ListRule &rule : rules) {
        QString &field = item.*(rule.field);
        if (field == kNoData) {
            rule.combo->setCurrentIndex(-1);
            field.clear();
            continue;
        }
        const bool frameRate = rule.field == &ProfileUserItem::frameRate;
        const QString &remembered = last.*(rule.field);
        // The remembered value wins when the panel is not shown; otherwise size and quality take
        // it only when their own value is empty, and frame rate only when nothingOwn holds, even
        // if the frame rate is set.
        if (!remembered.isEmpty() && (!item.panelShown || (frameRate ? nothingOwn : field.isEmpty())))
            field = remembered;
        // The profile's own value is looked up under the same id as the list.
        chooseEntry(rule.combo, field, values.value(rule.id), rule.fallback);
    }
    // Time and music come after the lists so that the single-task signal below carries the whole
    // refreshed record.
    updateTimeControls();
    updateMusicControls();
    if (!m_multiTask)
        emit userProfileItemChangedEx(item, false);
}

// Single task: the presentation-time radio is selected only when that time is both available and
// chosen, and the spin box then shows the duration but is disabled. Several tasks: differing modes
// leave both radios empty, agreeing custom modes show the duration only when m_allCustomTime is
// set, and the presentation radio is disabled when m_noPPTTime is set.
void ZoProfilePropertyWidget::updateTimeControls()
{
    ProfileUserItem &item = m_profileData.userItem;
    // A duration the spin box cannot show would silently become another one.
    if (item.duration < 1 || item.duration > 100)
        item.duration = 2;
    if (!m_multiTask) {
        if (item.pptTimeAvailable && item.usePPTTime) {
            timePPTRadio->setEnabled(true);
            timePPTRadio->setChecked(true);
            m_spinDuration->setValue(item.duration);
            m_spinDuration->setEnabled(false);
        } else {
            timePPTRadio->setEnabled(item.pptTimeAvailable);
            timeCustomRadio->setChecked(true);
            m_spinDuration->setEnabled(true);
            m_spinDuration->setValue(item.duration);
        }
        return;
    }
    if (!m_sameTimeMode) {
        // The presentation radio is enabled so that the user can pick either mode for every task.
        timePPTRadio->setEnabled(true);
        clearRadio(timePPTRadio);
        clearRadio(timeCustomRadio);
        m_spinDuration->setEnabled(false);
        m_spinDuration->clear();
    } else if (m_allPPTTime) {
        timePPTRadio->setChecked(true);
        m_spinDuration->setEnabled(false);
    } else {
        timePPTRadio->setEnabled(!m_noPPTTime);
        timeCustomRadio->setChecked(true);
        m_spinDuration->setEnabled(true);
        if (m_allCustomTime)
            m_spinDuration->setValue(item.duration);
        else
            m_spinDuration->clear();
    }
}

void ZoProfilePropertyWidget::updateMusicControls()
{
    // When the tasks differ on whether music is on, only the music box changes and the other music
    // controls are left as they were.
    if (m_multiTask) {
        if (m_sameMusicOn)
            updateMultiMusicControls();
        else
            setCheck(m_musicCheckBox, Qt::PartiallyChecked);
        return;
    }
    const ProfileUserItem &item = m_profileData.userItem;
    m_musicCheckBox->setEnabled(true);
    // The music box is checked when mute is true and unchecked when it is false, in both the
    // single-task and multi-task paths.
    if (!item.mute) {
        setCheck(m_musicCheckBox, Qt::Unchecked);
        m_musicPPTRadio->setEnabled(false);
        showText(m_musicFileEdit, item.backGroundFileName);
        setMusicFileControlsEnabled(false);
        return;
    }
    // Loop and effect boxes are set only on the checked path.
    setCheck(m_loopCheck, item.LoopPlay ? Qt::Checked : Qt::Unchecked);
    setCheck(m_soundEffectCheck, item.soundEffect ? Qt::Checked : Qt::Unchecked);
    if (item.usePPTSound) {
        m_musicPPTRadio->setEnabled(true);
        m_musicPPTRadio->setChecked(true);
        showText(m_musicFileEdit, item.backGroundFileName);
        setMusicFileControlsEnabled(false);
    } else {
        m_musicFileRadio->setChecked(true);
        setMusicFileControlsEnabled(true);
        showText(m_musicFileEdit, item.backGroundFileName);
    }
    // The music box is checked last, after the radios and file controls have been set.
    setCheck(m_musicCheckBox, Qt::Checked);
}

void ZoProfilePropertyWidget::updateMultiMusicControls()
{
    // Reached only when every task agrees on whether music is on; file values are shown only when
    // all tasks use a music file.
    if (m_sameMusicSource) {
        if (m_allPPTSound) {
            m_musicPPTRadio->setChecked(true);
        } else {
            m_musicFileRadio->setChecked(true);
            updateMultiMusicValues();
        }
    } else {
        clearRadio(m_musicPPTRadio);
        clearRadio(m_musicFileRadio);
        setMusicFileControlsEnabled(false);
    }
    setCheck(m_musicCheckBox, m_allMusicOff ? Qt::Unchecked : Qt::Checked);
    // The state may not have changed, so the enabling rule is applied here too.
    MusicCheckBoxStateChange(m_musicCheckBox->checkState());
}

void ZoProfilePropertyWidget::updateMultiMusicValues()
{
    const ProfileUserItem &item = m_profileData.userItem;
    // The file name is left blank when the tasks name different files.
    showText(m_musicFileEdit, m_sameMusicFile ? item.backGroundFileName : QString());
    setCheck(m_loopCheck, !m_sameLoopPlay ? Qt::PartiallyChecked : item.LoopPlay ? Qt::Checked : Qt::Unchecked);
    setCheck(m_soundEffectCheck,
             !m_sameSoundEffect ? Qt::PartiallyChecked : item.soundEffect ? Qt::Checked : Qt::Unchecked);
}

// The companion file of a user profile: "key=value" lines, split at the
// first "=" so that a value may hold one itself.
void ZoProfilePropertyWidget::readIniFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file leaves the record untouched.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    ProfileUserItem &item = m_profileData.userItem;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        const int sign = line.indexOf(QLatin1Char('='));
        // Lines without "=" are skipped; a later line with the same key overwrites an earlier one.
        if (sign < 0)
            continue;
        const QString key = line.left(sign);
        const QString value = line.mid(sign + 1);
        if (key == QLatin1String("LoopPlay"))
            item.LoopPlay = value == QLatin1String("1");
        else if (key == QLatin1String("mute"))
            item.mute = value == QLatin1String("1");
        else if (key == QLatin1String("soundEffect"))
            item.soundEffect = value == QLatin1String("1");
        else if (key == QLatin1String("duration"))
            item.duration = value.toInt();
        else if (key == QLatin1String("fileName"))
            item.fileName = value;
        else if (key == QLatin1String("frameRate"))
            item.frameRate = value;
        else if (key == QLatin1String("videoQuality"))
            item.videoQuality = value;
        else if (key == QLatin1String("videoSize"))
            item.videoSize = value;
        // The music file is never taken from the companion file.
    }
}
