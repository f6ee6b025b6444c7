/*
 * Declares the preview-side editing assistant for watermarks. It overrides the
 * ZomEffectEditAssistant hooks for hit testing, painting, mouse, key and other events, and reacts
 * to model changes through private slots. Its state is a current index with a pointer to that
 * watermark's data, one cached rectangle list, a highlight colour and a line editor for in-place
 * text editing.
 */
#pragma once

#include "zomeffecteditassistant.h"

#include <QFont>
#include <QVector>

class QLineEdit;
class ZoEffectItemData;

// Selects, moves, resizes, deletes and edits in place the watermarks drawn on
// the preview; every change goes into the model as frame coordinates.
class ZomWatermarkAssistant : public ZomEffectEditAssistant
{
    Q_OBJECT
public:
    ZomWatermarkAssistant(QWidget *view, QObject *parent);

    int currentItem() const;
    QLineEdit *editor() const;
    QColor activeItemColor() const;

    // Overrides of the ZomEffectEditAssistant hooks; the base class decides when each one is
    // called.
    void onHitposChanged(const QString &hitPos) override;
    void onPosChanged(const QString &hitPos, int xOffset, int yOffset, QEvent *event) override;
    void onEffectDataChanged(const QString &type, const QString &key, const QVariant &val, int pos) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void otherEvent(QEvent *event) override;
    bool isEnabled() const override;
    void paint(QPainter *painter, const QSize &imageSize, const QRect &pictureRect) override;
    QString hitTest(const QPoint &pos) const override;

private slots:
    void slotWatermarkItemChanged(QString type, int pos);
    void slotModelChanged(ZoEffectModel *oldModel, ZoEffectModel *newModel);
    void textWatermarkContentChanged(QString text);
    void textEditFinished();
    void slotLayoutEditor();

private:
    void setCurrentItem(int index);
    void moveWatermark(int index, int xOffset, int yOffset);
    void resizeWidth(int index, int xOffset);
    void resizeHeight(int index, int yOffset);
    bool isTextWatermark(int index) const;
    bool isItemChecked(int index) const;
    QFont watermarkFont(int index) const;
    void styleEditor(int index);
    void rebuildItemRects();
    QRect itemRect(int index) const;
    void layoutEditor(int index);
    int itemAt(const QPoint &viewPos, bool grow) const;
    void startTextEdit(int index);
    void endTextEdit();
    void closeEditor();
    void followCurrentItem();
    int frameDx(int xOffset) const;
    int frameDy(int yOffset) const;
    int value(const char *key, int index) const;
    void repaintView();

    // -1 until a watermark is made current.
    int m_current = -1;
    // The current watermark itself: rows may come and go under it.
    const ZoEffectItemData *m_currentData = nullptr;
    QVector<QRect> m_itemRects;
    bool m_framed = true;
    QColor m_activeItemColor;
    QLineEdit *m_editor;
};
