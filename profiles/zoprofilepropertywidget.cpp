#include "zoprofilepropertywidget.h"

#include "vorpaneunits.h"
#include "zo.h"
#include "zoforeignnamenotice.h"
#include "zofiledialogs.h"
#include "zolog.h"
#include "zoenumpropertymanager.h"
#include "zopref.h"
#include "zoprofilelineedit.h"
#include "zoprofilemanager.h"
#include "zoprofilepropertymanager.h"
#include "zostringpropertymanager.h"
#include "zoparts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A string property whose text equals this adds no list entry in setProfileUserData.
const QString kMultiText = QStringLiteral("[Multi-values]");
// On the reason label while the refusal is fresh: the reason, and the name
// the refused edit's task kept.
const char kFreshReason[] = "freshReason";
const char kKeptName[] = "keptName";

// Row caption tagged with the dynamic property "alignLeft" = "offset", which style sheets can
// match to place it.
QLabel *offsetLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setProperty("alignLeft", QStringLiteral("offset"));
    return label;
}

// Combo box tagged with "combox" = "align" for style sheets, in the same way as offsetLabel.
QComboBox *simpleList(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setProperty("combox", QStringLiteral("align"));
    return combo;
}

} // namespace

ZoProfilePropertyWidget::ZoProfilePropertyWidget(QWidget *parent, Qt::WindowFlags f)
    : QFrame(parent, f)
{
    setObjectName(QStringLiteral("ProfilePropertyWidget"));
    m_propertyManager = new ZoProfilePropertyManager(this);
    // buildUi must come first: retranslate and connectControls both dereference the controls it
    // creates.
    buildUi();
    // The texts are there before the first language is set.
    retranslate();
    setFocusPolicy(Qt::NoFocus);
    // Connected last, once every control exists.
    connectControls();
}

ZoProfilePropertyWidget::~ZoProfilePropertyWidget()
{
    // The file name field loses the focus while the widget goes.
    ZoParts::disconnectFrom(this);
}

void ZoProfilePropertyWidget::buildUi()
{
    // Toolbar on top. In the grid below it, row 0 holds the item group and row 1 the time and
    // music blocks; the stretch on the empty row 2 takes the spare height, so the blocks stay
    // packed at the top.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildToolBar());
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(9);
    grid->setAlignment(Qt::AlignCenter);
    grid->addWidget(buildItemGroup(), 0, 0);
    auto *blocks = new QVBoxLayout;
    blocks->setContentsMargins(6, 2, 8, 0);
    blocks->setSpacing(10);
    blocks->addWidget(buildTimeGroup());
    blocks->addWidget(buildMusicFrame());
    grid->addLayout(blocks, 1, 0);
    grid->setRowStretch(2, 10);
    layout->addLayout(grid);
}

QFrame *ZoProfilePropertyWidget::buildToolBar()
{
    // A second call returns the frame already built. The other build* methods make new widgets on
    // each call.
    if (m_toolBar)
        return m_toolBar;
    m_toolBar = new QFrame(this);
    m_toolBar->setObjectName(QStringLiteral("propToolBar"));
    m_toolBar->setFocusPolicy(Qt::NoFocus);
    m_toolBar->setContentsMargins(0, 0, 0, 0);
    m_toolBar->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(m_toolBar);
    layout->setContentsMargins(0, 3, 0, 0);
    m_titleLabel = new QLabel(m_toolBar);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFocusPolicy(Qt::NoFocus);
    // A 1-pixel widget filled with the palette's Mid colour draws a rule under the title.
    auto *line = new QWidget(m_toolBar);
    line->setObjectName(QStringLiteral("lineObj"));
    line->setFocusPolicy(Qt::NoFocus);
    line->setAutoFillBackground(true);
    line->setFixedHeight(1);
    line->setBackgroundRole(QPalette::Mid);
    layout->addWidget(m_titleLabel);
    layout->addWidget(line);
    return m_toolBar;
}

