#pragma once

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class QWidget;
class ZoEffectModel;

// Edits an effect directly on a preview view. The view's owner forwards the
// view's events and calls paint() after the view has drawn; mouse movement
// becomes hit-position changes and drag steps. Frame coordinates are pixels
// of the slide picture at its natural size.
class ZomEffectEditAssistant : public QObject
{
    Q_OBJECT
public:
    ZomEffectEditAssistant(QWidget *view, QObject *parent);

    void setModel(ZoEffectModel *model);
    void clearModel();
    ZoEffectModel *model() const;
    void setDrawArea(const QRect &pictureRect, const QSize &imageSize);
    QRect pictureRect() const;
    QSize imageSize() const;
    QWidget *view() const;
    QString hitPosition() const;
    QColor helplineColor() const;

    static QPoint mapToFrame(const QSize &imageSize, const QRect &pictureRect, const QPoint &viewPos);
    static QPoint mapFromFrame(const QSize &imageSize, const QRect &pictureRect, const QPoint &framePos);
    static int scaleDx(const QSize &imageSize, const QRect &pictureRect, int dx);
    static int scaleDy(const QSize &imageSize, const QRect &pictureRect, int dy);
    static int distanceSquared(const QPoint &a, const QPoint &b);
    static QColor colorFromSkinValue(const QString &text);
    // The skin property parsed as a colour; invalid without a skin or value.
    static QColor skinColor(const char *property);

    virtual void onHitposChanged(const QString &hitPos);
    virtual void onPosChanged(const QString &hitPos, int xOffset, int yOffset, QEvent *event);
    virtual void onEffectDataChanged(const QString &type, const QString &key, const QVariant &val, int pos);
    virtual void mousePressEvent(QMouseEvent *event);
    virtual void mouseReleaseEvent(QMouseEvent *event);
    virtual void mouseMoveEvent(QMouseEvent *event);
    virtual void keyPressEvent(QKeyEvent *event);
    virtual void otherEvent(QEvent *event);
    virtual bool isEnabled() const = 0;
    virtual void onModelSet();
    virtual void paint(QPainter *painter, const QSize &imageSize, const QRect &pictureRect) = 0;
    virtual QString hitTest(const QPoint &pos) const = 0;

signals:
    void posChanged(QString hitPos, int xOffset, int yOffset, QEvent *event);
    void hitposChanged(QString hitPos);
    void modelChanged(ZoEffectModel *oldModel, ZoEffectModel *newModel);

protected slots:
    void slotHitposChanged(QString hitPos);
    void slotPosChanged(QString hitPos, int xOffset, int yOffset, QEvent *event);
    void slotEffectDataChanged(QString type, QString key, QVariant val, int pos);

protected:
    static const QString HitNone;

private:
    QRect m_pictureRect;
    QSize m_imageSize;
    QWidget *m_view;
    QString m_hitPos;
    QPoint m_lastPos;
    QColor m_helplineColor;
    ZoEffectModel *m_model = nullptr;
};
