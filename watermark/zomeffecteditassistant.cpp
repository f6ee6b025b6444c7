/*
 * Provides the base of on-view effect editors: the owner forwards the view's mouse and key events,
 * and subclasses supply hitTest, paint and isEnabled. A left press records the hit position and
 * the point. Button-less moves update the hit position through hitposChanged, while left-button
 * moves emit posChanged with the view-pixel step since the last event. Both signals loop back
 * through this object's slots into the virtual onHitposChanged and onPosChanged hooks. setModel
 * rewires effectDataChanged to onEffectDataChanged. Static helpers convert between view points
 * inside pictureRect and frame pixels of imageSize, both stored by setDrawArea.
 */
#include "zomeffecteditassistant.h"

#include "zoapplication.h"
#include "zoeffectmodel.h"
#include "zoskin.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

// HitNone is the hit position when nothing is under the cursor; every drag needs a different
// value.
const QString ZomEffectEditAssistant::HitNone = QStringLiteral("hit_none");

ZomEffectEditAssistant::ZomEffectEditAssistant(QWidget *view, QObject *parent)
    : QObject(parent)
    , m_imageSize(-1, -1)
    , m_view(view)
    , m_hitPos(HitNone)
    , m_helplineColor(255, 0, 0, 255)
{
    // Mouse tracking delivers button-less moves, which the hover hit test in mouseMoveEvent needs.
    if (m_view)
        m_view->setAttribute(Qt::WA_MouseTracking, true);
    // The red default is replaced only by a skin value that parses into a valid colour.
    const QColor skin = skinColor("helpline_color");
    if (skin.isValid())
        m_helplineColor = skin;
    // Routing the signals through this object's own slots lets subclasses react by overriding the
    // virtual hooks while others can still connect.
    connect(this, &ZomEffectEditAssistant::hitposChanged, this, &ZomEffectEditAssistant::slotHitposChanged);
    connect(this, &ZomEffectEditAssistant::posChanged, this, &ZomEffectEditAssistant::slotPosChanged);
}

QColor ZomEffectEditAssistant::skinColor(const char *property)
{
    ZoApplication *app = ZoApplication::instance();
    ZoSkin *skin = app ? app->currentSkin() : nullptr;
    if (!skin)
        return QColor();
    return colorFromSkinValue(skin->property(QString::fromLatin1(property)));
}

void ZomEffectEditAssistant::setModel(ZoEffectModel *model)
{
    // The old model is disconnected before the swap so it stops reaching onEffectDataChanged.
    // onModelSet runs before modelChanged, so a subclass has seen the new model before listeners
    // do.
    ZoEffectModel *old = m_model;
    if (old)
        disconnect(old, &ZoEffectModel::effectDataChanged, this, &ZomEffectEditAssistant::slotEffectDataChanged);
    m_model = model;
    if (m_model)
        connect(m_model, &ZoEffectModel::effectDataChanged, this, &ZomEffectEditAssistant::slotEffectDataChanged);
    onModelSet();
    emit modelChanged(old, m_model);
}

void ZomEffectEditAssistant::clearModel()
{
    // The model is dropped without disconnecting from it and without emitting modelChanged.
    m_model = nullptr;
}

ZoEffectModel *ZomEffectEditAssistant::model() const
{
    return m_model;
}

void ZomEffectEditAssistant::setDrawArea(const QRect &pictureRect, const QSize &imageSize)
{
    m_pictureRect = pictureRect;
    m_imageSize = imageSize;
}

QRect ZomEffectEditAssistant::pictureRect() const
{
    return m_pictureRect;
}

QSize ZomEffectEditAssistant::imageSize() const
{
    return m_imageSize;
}

QWidget *ZomEffectEditAssistant::view() const
{
    return m_view;
}

QString ZomEffectEditAssistant::hitPosition() const
{
    return m_hitPos;
}

QColor ZomEffectEditAssistant::helplineColor() const
{
    return m_helplineColor;
}

QPoint ZomEffectEditAssistant::mapToFrame(const QSize &imageSize, const QRect &pictureRect, const QPoint &viewPos)
{
    // This scales the offset inside the picture by image size over rect size and rounds half up.
    // With image width 1920, rect left 100 and width 960, view x 580 gives 480 * 2 + 0.5, so frame
    // x 960. Any zero size yields (0, 0).
    const int rw = pictureRect.width();
    const int rh = pictureRect.height();
    if (imageSize.width() == 0 || imageSize.height() == 0 || rw == 0 || rh == 0)
        return QPoint(0, 0);
    return QPoint(int(double(viewPos.x() - pictureRect.left()) * imageSize.width() / rw + 0.5),
                  int(double(viewPos.y() - pictureRect.top()) * imageSize.height() / rh + 0.5));
}

QPoint ZomEffectEditAssistant::mapFromFrame(const QSize &imageSize, const QRect &pictureRect, const QPoint &framePos)
{
    // This is the inverse of mapToFrame: frame x 960 gives 960 * 960 / 1920 + 0.5, so 480, plus
    // left 100 makes view x 580.
    const int rw = pictureRect.width();
    const int rh = pictureRect.height();
    if (imageSize.width() == 0 || imageSize.height() == 0 || rw == 0 || rh == 0)
        return QPoint(0, 0);
    return QPoint(int(double(framePos.x()) * rw / imageSize.width() + 0.5) + pictureRect.left(),
                  int(double(rh) * framePos.y() / imageSize.height() + 0.5) + pictureRect.top());
}