QWidget *ZoProfilePropertyWidget::buildItemGroup()
{
    auto *group = new QWidget(this);
    group->setObjectName(QStringLiteral("profileItemGroup"));
    group->setFocusPolicy(Qt::NoFocus);
    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(6, 0, 7, 4);
    grid->setVerticalSpacing(4);
    m_fileNameLabel = offsetLabel(group);
    m_editFileName = new ZoProfileLineEdit(group);
    m_editFileName->setObjectName(QStringLiteral("editFileName"));
    m_editFileName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_fileNameReason = new QLabel(group);
    m_fileNameReason->setObjectName(QStringLiteral("fileNameReason"));
    m_fileNameReason->setWordWrap(true);
    // Its own sheet: the skin's label colours would make it read like any caption.
    m_fileNameReason->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_fileNameReason->hide();
    m_sizeLabel = offsetLabel(group);
    sizeCombo = simpleList(group);
    sizeCombo->setObjectName(QStringLiteral("sizeCombo"));
    m_qualityLabel = offsetLabel(group);
    qualityCombo = simpleList(group);
    qualityCombo->setObjectName(QStringLiteral("qualityCombo"));
    m_frameRateLabel = offsetLabel(group);
    frameRateCombo = simpleList(group);
    frameRateCombo->setObjectName(QStringLiteral("frameRateCombo"));
    // Each widget gets its own row in column 0, so every caption sits above its control and the
    // reason label sits directly under the name field.
    const QList<QWidget *> rows{m_fileNameLabel, m_editFileName, m_fileNameReason, m_sizeLabel,     sizeCombo,
                                m_qualityLabel,  qualityCombo,   m_frameRateLabel, frameRateCombo};
    for (int row = 0; row < rows.size(); ++row)
        grid->addWidget(rows.at(row), row, 0);
    m_fileNameLabel->setBuddy(m_editFileName);
    m_sizeLabel->setBuddy(sizeCombo);
    m_qualityLabel->setBuddy(qualityCombo);
    m_frameRateLabel->setBuddy(frameRateCombo);
    return group;
}

QGroupBox *ZoProfilePropertyWidget::buildTimeGroup()
{
    m_timeGroup = new QGroupBox(this);
    m_timeGroup->setObjectName(QStringLiteral("timeGroup"));
    auto *grid = new QGridLayout(m_timeGroup);
    grid->setContentsMargins(5, 9, 5, 9);
    grid->setVerticalSpacing(12);
    timePPTRadio = new QRadioButton(m_timeGroup);
    timePPTRadio->setObjectName(QStringLiteral("timePPTRadio"));
    timeCustomRadio = new QRadioButton(m_timeGroup);
    timeCustomRadio->setObjectName(QStringLiteral("timeCustomRadio"));
    // This radio has no text, only an accessible name, so 17 pixels leave just the indicator
    // beside the spin box.
    timeCustomRadio->setFixedWidth(17);
    m_spinDuration = new QSpinBox(m_timeGroup);
    m_spinDuration->setObjectName(QStringLiteral("spinDuration"));
    // A custom time is therefore 1 to 100, with the unit shown by m_secondLabel.
    m_spinDuration->setRange(1, 100);
    m_spinDuration->setContentsMargins(1, 1, 1, 1);
    m_secondLabel = new QLabel(m_timeGroup);
    // The PPT radio spans all four columns of row 0. The custom radio, spin box and unit label
    // share row 1.
    grid->addWidget(timePPTRadio, 0, 0, 1, 4);
    grid->addWidget(timeCustomRadio, 1, 0);
    grid->addWidget(m_spinDuration, 1, 1, 1, 2);
    grid->addWidget(m_secondLabel, 1, 3);
    return m_timeGroup;
}

QFrame *ZoProfilePropertyWidget::buildMusicFrame()
{
    m_musicFrame = new QFrame(this);
    m_musicFrame->setObjectName(QStringLiteral("MusicGroupBoxFrame"));
    auto *grid = new QGridLayout(m_musicFrame);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setVerticalSpacing(11);
    // Flush with the lists above, which also leaves "Retain Sound Effect" room in the narrow column.
    const QMargins margins = grid->contentsMargins();
    grid->setContentsMargins(0, margins.top(), 0, margins.bottom());
    m_musicCheckBox = new QCheckBox(m_musicFrame);
    m_musicCheckBox->setObjectName(QStringLiteral("musicCheckBox"));
    m_musicPPTRadio = new QRadioButton(m_musicFrame);
    m_musicPPTRadio->setObjectName(QStringLiteral("radioButton"));
    m_musicFileRadio = new QRadioButton(m_musicFrame);
    m_musicFileRadio->setObjectName(QStringLiteral("radioButton_2"));
    // Fixed to the indicator's size because it has no text; the path field next to it stands in
    // its place.
    m_musicFileRadio->setMinimumSize(17, 18);
    m_musicFileRadio->setMaximumSize(17, 18);
    m_musicFileEdit = new QLineEdit(m_musicFrame);
    m_musicFileEdit->setObjectName(QStringLiteral("lineEdit"));
    // Read-only: the path changes only through the browse button (setMusicFile).
    m_musicFileEdit->setReadOnly(true);
    m_musicFileBrowseBtn = new QPushButton(m_musicFrame);
    m_musicFileBrowseBtn->setObjectName(QStringLiteral("musicFileBrowseBtn"));
    m_loopCheck = new QCheckBox(m_musicFrame);
    m_loopCheck->setObjectName(QStringLiteral("checkBox_2"));
    m_soundEffectCheck = new QCheckBox(m_musicFrame);
    m_soundEffectCheck->setObjectName(QStringLiteral("checkBox_3"));
    grid->addWidget(m_musicCheckBox, 0, 0, 1, 2);
    grid->addWidget(m_musicPPTRadio, 1, 0, 1, 2);
    grid->addWidget(m_musicFileRadio, 2, 0);
    grid->addWidget(m_musicFileEdit, 2, 1);
    grid->addWidget(m_musicFileBrowseBtn, 2, 2);
    // Loop and sound effect start in column 1, indented under the file radio, because they apply
    // to the chosen file.
    grid->addWidget(m_loopCheck, 3, 1, 1, 2);
    grid->addWidget(m_soundEffectCheck, 4, 1, 1, 2);
    return m_musicFrame;
}

