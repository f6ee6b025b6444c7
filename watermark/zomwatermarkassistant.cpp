/*
 * Edits the watermarks of the model's "Watermark" list directly on the preview. Frame rectangles
 * for all watermarks are cached and rebuilt on geometry changes. The current watermark is kept as
 * an index plus its item pointer, so the index can be found again after adds, deletes and moves.
 * Drags move or resize through the model's setValue. Delete removes the current watermark. A
 * double click on a text watermark opens a line edit over it whose text is written to
 * wm_textcontent. Model changes come back through onEffectDataChanged to re-place the editor and
 * repaint. paint stores the draw area and draws help lines through the current corner plus a
 * dashed frame.
 */
#include "zomwatermarkassistant.h"

#include "zoeffectmodel.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

// This effect type is passed to every model call here.
const QString kWatermark = QStringLiteral("Watermark");
// These hit-position names are produced by hitTest and matched in onHitposChanged and
// onPosChanged.
const QString kInside = QStringLiteral("wminside");
const QString kHHandle = QStringLiteral("wmhhandle");
const QString kVHandle = QStringLiteral("wmvhandle");
const QString kCorner = QStringLiteral("wmrb");
const QString kRightEdge = QStringLiteral("wmrm");
const QString kBottomEdge = QStringLiteral("wmbmid");
// The tolerance is in view pixels; the corner test compares squared distances against 25.
const int kHandleTolerance = 5;
// The minimum side is in frame pixels.
const int kMinimumSide = 8;
// Both editor widths are in view pixels.
const int kEditorMinimumWidth = 150;
const int kEditorExtraWidth = 12;

} // namespace

// The editor is a child of the view, so its move and resize take view coordinates; it stays hidden
// until startTextEdit.
ZomWatermarkAssistant::ZomWatermarkAssistant(QWidget *view, QObject *parent)
    : ZomEffectEditAssistant(view, parent)
    , m_activeItemColor(Qt::darkGreen)
    , m_editor(new QLineEdit(view))
{
    // Connecting modelChanged lets a model switch move the currentSubItemChanged connection.
    connect(this, &ZomEffectEditAssistant::modelChanged, this, &ZomWatermarkAssistant::slotModelChanged);
    m_editor->setObjectName(QStringLiteral("textWatermarkEditor"));
    m_editor->setAccessibleName(tr("Watermark text"));
    m_editor->hide();
    const QColor skin = skinColor("activeitem_color");
    if (skin.isValid())
        m_activeItemColor = skin;
}

int ZomWatermarkAssistant::currentItem() const
{
    return m_current;
}

QLineEdit *ZomWatermarkAssistant::editor() const
{
    return m_editor;
}

QColor ZomWatermarkAssistant::activeItemColor() const
{
    return m_activeItemColor;
}

int ZomWatermarkAssistant::value(const char *key, int index) const
{
    // Without a model every value reads 0. Index -1 is how the calls here read the effect-level
    // entry.
    return model() ? model()->value(QString::fromLatin1(key), kWatermark, index).toInt() : 0;
}

void ZomWatermarkAssistant::repaintView()
{
    if (view())
        view()->update();
}

bool ZomWatermarkAssistant::isEnabled() const
{
    // The effect is enabled when the effect-level check state equals Qt::Checked.
    return model() && model()->value(QStringLiteral("_checkstate"), kWatermark, -1).toInt() == Qt::Checked;
}

bool ZomWatermarkAssistant::isTextWatermark(int index) const
{
    // Index -1 is never a text watermark.
    if (!model() || index == -1)
        return false;
    return model()->value(QStringLiteral("wm_istextwatermark"), kWatermark, index).toBool();
}

bool ZomWatermarkAssistant::isItemChecked(int index) const
{
    return model() && model()->value(QStringLiteral("_checkstate"), kWatermark, index).toInt() == Qt::Checked;
}

void ZomWatermarkAssistant::rebuildItemRects()
{
    // Entry i mirrors child i as (position, image size) in frame pixels; the cache is empty
    // without a Watermark item.
    m_itemRects.clear();
    if (!model() || !model()->item(kWatermark, -1))
        return;
    const int n = model()->childCount(kWatermark);
    for (int i = 0; i < n; ++i)
        m_itemRects << QRect(value("wm_hposition", i), value("wm_vposition", i), value("wm_imagewidth", i),
                             value("wm_imageheight", i));
}

