/*
 * Declares a panel that merges the profile settings of the selected tasks into one ZomProfileData
 * record, shows it in its combos, radios and check boxes, and reports edits through signals that
 * carry a ProfileUserItem and a mask of ChangeBit values. The combos are filled from
 * m_simpleOptions before entries are chosen in them. The m_same… and m_all… flags record how
 * several tasks agree, and they decide which controls show an undecided state. m_lastUserItem
 * keeps remembered list values that can replace the record's own.
 */
#pragma once

#include "zomprofiledata.h"
#include "zomtaskitemdata.h"

#include <QDomDocument>
#include <QFrame>
#include <QList>
#include <QMap>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class ZoProfileLineEdit;
class ZoProfileManager;
class ZoProfilePropertyManager;
class ZoProperty;

// The settings panel beside the task list: output file name, video size,
// quality and frame rate, time between slides and background music of the
// selected tasks. Several tasks are shown merged; fields on which they
// differ are shown as undecided, and an edit names the one field it changed
// so that only that field reaches every task.
class ZoProfilePropertyWidget : public QFrame
{
    Q_OBJECT
public:
    // One entry of a simple list: the shown text and the value it stands for.
    struct SimpleOption
    {
        // Shown as the combo entry's text; for the "/filename" list it is instead copied into the
        // record's fileName.
        QString text;
        // Stored as the combo entry's user data, so it is what chooseEntry matches; for
        // "/filename" it is the text put into the edit.
        QVariant value;
    };

    // The change mask's field bits; bit 0 says several tasks are shown.
    enum ChangeBit {
        SeveralTasks = 1,
        // Each field has its own power of two, so one mask can name several fields by OR-ing them.
        TimeModeBit = 2,
        DurationBit = 4,
        MuteBit = 8,
        MusicSourceBit = 16,
        MusicFileBit = 32,
        LoopPlayBit = 64,
        SoundEffectBit = 128
    };

    explicit ZoProfilePropertyWidget(QWidget *parent = nullptr, Qt::WindowFlags f = {});
    ~ZoProfilePropertyWidget() override;

    void setProfileManager(ZoProfileManager *manager);
    void setLanguage(const QString &language);
    void setTimeAndMusicEnabled(bool enabled);

    // The merged record the panel shows.
    const ZomProfileData &profileData() const { return m_profileData; }
    ZoProperty *rootProperty() const { return m_rootProperty; }

    virtual void retranslate();

signals:
    void propertyReplaced(ZoProperty *root);
    void userProfileItemChanged(const ProfileUserItem &item, bool changed, int mask);
    // Sent with changed set to false after a single-task refresh of the list, time and music
    // controls.
    void userProfileItemChangedEx(const ProfileUserItem &item, bool changed);
    void profileFileChanged(const QString &fileName);

public slots:
    void getProfileData(QList<ZomTaskItemData *> &tasks);
    void putProfileData(QList<ZomTaskItemData *> tasks, bool readIni);
    void setCheckTime(bool checked);
    void setCheckMute(bool checked);
    void setMuteItem(bool checked);
    void setMusicFile();
    void setProfileFile();
    void setLoopPlay(bool checked);
    void setSoundEffect(bool checked);
    void setFileName(const QString &key, const QVariant &value);
    void setVideoSize(int index);
    void setVideoQuality(int index);
    void setFrameRate(int index);
    void setNotAutoRunTimeStatus(bool available);

protected slots:
    void slotSpinDuration(int value);
    void MusicUserDefineChange(bool checked);
    void MusicCheckBoxStateChange(int state);

private:
    void buildUi();
    QFrame *buildToolBar();
    QWidget *buildItemGroup();
    QGroupBox *buildTimeGroup();
    QFrame *buildMusicFrame();
    void connectControls();

    void resetComparison();
    ZomProfileData mergeTaskData(const QList<ZomTaskItemData *> &tasks);
    void compareMusicSource(ProfileUserItem result, ProfileUserItem task);
    void compareMusicValues(const ProfileUserItem &result, const ProfileUserItem &task);
    bool setProfileDocument(const QDomDocument &document);
    void loadTree();
    void setProfileUserData();
    void showRecord();

    void blockControlSignals(bool block);
    void fillSimpleLists();
    void fillList(QComboBox *combo, const QString &id, bool skipEmpty);
    void updateSimpleValues();
    void updateTimeControls();
    void updateMusicControls();
    void updateMultiMusicControls();
    void updateMultiMusicValues();
    void readIniFile(const QString &path);

    void listEntryChosen(QComboBox *combo, int index, QString ProfileUserItem::*field);
    void announce(int fieldBit);
    void setMusicFileControlsEnabled(bool enabled);

    // When set, controls follow the comparison flags rather than the record alone, and the file
    // name edit is not filled.
    bool m_multiTask = false;
    // While set, updateSimpleValues first resets or reloads the remembered size, quality and frame
    // rate.
    bool m_readIniPending = false;
    QString m_language;
    ZoProperty *m_rootProperty = nullptr;
    ZoProfileManager *m_profileManager = nullptr;
    ZomProfileData m_profileData;
    QDomDocument m_document;
    ZoProfilePropertyManager *m_propertyManager;
    // Holds the remembered size, quality and frame rate that can overwrite the record's values
    // when the panel is not shown or a value is missing.
    ProfileUserItem m_lastUserItem;
    // Keyed by list id ("/filename", "s", "b/", "r"); the inner map's int keys give the order of
    // entries.
    QMap<QString, QMap<int, SimpleOption>> m_simpleOptions;

    // The flags below are read only in multi-task mode; their defaults describe tasks that all
    // agree.
    bool m_sameTimeMode = true;
    bool m_allCustomTime = false;
    bool m_allPPTTime = false;
    bool m_noPPTTime = false;
    bool m_sameMusicOn = true;
    bool m_allMusicOff = false;
    bool m_sameMusicSource = true;
    // Starts true, so tasks that agree on a source are taken to use the presentation's sound
    // unless told otherwise.
    bool m_allPPTSound = true;
    bool m_sameMusicFile = true;
    bool m_sameLoopPlay = true;
    bool m_sameSoundEffect = true;

    QString m_musicFilter;

    QFrame *m_toolBar = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_fileNameLabel = nullptr;
    ZoProfileLineEdit *m_editFileName = nullptr;
    QLabel *m_fileNameReason = nullptr;
    QLabel *m_sizeLabel = nullptr;
    QComboBox *sizeCombo = nullptr;
    QLabel *m_qualityLabel = nullptr;
    QComboBox *qualityCombo = nullptr;
    QLabel *m_frameRateLabel = nullptr;
    QComboBox *frameRateCombo = nullptr;
    QGroupBox *m_timeGroup = nullptr;
    QRadioButton *timePPTRadio = nullptr;
    QRadioButton *timeCustomRadio = nullptr;
    QSpinBox *m_spinDuration = nullptr;
    QLabel *m_secondLabel = nullptr;
    QFrame *m_musicFrame = nullptr;
    QCheckBox *m_musicCheckBox = nullptr;
    QRadioButton *m_musicPPTRadio = nullptr;
    QRadioButton *m_musicFileRadio = nullptr;
    QLineEdit *m_musicFileEdit = nullptr;
    QPushButton *m_musicFileBrowseBtn = nullptr;
    QCheckBox *m_loopCheck = nullptr;
    QCheckBox *m_soundEffectCheck = nullptr;
};