void ZoProfilePropertyWidget::connectControls()
{
    // clicked fires only on user action. A programmatic setChecked, as in setNotAutoRunTimeStatus,
    // therefore does not run setCheckTime.
    connect(timePPTRadio, &QRadioButton::clicked, this, &ZoProfilePropertyWidget::setCheckTime);
    connect(timeCustomRadio, &QRadioButton::clicked, this, &ZoProfilePropertyWidget::setCheckTime);
    connect(m_musicPPTRadio, &QRadioButton::clicked, this, &ZoProfilePropertyWidget::setCheckMute);
    // toggled, unlike clicked, also fires for programmatic changes whenever the radio's signals
    // are not blocked, so the file controls follow the radio either way.
    connect(m_musicFileRadio, &QRadioButton::toggled, this, &ZoProfilePropertyWidget::MusicUserDefineChange);
    connect(m_musicFileRadio, &QRadioButton::clicked, this, &ZoProfilePropertyWidget::setCheckMute);
    connect(m_musicCheckBox, &QCheckBox::clicked, this, &ZoProfilePropertyWidget::setMuteItem);
    // The music box is not in blockControlSignals. stateChanged therefore also follows states set
    // while the controls are filled, keeping the source radios in step, while clicked
    // (setMuteItem) follows only the user.
    connect(m_musicCheckBox, &QCheckBox::stateChanged, this, &ZoProfilePropertyWidget::MusicCheckBoxStateChange);
    connect(m_loopCheck, &QCheckBox::clicked, this, &ZoProfilePropertyWidget::setLoopPlay);
    connect(m_soundEffectCheck, &QCheckBox::clicked, this, &ZoProfilePropertyWidget::setSoundEffect);
    connect(m_editFileName, &ZoProfileLineEdit::fileNameChange, this, &ZoProfilePropertyWidget::setProfileFile);
    // A refused name says why beside the field until the next edit or task.
    // Bound to the label alone: a refusal while this widget goes must not reach it.
    QLabel *reasonLabel = m_fileNameReason;
    ZoProfileLineEdit *field = m_editFileName;
    connect(field, &ZoProfileLineEdit::nameRefused, reasonLabel, [reasonLabel, field](const QString &reason) {
        reasonLabel->setText(reason);
        reasonLabel->show();
        // Refused as the field is left by a click on another task, the
        // reason must outlive the change of task that the same click brings.
        reasonLabel->setProperty(kFreshReason, reason);
        reasonLabel->setProperty(kKeptName, field->text());
        // Posted with zero delay, so the properties last only until control returns to the event
        // loop. A putProfileData run by the same click still reads them; a later one finds them
        // empty and hides the label. The label is the context, so the timer is dropped with it.
        QTimer::singleShot(0, reasonLabel, [reasonLabel] {
            reasonLabel->setProperty(kFreshReason, QVariant());
            reasonLabel->setProperty(kKeptName, QVariant());
        });
    });
    // textEdited comes only from typing, not from setText, so setFileName leaves a shown reason in
    // place.
    connect(m_editFileName, &QLineEdit::textEdited, m_fileNameReason, &QWidget::hide);
    connect(m_musicFileBrowseBtn, &QPushButton::clicked, this, &ZoProfilePropertyWidget::setMusicFile);
    // QOverload picks the int overload of the signal.
    connect(m_spinDuration, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ZoProfilePropertyWidget::slotSpinDuration);
    connect(sizeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ZoProfilePropertyWidget::setVideoSize);
    connect(qualityCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ZoProfilePropertyWidget::setVideoQuality);
    connect(frameRateCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ZoProfilePropertyWidget::setFrameRate);
}