QRect ZomWatermarkAssistant::itemRect(int index) const
{
    // A null rect comes back for an index outside the cache, an unchecked effect, a missing item
    // or an unchecked item. Hidden watermarks therefore cannot be hit, framed or edited in place.
    if (index < 0 || index >= m_itemRects.size() || !model() || !isItemChecked(-1)
        || !model()->item(kWatermark, index) || !isItemChecked(index))
        return QRect();
    return m_itemRects.at(index);
}

int ZomWatermarkAssistant::itemAt(const QPoint &viewPos, bool grow) const
{
    if (!model())
        return -1;
    // The point is mapped to frame pixels once and each visible rect is tested in index order, so
    // with overlaps the lower index wins. grow widens by 2 frame pixels per side, so
    // (10,10,100,50) becomes (8,8,104,54).
    const QPoint p = mapToFrame(imageSize(), pictureRect(), viewPos);
    const int n = model()->childCount(kWatermark);
    for (int i = 0; i < n; ++i) {
        QRect r = itemRect(i);
        if (r.isNull())
            continue;
        if (grow)
            r.adjust(-2, -2, 2, 2);
        if (r.contains(p))
            return i;
    }
    return -1;
}

QString ZomWatermarkAssistant::hitTest(const QPoint &p) const
{
    // Only a checked current watermark has handles.
    if (!isItemChecked(m_current))
        return HitNone;
    const QPoint frameCorner(value("wm_hposition", m_current), value("wm_vposition", m_current));
    const QPoint hp = mapFromFrame(imageSize(), pictureRect(), frameCorner);
    // The help lines through the current corner come first and count anywhere along the view. Near
    // the corner's x gives kHHandle, and near its y gives kVHandle.
    if (qAbs(hp.x() - p.x()) <= kHandleTolerance)
        return kHHandle;
    if (qAbs(hp.y() - p.y()) <= kHandleTolerance)
        return kVHandle;
    // The watermark found here may differ from the current one. Text watermarks have no resize
    // handles.
    const int d = itemAt(p, true);
    if (d == -1)
        return HitNone;
    if (isTextWatermark(d))
        return kInside;
    const QRect r = itemRect(d);
    const QPoint br = mapFromFrame(imageSize(), pictureRect(), QPoint(r.right(), r.bottom()));
    // For image watermarks the bottom-right corner is tried first, then the bottom line, then the
    // right line. With the corner at (300,200), the point (303,204) is 25 away squared, so
    // kCorner. The point (290,203) is too far from the corner but within 3 of its row, so
    // kBottomEdge.
    if (distanceSquared(p, br) <= kHandleTolerance * kHandleTolerance)
        return kCorner;
    if (qAbs(p.y() - br.y()) <= kHandleTolerance)
        return kBottomEdge;
    if (qAbs(p.x() - br.x()) <= kHandleTolerance)
        return kRightEdge;
    return kInside;
}

void ZomWatermarkAssistant::onHitposChanged(const QString &hitPos)
{
    if (!view())
        return;
    // Hit positions without a shape, such as HitNone, show the arrow.
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (hitPos == kInside)
        shape = Qt::PointingHandCursor;
    else if (hitPos == kHHandle || hitPos == kRightEdge)
        shape = Qt::SizeHorCursor;
    else if (hitPos == kVHandle || hitPos == kBottomEdge)
        shape = Qt::SizeVerCursor;
    else if (hitPos == kCorner)
        shape = Qt::SizeFDiagCursor;
    view()->setCursor(shape);
}

void ZomWatermarkAssistant::mousePressEvent(QMouseEvent *event)
{
    // The base runs first to record the hit position and drag start. The pick then uses exact
    // rects, without growth.
    ZomEffectEditAssistant::mousePressEvent(event);
    const int a = itemAt(event->pos(), false);
    // A press on another watermark selects it, and setCurrentItem ends any edit. A press on the
    // current watermark or on empty space closes an open editor.
    if (a != -1 && a != m_current)
        setCurrentItem(a);
    else if (m_editor->isVisible())
        endTextEdit();
    // The dashed frame in paint is drawn only while the last press landed on a watermark.
    m_framed = a != -1;
    repaintView();
}