int ZomEffectEditAssistant::scaleDx(const QSize &imageSize, const QRect &pictureRect, int dx)
{
    // Steps are scaled but truncated, not rounded. With image width 1920 and rect width 960, dx 1
    // gives 2; with image width 480, dx 1 gives 0.
    const int rw = pictureRect.width();
    return rw == 0 ? 0 : int(double(imageSize.width()) * dx / rw);
}

int ZomEffectEditAssistant::scaleDy(const QSize &imageSize, const QRect &pictureRect, int dy)
{
    const int rh = pictureRect.height();
    return rh == 0 ? 0 : int(double(imageSize.height()) * dy / rh);
}

int ZomEffectEditAssistant::distanceSquared(const QPoint &a, const QPoint &b)
{
    const int dx = a.x() - b.x();
    const int dy = a.y() - b.y();
    // The squared distance is compared against a squared tolerance, so no square root is taken.
    return dx * dx + dy * dy;
}

QColor ZomEffectEditAssistant::colorFromSkinValue(const QString &text)
{
    // The text must hold exactly three comma-separated decimal numbers, each from 0 to 255, such
    // as "255,128,0". Empty parts are skipped, so "255,,128,0" still parses. A non-numeric part
    // reads as 0, and a fourth part or an out-of-range value gives an invalid colour.
    if (text.isEmpty())
        return QColor();
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts, Qt::CaseSensitive);
    if (parts.size() != 3)
        return QColor();
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        rgb[i] = parts.at(i).toInt(nullptr, 10);
        if (rgb[i] < 0 || rgb[i] > 255)
            return QColor();
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

// By default the cursor returns to an arrow whatever was hit; subclasses map hit positions to
// shapes.
void ZomEffectEditAssistant::onHitposChanged(const QString &)
{
    if (m_view)
        m_view->setCursor(Qt::ArrowCursor);
}

void ZomEffectEditAssistant::onPosChanged(const QString &, int, int, QEvent *)
{
}

void ZomEffectEditAssistant::onEffectDataChanged(const QString &, const QString &, const QVariant &, int)
{
}

void ZomEffectEditAssistant::mousePressEvent(QMouseEvent *event)
{
    // Focusing the view on press lets the following key events, such as Delete, reach it.
    if (m_view && !m_view->hasFocus())
        m_view->setFocus(Qt::OtherFocusReason);
    // Only a left press sets the hit position and drag origin; other buttons keep the previous
    // ones.
    if (event->buttons() & Qt::LeftButton) {
        m_hitPos = hitTest(event->pos());
        m_lastPos = event->pos();
    }
}

void ZomEffectEditAssistant::mouseReleaseEvent(QMouseEvent *event)
{
    // Release repeats the hit test so the cursor matches the point where the drag ended.
    const QString hit = hitTest(event->pos());
    if (hit != m_hitPos) {
        m_hitPos = hit;
        emit hitposChanged(hit);
    }
}

void ZomEffectEditAssistant::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->pos();
    const bool dragging = event->buttons() & Qt::LeftButton;
    // While dragging, the hit position is left alone, even outside the picture, so the drag keeps
    // its handle. Without a button, leaving the picture resets it to HitNone once.
    if (m_pictureRect.contains(p)) {
        if (!dragging) {
            const QString hit = hitTest(p);
            if (hit != m_hitPos) {
                m_hitPos = hit;
                emit hitposChanged(hit);
            }
        }
    } else if (m_hitPos != HitNone && !dragging) {
        m_hitPos = HitNone;
        emit hitposChanged(HitNone);
    }
    // Each step is measured from the last event and then m_lastPos advances, so the steps add up.
    // A press at (100,100) then moves to (103,101) and (105,101) emit (3,1) and then (2,0).
    if (dragging && m_hitPos != HitNone) {
        const int dx = p.x() - m_lastPos.x();
        const int dy = p.y() - m_lastPos.y();
        m_lastPos = p;
        emit posChanged(m_hitPos, dx, dy, event);
    }
}

void ZomEffectEditAssistant::keyPressEvent(QKeyEvent *event)
{
    // Navigation keys only restore the arrow cursor here; subclasses decide what else a key does.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (m_view)
            m_view->setCursor(Qt::ArrowCursor);
        break;
    default:
        break;
    }
}

// otherEvent and onModelSet are empty hooks for subclasses.
void ZomEffectEditAssistant::otherEvent(QEvent *)
{
}

void ZomEffectEditAssistant::onModelSet()
{
}

// The slots only forward to the virtual hooks, so overriding a hook is enough to react.
void ZomEffectEditAssistant::slotHitposChanged(QString hitPos)
{
    onHitposChanged(hitPos);
}

void ZomEffectEditAssistant::slotPosChanged(QString hitPos, int xOffset, int yOffset, QEvent *event)
{
    onPosChanged(hitPos, xOffset, yOffset, event);
}

void ZomEffectEditAssistant::slotEffectDataChanged(QString type, QString key, QVariant val, int pos)
{
    onEffectDataChanged(type, key, val, pos);
}