// Run at construction and by setLanguage, so every visible and accessible text comes from the
// current translation.
void ZoProfilePropertyWidget::retranslate()
{
    m_fileNameLabel->setText(tr("File Name:"));
    m_sizeLabel->setText(tr("Video Size:"));
    m_qualityLabel->setText(tr("Video Quality:"));
    m_frameRateLabel->setText(tr("Frame Rate:"));
    m_secondLabel->setText(tr("Second"));
    m_titleLabel->setText(tr("Customize"));
    m_timeGroup->setTitle(tr("Time Between Slides"));
    m_musicCheckBox->setText(tr("Music"));
    timePPTRadio->setText(tr("PPT Built-in"));
    m_musicPPTRadio->setText(tr("PPT Built-in"));
    m_loopCheck->setText(tr("Loop"));
    m_soundEffectCheck->setText(tr("Retain Sound Effect"));
    m_musicFileBrowseBtn->setToolTip(tr("Browse Music File"));
    // Translated in the QObject context, not this class's.
    m_musicFilter = QObject::tr("Support Files (*.wav *mp3 *.wma)");
    // Controls without a text of their own.
    m_editFileName->setAccessibleName(tr("File Name"));
    sizeCombo->setAccessibleName(tr("Video Size"));
    qualityCombo->setAccessibleName(tr("Video Quality"));
    frameRateCombo->setAccessibleName(tr("Frame Rate"));
    timeCustomRadio->setAccessibleName(tr("Seconds between slides"));
    m_spinDuration->setAccessibleName(tr("Seconds between slides"));
    m_musicFileRadio->setAccessibleName(tr("Music file"));
    m_musicFileEdit->setAccessibleName(tr("Music file path"));
    m_musicFileBrowseBtn->setAccessibleName(tr("Browse Music File"));
}

void ZoProfilePropertyWidget::setProfileManager(ZoProfileManager *manager)
{
    // Without a manager, putProfileData builds an empty document. setProfileDocument refuses it,
    // so the previous tree and root stay.
    m_profileManager = manager;
    m_propertyManager->setProfileManager(manager);
}

// Starting state assumes every task agrees. mergeTaskData only clears the same* flags on a
// difference and sets the all* flags from agreeing pairs, so it must run after this.
void ZoProfilePropertyWidget::resetComparison()
{
    m_sameTimeMode = true;
    m_allCustomTime = false;
    m_allPPTTime = false;
    m_noPPTTime = false;
    m_sameMusicOn = true;
    m_allMusicOff = false;
    m_sameMusicSource = true;
    m_allPPTSound = true;
    m_sameMusicFile = true;
    m_sameLoopPlay = true;
    m_sameSoundEffect = true;
}

void ZoProfilePropertyWidget::putProfileData(QList<ZomTaskItemData *> tasks, bool readIni)
{
    // With readIni, m_multiTask keeps its value from the last call. A single task shown then,
    // right after several, leaves the name field disabled by the check below.
    if (readIni)
        m_readIniPending = true;
    else
        m_multiTask = false;
    resetComparison();
    // A reason left fresh by a refusal in the same event-loop pass is kept and extended; any other
    // reason is hidden.
    const QString freshReason = m_fileNameReason->property(kFreshReason).toString();
    if (freshReason.isEmpty()) {
        m_fileNameReason->hide();
    } else {
        // Beside the name of another task: whose name stayed.
        m_fileNameReason->setText(freshReason + QLatin1Char('\n')
                                  + tr("\"%1\" keeps its name.").arg(m_fileNameReason->property(kKeptName).toString()));
    }
    // The name becomes the file name of the task's video.
    const QString extension = tasks.size() == 1 && tasks.first() ? tasks.first()->extName() : QString();
    m_editFileName->setNameCheck(
        [extension](const QString &name) { return Vorpaneunits::OutputNameProblem(name, extension); });
    if (tasks.size() > 1) {
        // The tasks share one name field, so it is disabled while several are shown.
        m_multiTask = true;
        m_editFileName->setEnabled(false);
    } else {
        qualityCombo->setEnabled(true);
        if (!m_multiTask)
            m_editFileName->setEnabled(true);
    }
    // Stays null when there is no profile manager, which setProfileDocument refuses.
    QDomDocument document;
    if (m_profileManager) {
        document = m_profileManager->mergeProfiles(tasks);
        m_profileManager->applyTemplates(document);
    }
    // The order is needed: setProfileDocument makes the fresh tree, mergeTaskData makes the data,
    // and loadTree writes that data into the tree. showRecord then reads the tree back to fill the
    // controls.
    setProfileDocument(document);
    m_profileData = mergeTaskData(tasks);
    loadTree();
    if (!m_profileData.builtIn && m_readIniPending)
        readIniFile(QString(m_profileData.url).replace(QRegularExpression(QStringLiteral("xml$")), QStringLiteral("ini")));
    showRecord();
    // Snapshot of the shown user item; listEntryChosen later updates its list fields.
    m_lastUserItem = m_profileData.userItem;
    m_readIniPending = false;
}

