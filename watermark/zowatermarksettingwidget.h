/*
 * Declares the watermark panel, built on ZoEffectSettingBase, whose overridden slotDataChanged,
 * slotdataReady and on_restoreBtn_clicked keep the row list in m_list and the controls in step
 * with an effect model. createList and reloadList build the rows, rowWidget gives a row's
 * ZoListItemWidget, and loadControls fills the controls for one row. The pressed and released
 * slots of the move buttons pair with startMoveTimer and stopMoveTimer around m_moveTimer, whose
 * ticks reach on_time and moveStep.
 */
#pragma once

#include "zoeffectsettingbase.h"

#include <QColor>
#include <QFont>
#include <QPointer>

// Only pointers and references to these types appear below, so forward declarations are enough and
// their headers stay out of every file that includes this one.
class QAction;
class QListWidgetItem;
class QTimer;
class ZoEffectListWidget;
class ZoListItemWidget;

namespace Ui {
class EffectWatermarkSetting;
}

// The left side of the watermark dialog: the list of a task's watermarks and
// the controls of the selected one. Every control writes into the model at
// once, and every model change is written back into the controls.
class ZoWatermarkSettingWidget : public ZoEffectSettingBase
{
    Q_OBJECT
public:
    ZoWatermarkSettingWidget(const char *type, QWidget *parent, const char *name);
    ~ZoWatermarkSettingWidget() override;

    void retranslate();
    void selectFirstRow();

    ZoEffectListWidget *listWidget() const;
    bool isItemDefault(int row) const;
    // The size a picture of w x h gets on the frame: no wider than the frame.
    QSize fitImageSize(int w, int h) const;
    QVariantMap textWatermarkParams() const;
    QVariantMap pictureWatermarkParams(const QString &path, int oriw, int orih) const;
    static QString defaultFontName();

signals:
    void applyAll();

public slots:
    void slotSetEnable(bool bEnable) override;

protected slots:
    void slotDataChanged(const QString &datatype, const QString &key, const QVariant &val, int pos) override;
    void slotdataReady() override;
    void on_restoreBtn_clicked() override;

private slots:
    void on_transChanged(int value);
    void on_hPositionChanged(int value);
    void on_vPositionChanged(int value);
    void on_addTextWmBtn_clicked();
    void on_addImageWmBtn_clicked();
    void on_delWmBtn_clicked();
    void on_imageWm_widthChanged(int value);
    void on_imageWm_heightChanged(int value);
    void on_textwatermarkChanging(const QString &text);
    void on_edititem(QListWidgetItem *item);
    void on_selectedItemChanged();
    void on_moveUpBtn_pressed();
    void on_moveDownBtn_pressed();
    void on_moveUpBtn_released();
    void on_moveDownBtn_released();
    void on_time();
    void on_itemChecked(const QString &type, bool checked);
    void on_edit(int key);
    void on_keepImageRatio(int state);
    void on_fontChanged(const QFont &font);
    void on_colorChanged(const QColor &color);
    void on_fontsizeChanged(int value);
    void on_fontsyleChanged(int index);
    void on_watermarkItemChanged(const QString &type, int pos);
    void on_userAddColor(const QColor &color);
    void on_applyTo();
    void on_restoreDefaults();
    void on_editLostFocus(QListWidgetItem *current, QListWidgetItem *previous);

private:
    // Controls
    void initControls();
    void retranslateToolTips();
    void updatePositionRanges();
    void updateForCurrentRow();
    void loadControls(int row);
    void loadPictureControls(int row);
    void showSettingsPanel(bool text);
    void setControlsEnabled(bool on);
    void setImageSizeMinimum(bool picture, int row);
    void setUnlockedSizeRanges(int row);
    void updateRestoreAction(int row);
    void writeInt(const char *key, int value);
    int intValue(const char *key, int row) const;
    int defaultFontSize() const;

    // List
    void createList();
    void reloadList();
    void addListRow(bool checked, bool isText, const QString &text, const QString &imagePath, int oriw,
                    int orih, int pos);
    void addRowForChild(int pos);
    void clearSelectedMarks();
    int currentRow() const;
    ZoListItemWidget *rowWidget(int row) const;
    void selectRow(int row);
    void startMoveTimer(bool down);
    void stopMoveTimer();
    void moveStep(bool down);
    void moveCurrentItem(int from, int to);
    void followStructureChange(const QString &key, const QVariant &val, int pos);
    QString textRowToolTip(const QString &text) const;
    // The tool tip and the name a screen reader reads of a text row.
    void showTextOfRow(QListWidgetItem *item, const QString &text);
    QString pictureRowToolTip(const QString &path, int w, int h) const;

    // The list, the move timer and both actions start null and are only valid once created, so
    // code that can run earlier has to check them.
    ZoEffectListWidget *m_list = nullptr;
    QTimer *m_moveTimer = nullptr;
    bool m_repeated = false;
    QAction *m_restoreAction = nullptr;
    QAction *m_applyAllAction = nullptr;
    // Unlike the pointers around it, this field has no initializer and holds an indeterminate
    // value until the constructor assigns it, so nothing may read it before then.
    Ui::EffectWatermarkSetting *m_form;
    // QPointer turns null by itself when the model object is destroyed, so checking it before use
    // avoids acting on a model that is already gone.
    QPointer<ZoEffectModel> m_connectedModel;
};
