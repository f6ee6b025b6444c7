#pragma once

#include "zodialog.h"

#include <QPointer>
#include <QStringList>

class ImagePlayer;
class QScrollArea;
class ZoEffectModel;
class ZoWatermarkSettingWidget;

namespace Ui {
class wmSettingDialog;
}

// The non-modal dialog in which the watermarks of one task are edited: the
// settings panel beside the slide preview. It works on a copy of the task's
// model, owns that copy, and hands it out through apply() on OK or Apply.
class WatermarkSettingDlg : public ZoDialog
{
    Q_OBJECT
public:
    WatermarkSettingDlg(QWidget *parent, const QString &taskName);
    ~WatermarkSettingDlg() override;

    void setData(QStringList slideImages, ZoEffectModel *model);
    void replaceData(QStringList slideImages, ZoEffectModel *model);

    ZoEffectModel *model() const;
    ImagePlayer *player() const;
    ZoWatermarkSettingWidget *panel() const;

signals:
    void apply(ZoEffectModel *model);
    void waterDlgClose();
    void applyAll();

public slots:
    void on_apply();
    void on_ok();
    void on_cancel();
    void on_datadirty();
    void slotApply();
    void reject() override;
    void retranslate() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString title() const;
    void showModel(const QStringList &slideImages, ZoEffectModel *model);
    // Taller for settings that need more room, as far as the free area of
    // the screen goes, and within it; onlyToGrow: nothing when they fit.
    void fitToScreen(bool onlyToGrow = false);

    // Owned; a QPointer in case the model's QObject parent goes first.
    QPointer<ZoEffectModel> m_model;
    Ui::wmSettingDialog *m_form;
    ImagePlayer *m_player = nullptr;
    ZoWatermarkSettingWidget *m_panel = nullptr;
    QScrollArea *m_panelScroll = nullptr;
    int m_panelWidth = 0;
    int m_panelHeight = 0;   // the settings' smallest height at the last fit
    QString m_taskName;
};