// A single task's data is returned unchanged. For an empty list the loop never runs, and a default
// record with builtIn false comes back.
ZomProfileData ZoProfilePropertyWidget::mergeTaskData(const QList<ZomTaskItemData *> &tasks)
{
    ZomProfileData result;
    result.builtIn = false;
    if (tasks.size() == 1)
        return tasks.first()->profileData;
    for (int i = 0; i < tasks.size(); ++i) {
        const ZomProfileData &task = tasks.at(i)->profileData;
        // A key keeps its first value until a task holds a different one; it then becomes the
        // multi-value marker and stays so. Example: sizes 720, 1080, 720 give the marker. A key
        // present in only some tasks keeps that value.
        for (auto it = task.values.cbegin(); it != task.values.cend(); ++it) {
            auto found = result.values.find(it.key());
            if (found == result.values.end())
                result.values.insert(it.key(), it.value());
            else if (!ZoProfilePropertyManager::isMultiValue(found.value()) && found.value() != it.value())
                found.value() = ZoProfilePropertyManager::multiValue();
        }
        // The first task's user item is the base the others are compared with, so it skips the
        // comparisons.
        if (i == 0) {
            result.userItem = task.userItem;
            result.builtIn = task.builtIn;
            continue;
        }
        ProfileUserItem &merged = result.userItem;
        const ProfileUserItem &item = task.userItem;
        // merged.usePPTTime is never changed, so each task is compared with the first. After one
        // mismatch the checks stop, and the duration becomes -2.
        if (m_sameTimeMode) {
            if (merged.usePPTTime != item.usePPTTime) {
                m_sameTimeMode = false;
                m_allCustomTime = false;
                merged.duration = -2;
            } else if (item.usePPTTime) {
                m_allPPTTime = true;
            } else {
                m_allCustomTime = true;
                m_noPPTTime = !merged.pptTimeAvailable && !item.pptTimeAvailable;
            }
        }
        // m_allMusicOff is set when a pair agrees with mute false. The music source and values are
        // compared only while mute agrees.
        if (m_sameMusicOn) {
            if (merged.mute != item.mute)
                m_sameMusicOn = false;
            else if (!item.mute)
                m_allMusicOff = true;
            compareMusicSource(merged, item);
        }
        // Each of the three list fields becomes "noData" on a difference. A later real value
        // differs from "noData" too, so the field stays that way.
        for (QString ProfileUserItem::*field :
             {&ProfileUserItem::videoSize, &ProfileUserItem::videoQuality, &ProfileUserItem::frameRate}) {
            if (merged.*field != item.*field)
                merged.*field = QStringLiteral("noData");
        }
        // These overwrites come after the comparisons above, which therefore see the merged value
        // from earlier tasks. Example: mute false then true gives merged mute true and
        // m_sameMusicOn false.
        merged.pptTimeAvailable = true;
        if (merged.mute != item.mute)
            merged.mute = true;
        if (merged.LoopPlay != item.LoopPlay)
            merged.LoopPlay = true;
        if (merged.soundEffect != item.soundEffect)
            merged.soundEffect = false;
        // The result counts as built-in if any task is.
        if (task.builtIn)
            result.builtIn = true;
    }
    return result;
}

// m_allPPTSound takes the usePPTSound of the latest agreeing task. After a mismatch the source
// stops being compared, but the file, loop and sound-effect values still are.
void ZoProfilePropertyWidget::compareMusicSource(ProfileUserItem result, ProfileUserItem task)
{
    if (m_sameMusicSource) {
        if (result.usePPTSound != task.usePPTSound)
            m_sameMusicSource = false;
        else
            m_allPPTSound = task.usePPTSound;
    }
    compareMusicValues(result, task);
}