void ZomWatermarkAssistant::setCurrentItem(int index)
{
    if (index == m_current)
        return;
    // The edit ends on its own watermark, before another one becomes current.
    if (m_editor->isVisible())
        endTextEdit();
    m_current = index;
    // The pointer lets followCurrentItem find this watermark again after the list changes.
    m_currentData = model() && index != -1 ? model()->item(kWatermark, index) : nullptr;
    // If the model reports this back through currentSubItemChanged, m_current already equals the
    // index, so slotWatermarkItemChanged does not call back in.
    if (model())
        model()->setCurrentSubItem(kWatermark, index);
    repaintView();
}

void ZomWatermarkAssistant::followCurrentItem()
{
    // The watermark is looked up by item pointer and its new row becomes the index. If it is gone,
    // the editor is closed without touching wm_ingnore.
    if (m_current == -1 || !model())
        return;
    const int n = model()->childCount(kWatermark);
    for (int i = 0; i < n; ++i) {
        if (model()->item(kWatermark, i) == m_currentData) {
            m_current = i;
            return;
        }
    }
    // Deleted: nothing of it is left to write into.
    closeEditor();
    m_current = -1;
    m_currentData = nullptr;
}

int ZomWatermarkAssistant::frameDx(int xOffset) const
{
    // A nonzero step always moves at least one frame pixel. On a preview larger than the image,
    // image 480 wide shown 960 wide, a 1-pixel drag would otherwise scale to 0 and slow drags
    // would not move.
    int sx = scaleDx(imageSize(), pictureRect(), xOffset);
    if (sx == 0 && xOffset != 0)
        sx = xOffset > 0 ? 1 : -1;
    return sx;
}

int ZomWatermarkAssistant::frameDy(int yOffset) const
{
    int sy = scaleDy(imageSize(), pictureRect(), yOffset);
    if (sy == 0 && yOffset != 0)
        sy = yOffset > 0 ? 1 : -1;
    return sy;
}

void ZomWatermarkAssistant::onPosChanged(const QString &hitPos, int xOffset, int yOffset, QEvent *)
{
    if (m_current == -1)
        return;
    // Dragging inside or on either help line moves the watermark; the edges resize one side.
    if (hitPos == kInside || hitPos == kVHandle || hitPos == kHHandle) {
        moveWatermark(m_current, xOffset, yOffset);
    } else if (hitPos == kRightEdge) {
        resizeWidth(m_current, xOffset);
    } else if (hitPos == kBottomEdge) {
        resizeHeight(m_current, yOffset);
    } else if (hitPos == kCorner) {
        // With a kept ratio only the axis with the larger step is resized and the other side
        // follows from the ratio. For example, a step of (6, -2) resizes the width only.
        if (model()->value(QStringLiteral("wm_imagekeepratio"), kWatermark, m_current).toBool()) {
            if (qAbs(xOffset) >= qAbs(yOffset))
                resizeWidth(m_current, xOffset);
            else
                resizeHeight(m_current, yOffset);
        } else {
            resizeWidth(m_current, xOffset);
            resizeHeight(m_current, yOffset);
        }
    }
}

void ZomWatermarkAssistant::moveWatermark(int index, int xOffset, int yOffset)
{
    if (!model())
        return;
    const int sx = frameDx(xOffset);
    const int sy = frameDy(yOffset);
    // Positions are read fresh for each step, so successive drag steps accumulate.
    model()->setValue(QStringLiteral("wm_hposition"), value("wm_hposition", index) + sx, kWatermark, index);
    model()->setValue(QStringLiteral("wm_vposition"), value("wm_vposition", index) + sy, kWatermark, index);
}

