#pragma once

#include "zodialog.h"

#include "ui_preference.h"

#include <QStringList>

class ZoMainWindow;

// The address of the help page about GPU acceleration, in the interface
// language when the page exists in it.
QString gpuInfoUrl();
// Appends the machine's recording devices to names, each once; 0 when the
// look ran, 1 when the sound library could not be started.
int querySoundDevices(QStringList &names);

// The one-page preferences: folders, recording device, warnings, update
// check and GPU use. Nothing is stored before OK or Apply.
class PreferencesDialog : public ZoDialog, public Ui::preference
{
    Q_OBJECT
public:
    explicit PreferencesDialog(QWidget *parent);

    void setOutputFolderEnabled(bool enabled);
    bool saveSetting();
    void loadSetting();

signals:
    void dataChanged();
    void useGpuAccelerator(bool bGpuUse);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void retranslate() override;

private slots:
    void on_restoreDefaults();
    void on_apply();
    void on_ok();
    void on_cancel();
    void on_openDestination();
    void on_chooseDestination();
    void on_chooseTempFolder();
    void slot_datachanged();
    void slot_indexChange();
    void slotVisitCudaUrl(QString url);

private:
    void loadSoundDevices();
    void saveRecordDevice();
    void setupGpuGroup();
    void hideUnusedOptions();
    void fillGpuLinks();
    void updateGpuState();
    void fillUpdatePolicy(int selected);
    bool checkFolderBox(ZoHistoryComboBox *box, const QString &key, const QString &fallback);
    void chooseFolder(ZoHistoryComboBox *box);

    ZoMainWindow *m_mainWindow;
};