// The flags are only ever cleared here. setMuteItem and setMusicFile set some of them back after
// an edit that reaches every task.
void ZoProfilePropertyWidget::compareMusicValues(const ProfileUserItem &result, const ProfileUserItem &task)
{
    if (result.backGroundFileName != task.backGroundFileName)
        m_sameMusicFile = false;
    if (result.LoopPlay != task.LoopPlay)
        m_sameLoopPlay = false;
    if (result.soundEffect != task.soundEffect)
        m_sameSoundEffect = false;
}

// Only a document whose root tag is "format" is taken; otherwise the old tree and root stay and
// false is returned. On success the manager is cleared, a new root is expanded from the root
// element, and the new root is emitted.
bool ZoProfilePropertyWidget::setProfileDocument(const QDomDocument &document)
{
    if (document.isNull() || document.documentElement().tagName() != QLatin1String("format"))
        return false;
    m_propertyManager->clear();
    m_document = document;
    m_rootProperty = m_propertyManager->addProperty(QStringLiteral("Profile"));
    m_propertyManager->setValue(m_rootProperty, m_document.documentElement());
    emit propertyReplaced(m_rootProperty);
    return true;
}

// Loading is no edit: the manager neither spreads nor reports it.
void ZoProfilePropertyWidget::loadTree()
{
    // A dynamic property on the manager, set back to false right after so later edits through the
    // tree are handled again.
    m_propertyManager->setProperty("ignoreSubPropertyChanged", true);
    ZoProfilePropertyManager::setProfileData(m_rootProperty, m_profileData);
    m_propertyManager->setProperty("ignoreSubPropertyChanged", false);
}

void ZoProfilePropertyWidget::showRecord()
{
    // The options are rebuilt from the tree first. Filling and updating then run with control
    // signals blocked, so the slots neither write the loaded values back nor announce them.
    setProfileUserData();
    blockControlSignals(true);
    fillSimpleLists();
    updateSimpleValues();
    blockControlSignals(false);
}

void ZoProfilePropertyWidget::setProfileUserData()
{
    // Cleared first, so a missing root or "/simple" group leaves no options at all.
    m_simpleOptions.clear();
    if (!m_rootProperty) {
        ZO_LOG_POS("ZoProfilePropertyWidget::setProfileUserData");
        writeLog("%s", "");
        return;
    }
    ZoProperty *simple = m_rootProperty->findSubProperty(QStringLiteral("/simple"));
    if (!simple)
        return;
    for (ZoProperty *property : simple->subProperties()) {
        const QString id = property->propertyName();
        if (auto *manager = qobject_cast<ZoEnumPropertyManager *>(property->propertyManager())) {
            const QMap<int, QVariant> data = manager->enumData(property);
            const QStringList names = manager->enumNames(property);
            // Options map a property name to entries of key, shown text and value.
            QMap<int, SimpleOption> &options = m_simpleOptions[id];
            int counter = 0;
            // Walks the enum data in key order, with counter counting the entries. If there are
            // more data entries than names, it logs and stops, e.g. keys 0,1,2 with two names stop
            // at the third.
            for (auto it = data.cbegin(); it != data.cend(); ++it, ++counter) {
                if (counter == names.size()) {
                    ZO_LOG_POS("ZoProfilePropertyWidget::setProfileUserData");
                    writeLog("k<v");
                    break;
                }
                QString text = names.value(it.key());
                // For the id "b/", a name that IsBitrateValid rejects is shown with its value,
                // e.g. "High" with value 2000 becomes "High(2000)".
                if (id == QLatin1String("b/")) {
                    if (text.isEmpty()) {
                        ZO_LOG_POS("ZoProfilePropertyWidget::setProfileUserData");
                        writeLog("key is NULL");
                    } else if (!Vorpaneunits::IsBitrateValid(text)) {
                        text += QStringLiteral("(%1)").arg(it.value().toString());
                    }
                }
                options.insert(it.key(), {text, it.value()});
            }
        } else if (auto *strings = qobject_cast<ZoStringPropertyManager *>(property->propertyManager())) {
            const QString text = strings->value(property);
            // A string property gives one option at key 0 whose text and value are the same
            // string.
            if (text != kMultiText)
                m_simpleOptions[id].insert(0, {text, text});
        }
    }
}

void ZoProfilePropertyWidget::getProfileData(QList<ZomTaskItemData *> &tasks)
{
    if (!m_rootProperty)
        return;
    // The same tree is written into every task. The header notes that multi-value properties leave
    // each record's own entries alone.
    for (ZomTaskItemData *task : tasks)
        ZoProfilePropertyManager::collectProfileData(m_rootProperty, &task->profileData);
}