void ZomWatermarkAssistant::resizeWidth(int index, int xOffset)
{
    if (!model())
        return;
    // The width never goes below 8 frame pixels. A width under wm_imageminw drops the whole step
    // rather than clamping.
    const int w = qMax(kMinimumSide, value("wm_imagewidth", index) + frameDx(xOffset));
    if (value("wm_imageminw", index) > w)
        return;
    const int oriw = value("wm_imageoriw", index);
    // Without a natural width there is no ratio to keep.
    if (model()->value(QStringLiteral("wm_imagekeepratio"), kWatermark, index).toBool() && oriw > 0)
        model()->setValue(QStringLiteral("wm_imageheight"), int(double(value("wm_imageorih", index)) * w / oriw),
                          kWatermark, index);
    model()->setValue(QStringLiteral("wm_imagewidth"), w, kWatermark, index);
}

void ZomWatermarkAssistant::resizeHeight(int index, int yOffset)
{
    if (!model())
        return;
    // This mirrors resizeWidth: the height has a floor of 8, a step under wm_imageminh is dropped,
    // and with a kept ratio the width comes from the natural size.
    const int h = qMax(kMinimumSide, value("wm_imageheight", index) + frameDy(yOffset));
    if (value("wm_imageminh", index) > h)
        return;
    const int orih = value("wm_imageorih", index);
    if (model()->value(QStringLiteral("wm_imagekeepratio"), kWatermark, index).toBool() && orih > 0)
        model()->setValue(QStringLiteral("wm_imagewidth"), int(double(value("wm_imageoriw", index)) * h / orih),
                          kWatermark, index);
    model()->setValue(QStringLiteral("wm_imageheight"), h, kWatermark, index);
}

void ZomWatermarkAssistant::keyPressEvent(QKeyEvent *event)
{
    ZomEffectEditAssistant::keyPressEvent(event);
    // The base still resets the cursor for navigation keys; only Delete with a current watermark
    // goes further.
    if (event->key() != Qt::Key_Delete || m_current == -1 || !model())
        return;
    model()->deleteItem(kWatermark, m_current);
    m_current = -1;
    m_currentData = nullptr;
    // With no watermark left the draw area is zeroed, and the mapping helpers return (0, 0) until
    // the next paint stores a new one.
    if (model()->childCount(kWatermark) == 0)
        setDrawArea(QRect(), QSize(0, 0));
}

void ZomWatermarkAssistant::otherEvent(QEvent *event)
{
    // A double click selects the watermark first, so startTextEdit's use of m_current writes to
    // the same watermark it reads. Image watermarks are selected but not edited.
    if (event->type() == QEvent::MouseButtonDblClick) {
        const int d = itemAt(static_cast<QMouseEvent *>(event)->pos(), false);
        if (d != -1) {
            setCurrentItem(d);
            startTextEdit(d);
        }
    } else if (event->type() == QEvent::Resize && m_editor->isVisible()) {
        // The editor is re-placed 5 ms later instead of inside the resize event.
        QTimer::singleShot(5, this, &ZomWatermarkAssistant::slotLayoutEditor);
    }
}

void ZomWatermarkAssistant::startTextEdit(int index)
{
    if (!isTextWatermark(index))
        return;
    // wm_ingnore stays true on the current watermark while the editor is open; endTextEdit clears
    // it.
    model()->setValue(QStringLiteral("wm_ingnore"), true, kWatermark, m_current);
    m_editor->setText(model()->value(QStringLiteral("wm_textcontent"), kWatermark, index).toString());
    layoutEditor(index);
    styleEditor(index);
    m_editor->show();
    m_editor->setFocus(Qt::OtherFocusReason);
    m_editor->setCursorPosition(m_editor->text().size());
    // The connections are made on each open and all removed by closeEditor, so they never pile up.
    // Return and focus loss both end the edit.
    connect(m_editor, &QLineEdit::textChanged, this, &ZomWatermarkAssistant::textWatermarkContentChanged);
    connect(m_editor, &QLineEdit::editingFinished, this, &ZomWatermarkAssistant::textEditFinished);
    connect(m_editor, &QLineEdit::returnPressed, this, &ZomWatermarkAssistant::textEditFinished);
    repaintView();
}