void ZoProfilePropertyWidget::setLanguage(const QString &language)
{
    // The same language returns at once, so the tree is not rebuilt for nothing.
    if (language == m_language)
        return;
    m_language = language;
    // A local task item holding m_profileData collects the tree's current values, so edits survive
    // the rebuild in the new language.
    ZomTaskItemData shown;
    shown.profileData = m_profileData;
    QList<ZomTaskItemData *> tasks{&shown};
    getProfileData(tasks);
    m_profileData = shown.profileData;
    QDomDocument document;
    if (m_profileManager) {
        document = m_profileManager->mergeProfiles(tasks);
        m_profileManager->applyTemplates(document);
    }
    setProfileDocument(document);
    loadTree();
    showRecord();
    retranslate();
}

void ZoProfilePropertyWidget::setTimeAndMusicEnabled(bool enabled)
{
    // Has no effect while several tasks are shown. The music frame is changed only when
    // userItem.mute is true.
    if (m_multiTask)
        return;
    if (m_profileData.userItem.mute)
        m_musicFrame->setEnabled(enabled);
    m_timeGroup->setEnabled(enabled);
}

void ZoProfilePropertyWidget::blockControlSignals(bool block)
{
    // The music check box is left out so its stateChanged keeps the source radios in step during
    // filling.
    const QList<QObject *> controls{timePPTRadio,     timeCustomRadio,    m_musicPPTRadio, m_musicFileRadio,
                                    m_loopCheck,      m_soundEffectCheck, m_spinDuration,  m_musicFileEdit,
                                    m_musicFileBrowseBtn, sizeCombo,      qualityCombo,    frameRateCombo};
    for (QObject *control : controls)
        control->blockSignals(block);
}

void ZoProfilePropertyWidget::announce(int fieldBit)
{
    // For one task the flags are 0. For several they are SeveralTasks OR'ed with the field bit,
    // e.g. SeveralTasks|LoopPlayBit from setLoopPlay; list and name edits send SeveralTasks alone.
    emit userProfileItemChanged(m_profileData.userItem, true, m_multiTask ? (SeveralTasks | fieldBit) : 0);
}

void ZoProfilePropertyWidget::setCheckTime(bool)
{
    ProfileUserItem &item = m_profileData.userItem;
    // Both time radios arrive here, so the checked radio is read rather than the argument.
    if (timePPTRadio->isChecked()) {
        m_spinDuration->setEnabled(false);
        item.usePPTTime = true;
    } else {
        m_spinDuration->setEnabled(true);
        // The current spin value is taken because slotSpinDuration ignored changes while PPT time
        // was chosen.
        item.duration = m_spinDuration->value();
        item.usePPTTime = false;
    }
    announce(TimeModeBit);
}

void ZoProfilePropertyWidget::slotSpinDuration(int value)
{
    if (!timeCustomRadio->isChecked())
        return;
    m_profileData.userItem.duration = value;
    announce(DurationBit);
}

void ZoProfilePropertyWidget::setMuteItem(bool checked)
{
    m_profileData.userItem.mute = checked;
    // The edit reaches every shown task, so they agree from now on.
    m_sameMusicOn = true;
    m_allMusicOff = !checked;
    if (checked) {
        // Leaves the partial state shown for mixed tasks, so the box has two states from now on.
        // Unchecking keeps the tristate as it was.
        m_musicCheckBox->setTristate(false);
        m_musicCheckBox->setCheckState(Qt::Checked);
        if (m_multiTask)
            updateMultiMusicControls();
    }
    announce(MuteBit);
}

void ZoProfilePropertyWidget::MusicCheckBoxStateChange(int state)
{
    // A partial state counts as off. The file controls need both this box checked and the file
    // radio chosen.
    const bool on = state == Qt::Checked;
    m_musicPPTRadio->setEnabled(on);
    m_musicFileRadio->setEnabled(on);
    setMusicFileControlsEnabled(on && m_musicFileRadio->isChecked());
}

void ZoProfilePropertyWidget::setCheckMute(bool)
{
    // Both music radios arrive here, so only m_musicPPTRadio is read.
    if (m_musicPPTRadio->isChecked()) {
        m_profileData.userItem.usePPTSound = true;
    } else {
        m_profileData.userItem.usePPTSound = false;
        if (m_multiTask)
            updateMultiMusicValues();
    }
    announce(MusicSourceBit);
}

void ZoProfilePropertyWidget::MusicUserDefineChange(bool checked)
{
    setMusicFileControlsEnabled(checked);
}

void ZoProfilePropertyWidget::setMusicFileControlsEnabled(bool enabled)
{
    m_musicFileEdit->setEnabled(enabled);
    m_loopCheck->setEnabled(enabled);
    m_soundEffectCheck->setEnabled(enabled);
    m_musicFileBrowseBtn->setEnabled(enabled);
}

void ZoProfilePropertyWidget::setMusicFile()
{
    const QString folder =
        Zo::chooserFolder(ZoPref::value(QStringLiteral("last_openfile_dir")).toString(), Zo::musicPath());
    const QString path = ZoFileDialogs::getOpenFileName(this, tr("My Documents\\My Music"), folder, m_musicFilter);
    // Returns on cancel (empty path), on a path IsFolderNameValid rejects, or when
    // refuseForeignName refuses it. The last folder is stored only for an accepted file.
    if (path.isEmpty() || !Vorpaneunits::IsFolderNameValid(path) || refuseForeignName(path, this))
        return;
    const QString native = QDir::toNativeSeparators(path);
    ZoPref::setValue(QStringLiteral("last_openfile_dir"), QFileInfo(path).absolutePath(), false);
    m_profileData.userItem.backGroundFileName = native;
    m_musicFileEdit->setText(native);
    // Shows the start of a long path.
    m_musicFileEdit->setCursorPosition(0);
    // Several tasks now share this file.
    m_sameMusicFile = true;
    announce(MusicFileBit);
}

void ZoProfilePropertyWidget::setLoopPlay(bool checked)
{
    if (checked) {
        // Same tristate handling as setMuteItem; unchecking just records false.
        m_loopCheck->setTristate(false);
        m_loopCheck->setCheckState(Qt::Checked);
    }
    m_profileData.userItem.LoopPlay = checked;
    announce(LoopPlayBit);
}

void ZoProfilePropertyWidget::setSoundEffect(bool checked)
{
    if (checked) {
        m_soundEffectCheck->setTristate(false);
        m_soundEffectCheck->setCheckState(Qt::Checked);
    }
    m_profileData.userItem.soundEffect = checked;
    announce(SoundEffectBit);
}

void ZoProfilePropertyWidget::setProfileFile()
{
    const QString text = m_editFileName->text();
    // Only the name field's own signal counts, and empty text is ignored, so the file name is
    // never cleared here.
    if (sender() != m_editFileName || text.isEmpty())
        return;
    m_profileData.userItem.fileName = text;
    announce(0);
    emit profileFileChanged(text);
}

void ZoProfilePropertyWidget::setFileName(const QString &key, const QVariant &value)
{
    // Only the key "name" is handled; setText does not emit textEdited, so a shown reason stays.
    if (key != QLatin1String("name"))
        return;
    m_profileData.userItem.fileName = value.toString();
    m_editFileName->setText(m_profileData.userItem.fileName);
}

void ZoProfilePropertyWidget::listEntryChosen(QComboBox *combo, int index, QString ProfileUserItem::*field)
{
    // The value is the entry's item data, not its text, e.g. an entry whose data is "720" sets the
    // field to "720". Index -1 (a cleared list) only records an empty value in m_lastUserItem.
    const QString value = index == -1 ? QString() : combo->itemData(index).toString();
    m_lastUserItem.*field = value;
    if (index == -1)
        return;
    m_profileData.userItem.*field = value;
    announce(0);
}

void ZoProfilePropertyWidget::setVideoSize(int index)
{
    listEntryChosen(sizeCombo, index, &ProfileUserItem::videoSize);
}

void ZoProfilePropertyWidget::setVideoQuality(int index)
{
    listEntryChosen(qualityCombo, index, &ProfileUserItem::videoQuality);
}

void ZoProfilePropertyWidget::setFrameRate(int index)
{
    listEntryChosen(frameRateCombo, index, &ProfileUserItem::frameRate);
}

void ZoProfilePropertyWidget::setNotAutoRunTimeStatus(bool available)
{
    ProfileUserItem &item = m_profileData.userItem;
    // When available, PPT time is chosen again in the data. The radios' checks and the spin box
    // are left as they are, and nothing is announced.
    if (available) {
        timePPTRadio->setEnabled(true);
        item.pptTimeAvailable = true;
        item.usePPTTime = true;
        return;
    }
    // A programmatic check emits no clicked, so setCheckTime does not run. This branch leaves
    // pptTimeAvailable and duration as they were.
    timeCustomRadio->setChecked(true);
    timePPTRadio->setEnabled(false);
    m_spinDuration->setEnabled(true);
    item.usePPTTime = false;
}