void ZomWatermarkAssistant::endTextEdit()
{
    // The editor closes before the flag is cleared, so its focus loss does not run this again.
    closeEditor();
    if (model() && m_current != -1)
        model()->setValue(QStringLiteral("wm_ingnore"), false, kWatermark, m_current);
}

void ZomWatermarkAssistant::closeEditor()
{
    // Hiding the editor takes its focus, which reports editingFinished again.
    disconnect(m_editor, nullptr, this, nullptr);
    m_editor->hide();
}

void ZomWatermarkAssistant::textEditFinished()
{
    endTextEdit();
}

void ZomWatermarkAssistant::textWatermarkContentChanged(QString text)
{
    // Each keystroke goes to the model. The change returns as wm_textcontent, where an equal text
    // is not set again and the cursor is left alone.
    if (model())
        model()->setValue(QStringLiteral("wm_textcontent"), text, kWatermark, m_current);
}

void ZomWatermarkAssistant::slotLayoutEditor()
{
    if (m_editor->isVisible() && isTextWatermark(m_current))
        layoutEditor(m_current);
}

void ZomWatermarkAssistant::layoutEditor(int index)
{
    // The editor covers the watermark's view rect, widened to at least 150 pixels and then by 12
    // more. Its right edge is capped at the picture width minus 5. For example, tl (100,50) and br
    // (179,80) on a 640-wide picture give right 261 and a 162x31 editor.
    const QRect r = itemRect(index);
    const QRect area = pictureRect();
    const QPoint tl = mapFromFrame(imageSize(), area, r.topLeft());
    const QPoint br = mapFromFrame(imageSize(), area, QPoint(r.right(), r.bottom()));
    int right = br.x();
    if (br.x() - tl.x() + 1 < kEditorMinimumWidth)
        right = tl.x() + kEditorMinimumWidth - 1;
    right += kEditorExtraWidth;
    const int limit = (area.right() - area.left()) - 4;
    if (right > limit)
        right = limit;
    m_editor->move(tl);
    m_editor->resize(right - tl.x() + 1, br.y() - tl.y() + 1);
}

QFont ZomWatermarkAssistant::watermarkFont(int index) const
{
    QFont font;
    // A non-text watermark gets a default font.
    if (!isTextWatermark(index))
        return font;
    font = model()->value(QStringLiteral("wm_fontname"), kWatermark, index).value<QFont>();
    // The point size is kept at least 1, and the style string is applied by the model's helper.
    font.setPointSize(qMax(1, value("wm_fontsize", index)));
    ZoEffectModel::applyFontStyle(font,
                                  model()->value(QStringLiteral("wm_fontstyle"), kWatermark, index).toString());
    return font;
}

void ZomWatermarkAssistant::styleEditor(int index)
{
    if (!isTextWatermark(index))
        return;
    m_editor->setFont(watermarkFont(index));
    // The text gets the watermark colour on its inverse background, so colour (255,200,0) shows on
    // (0,55,255). border-image is cleared.
    const QColor c = model()->value(QStringLiteral("wm_fontcolor"), kWatermark, index).value<QColor>();
    m_editor->setStyleSheet(QStringLiteral("border-image: url();color: rgb(%1, %2, %3); \t\t\t"
                                           "background-color: rgb(%4, %5, %6)")
                                .arg(c.red())
                                .arg(c.green())
                                .arg(c.blue())
                                .arg(255 - c.red())
                                .arg(255 - c.green())
                                .arg(255 - c.blue()));
}

void ZomWatermarkAssistant::onEffectDataChanged(const QString &type, const QString &key, const QVariant &val,
                                                int pos)
{
    if (type != kWatermark)
        return;
    static const QStringList geometryKeys{"wm_hposition", "wm_vposition", "wm_imagewidth", "wm_imageheight",
                                          "item_move",    "item_add",     "item_delete",   "reset"};
    // The rectangles first, so the editor is placed on the new geometry.
    if (geometryKeys.contains(key))
        rebuildItemRects();
    // Adds, deletes and moves can shift rows, so the current index is found again before pos is
    // compared with it.
    if (key == QLatin1String("item_add") || key == QLatin1String("item_delete") || key == QLatin1String("item_move"))
        followCurrentItem();
    // Everything past this point concerns only the current watermark; changes to other rows get no
    // repaint here.
    if (pos != m_current || pos == -1)
        return;
    if (key == QLatin1String("wm_fontname") || key == QLatin1String("wm_fontcolor")
        || key == QLatin1String("wm_fontsize") || key == QLatin1String("wm_fontstyle")) {
        styleEditor(pos);
        // A colour change alters no size, so only the other font keys re-place the editor.
        if (key != QLatin1String("wm_fontcolor"))
            layoutEditor(pos);
    } else if (key == QLatin1String("wm_hposition") || key == QLatin1String("wm_vposition")) {
        layoutEditor(pos);
    } else if (key == QLatin1String("wm_textcontent")) {
        // Only a differing text is written back, so the model echo of the editor's own edit leaves
        // it untouched.
        if (m_editor->isVisible() && m_editor->text() != val.toString())
            m_editor->setText(val.toString());
        if (m_editor->isVisible())
            layoutEditor(pos);
    }
    repaintView();
}

void ZomWatermarkAssistant::slotWatermarkItemChanged(QString type, int pos)
{
    if (type != kWatermark)
        return;
    // The list may report a row of a change not yet seen here.
    followCurrentItem();
    // A row from the list becomes current, which ends any edit on the old one.
    if (pos != m_current)
        setCurrentItem(pos);
}

void ZomWatermarkAssistant::slotModelChanged(ZoEffectModel *oldModel, ZoEffectModel *newModel)
{
    if (oldModel)
        disconnect(oldModel, &ZoEffectModel::currentSubItemChanged, this,
                   &ZomWatermarkAssistant::slotWatermarkItemChanged);
    if (newModel)
        connect(newModel, &ZoEffectModel::currentSubItemChanged, this,
                &ZomWatermarkAssistant::slotWatermarkItemChanged);
    // The index stays; it now names a watermark of the new model.
    m_currentData = newModel && m_current != -1 ? newModel->item(kWatermark, m_current) : nullptr;
    // The rects and the pointer are taken from the new model before the repaint.
    rebuildItemRects();
    repaintView();
}

void ZomWatermarkAssistant::paint(QPainter *painter, const QSize &imageSize, const QRect &pictureRect)
{
    // The area follows every paint, so a click can pick a watermark even
    // while none is current.
    setDrawArea(pictureRect, imageSize);
    if (m_current == -1)
        return;
    // Saving and restoring keeps the pen and brush changes out of the view's own painting.
    painter->save();
    if (model() && model()->item(kWatermark, m_current) && isItemChecked(m_current)) {
        int x = value("wm_hposition", m_current);
        // A corner at frame x 0 has its vertical line drawn at frame x 1.
        if (x == 0)
            x = 1;
        const QPoint hp = mapFromFrame(imageSize, pictureRect, QPoint(x, value("wm_vposition", m_current)));
        // The pen grows about one pixel per 600 picture pixels, rounded: 960 wide gives 2. Under
        // 300 wide it is 0, which Qt draws as a one-pixel cosmetic pen.
        painter->setPen(QPen(helplineColor(), int(pictureRect.width() / 600.0 + 0.5)));
        // The help lines cross the whole view, or reach the picture's right and bottom without a
        // view.
        const int w = view() ? view()->width() : pictureRect.right();
        const int h = view() ? view()->height() : pictureRect.bottom();
        painter->drawLine(hp.x(), 0, hp.x(), h);
        painter->drawLine(0, hp.y(), w, hp.y());
        if (!m_editor->isVisible() && m_framed) {
            const QRect r = itemRect(m_current);
            const QPoint tl = mapFromFrame(imageSize, pictureRect, r.topLeft());
            const QPoint br = mapFromFrame(imageSize, pictureRect, QPoint(r.right(), r.bottom()));
            // Frames smaller than 5 view pixels in either direction are skipped.
            if (br.x() - tl.x() + 1 > 4 && br.y() - tl.y() + 1 > 4) {
                painter->setPen(QPen(m_activeItemColor, 1, Qt::DashLine));
                painter->setBrush(Qt::NoBrush);
                painter->drawRect(QRect(tl, br));
            }
        }
    }
    painter->restore();
}
