/*
 * Draws the ticked watermarks of the "Watermark" type into a transparent ARGB image of a requested
 * size. renderOverlay picks the unscaled path, where the frame equals the reference, or a scaled
 * one; renderWatermarks walks the children and hands each to the text or picture painter with
 * geometry from placement. Unless quietRender is set, a scaled draw writes the scaled position and
 * size back into the model through setValue, so later renders start from the new geometry. The
 * overlay is used for pixmaps, for saving as a file, and for stamping onto pictures. fitToFrame
 * rescales the stored geometry without drawing anything.
 */
#include "zoeffectmodel.h"
#include "zolog.h"

#include <QColor>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QScopedValueRollback>

namespace {

const QString kWatermark = QStringLiteral("Watermark");

int intValue(const ZoEffectItemData *item, const char *key)
{
    // A missing key gives an invalid QVariant, which reads as 0.
    return item->data(QString::fromLatin1(key)).toInt();
}

// The factor is 2.55 in single precision, widened: transparency 20 gives 50
// and 100 gives 254, so a fully transparent watermark keeps alpha 1.
int drawingAlpha(int transparency)
{
    const int t = int(transparency * double(2.55f));
    // The bound also covers transparency outside 0..100: above 100 the subtraction goes negative
    // and is clamped to 0, and below 0 it is clamped to 255.
    return qBound(0, 255 - t, 255);
}

// A reference side of zero or less cannot be scaled from: keep that axis.
double scaleFactor(int target, int reference)
{
    // For example, target 1920 and reference 960 give 2.0, while reference 0 gives 1.0 for that
    // axis.
    return reference > 0 ? double(target) / reference : 1.0;
}

// The editor's range for a position on a frame side of that extent.
int boundedPosition(const QString &key, int value, int extent)
{
    // Without a described minimum a position may run one whole frame side off to the left or top.
    // A described minimum only raises that floor: with extent 640, a minimum of -100 gives -100
    // and a minimum of -1000 stays at -640. The ceiling is always extent.
    int lowest = -extent;
    const EffectDescription *d = ZoEffectModel::findDescription(kWatermark, ZoEffectModel::descriptions());
    // The description's params table ends at the first row with a null key. A missing description
    // leaves the range at ±extent.
    for (const EffectParamDescription *row = d ? d->params : nullptr; row && row->key; ++row) {
        if (key == QLatin1String(row->key) && row->minimum.isValid())
            lowest = qMax(row->minimum.toInt(), -extent);
    }
    return qBound(lowest, value, extent);
}

// A text under in-place editing is drawn from its picture path, which it has not.
bool drawnAsText(const ZoEffectItemData *child)
{
    return child->data(QStringLiteral("wm_istextwatermark")).toBool()
        && !child->data(QStringLiteral("wm_ingnore")).toBool();
}

} // namespace

// An empty or unknown style leaves the font as it is, and "Bold" sets only the weight, so it keeps
// whatever slant the font already had.
void ZoEffectModel::applyFontStyle(QFont &font, const QString &style)
{
    if (style == QLatin1String("Regular")) {
        font.setStyle(QFont::StyleNormal);
        font.setWeight(50);
    } else if (style == QLatin1String("Italic")) {
        font.setStyle(QFont::StyleItalic);
        font.setWeight(50);
    } else if (style == QLatin1String("Bold")) {
        font.setWeight(75);
    } else if (style == QLatin1String("Bold Italic")) {
        font.setStyle(QFont::StyleItalic);
        font.setWeight(75);
    }
}

// Positions follow the frame on each axis. A text, and a picture that keeps
// its ratio, grow by one factor, the smaller, so that on a frame of another
// shape they keep their shape and still fit where they fitted.
ZoEffectModel::Placement ZoEffectModel::placement(const ZoEffectItemData *child, double sx, double sy)
{
    // For example, sx 2.0 and sy 1.5 give uniform 1.5: a 100x50 picture that keeps its ratio
    // becomes 150x75, a 12-point font becomes 18, and position (10, 20) becomes (20, 30).
    const double uniform = qMin(sx, sy);
    const QVariant keep = child->data(QStringLiteral("wm_imagekeepratio"));
    const bool keepRatio = !keep.isValid() || keep.toBool();   // true is the described default
    const int width = intValue(child, "wm_imagewidth");
    const int height = intValue(child, "wm_imageheight");
    int fontSize = intValue(child, "wm_fontsize");
    // With a uniform factor of exactly 1 the stored size is kept as is, even when it is 0.
    if (uniform != 1.0)
        fontSize = qMax(1, int(fontSize * uniform));   // a shrunken text stays drawable
    // The cast truncates toward zero: 15 × 1.5 = 22.5 gives 22.
    const int x = int(intValue(child, "wm_hposition") * sx);
    const int y = int(intValue(child, "wm_vposition") * sy);
    // Rounded, not cut: cutting both sides of a small picture bends its ratio.
    if (keepRatio)
        return {x, y, qRound(width * uniform), qRound(height * uniform), fontSize};
    return {x, y, int(width * sx), int(height * sy), fontSize};
}

QPixmap ZoEffectModel::getWatermarkImage(int width, int height)
{
    // The reference equals the target, so renderOverlay takes the unscaled path and records the
    // size in renderWidth and renderHeight.
    return QPixmap::fromImage(renderOverlay(width, height, width, height));
}

QPixmap ZoEffectModel::getScaledWatermarkImage(int referenceWidth, int referenceHeight, int width, int height)
{
    // Different sizes give a scaled render, which also rewrites the children's geometry unless
    // quietRender is set.
    return QPixmap::fromImage(renderOverlay(referenceWidth, referenceHeight, width, height));
}

// Drawn into an image, not a pixmap, so the converter's file operations do not
// depend on the GUI thread.
QImage ZoEffectModel::renderOverlay(int rw, int rh, int width, int height)
{
    // Only the unscaled path records renderWidth and renderHeight; a scaled render leaves them as
    // they were.
    if (rw == width && rh == height) {
        renderWidth = width;
        renderHeight = height;
        return renderWatermarks(width, height, 1.0, 1.0, false);
    }
    // The call still counts as scaled when a non-positive reference side forces a factor of 1, so
    // the geometry is still written back.
    return renderWatermarks(width, height, scaleFactor(width, rw), scaleFactor(height, rh), true);
}

QImage ZoEffectModel::renderWatermarks(int width, int height, double sx, double sy, bool scaled)
{
    QImage result;
    const ZoEffectItemData *typeItem = item(kWatermark, -1);
    // A non-positive size, a missing or unticked type, or a type with no children all return a
    // null image and clear hasWatermark.
    if (width > 0 && height > 0 && typeItem && typeItem->checkState() == Qt::Checked
        && typeItem->childCount() > 0) {
        // The canvas is cleared to transparent so that pixels no watermark covers stay clear in
        // the overlay.
        QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        bool drawn = false;
        // Last to first, so the first watermark of the list ends up on top.
        for (int i = typeItem->childCount() - 1; i >= 0; --i) {
            const ZoEffectItemData *child = typeItem->child(i);
            if (!child || child->checkState() != Qt::Checked)
                continue;
            const Placement at = placement(child, sx, sy);
            const int alpha = drawingAlpha(intValue(child, "wm_transparency"));
            if (drawnAsText(child))
                drawn |= drawTextWatermark(painter, i, at, alpha, scaled, canvas.size());
            else
                drawn |= drawPictureWatermark(painter, i, at, alpha, scaled);
        }
        painter.end();
        // If every ticked child was skipped (empty text, unreadable picture, text wholly off the
        // canvas), the painted canvas is dropped and the result stays null.
        if (drawn)
            result = canvas;
    }
    // The flag reflects only the most recent render.
    hasWatermark = !result.isNull();
    return result;
}

bool ZoEffectModel::drawTextWatermark(QPainter &painter, int index, const Placement &at, int alpha, bool scaled,
                                      const QSize &canvas)
{
    // The index is the child's position under the type, the same i as in renderWatermarks.
    const ZoEffectItemData *child = item(kWatermark, index);
    const QString text = child->data(QStringLiteral("wm_textcontent")).toString();
    if (text.isEmpty())
        return false;

    // A font size of 0 keeps the point size stored in the font.
    QFont font = qvariant_cast<QFont>(child->data(QStringLiteral("wm_fontname")));
    const int x = at.x;
    const int y = at.y;
    if (at.fontSize > 0)
        font.setPointSize(at.fontSize);
    applyFontStyle(font, child->data(QStringLiteral("wm_fontstyle")).toString());
    QColor color = qvariant_cast<QColor>(child->data(QStringLiteral("wm_fontcolor")));
    color.setAlpha(alpha);

    const int measureFlags = Qt::AlignLeft | Qt::AlignTop;
    const QSize measured = QFontMetrics(font).size(measureFlags, text);
    painter.setFont(font);
    // The measured size is doubled to give a roomy box, so that the painter's bounding rectangle
    // for the text is not cut short.
    const QRect bounds = painter.boundingRect(QRect(0, 0, 2 * measured.width(), 2 * measured.height()),
                                              measureFlags, text);
    const QRect rect(x, y, bounds.width(), bounds.height());
    // The text is left out only when its whole rectangle lies beyond the canvas: its left edge at
    // or past the right side, its top at or past the bottom, or its right or bottom edge at or
    // before 0.
    if (!(x < canvas.width() && rect.right() > 0 && rect.bottom() > 0 && y < canvas.height()))
        return false;

    painter.setPen(color);
    painter.drawText(rect, scaled ? int(Qt::AlignLeft | Qt::AlignVCenter) : measureFlags, text);
    // Even an unscaled draw stores the measured box, so the stored width and height follow the
    // text, font and style after each visible render.
    if (!quietRender) {
        if (scaled) {
            setValue(QStringLiteral("wm_fontsize"), at.fontSize, kWatermark, index);
            setValue(QStringLiteral("wm_hposition"), x, kWatermark, index);
            setValue(QStringLiteral("wm_vposition"), y, kWatermark, index);
        }
        setValue(QStringLiteral("wm_imagewidth"), rect.width(), kWatermark, index);
        setValue(QStringLiteral("wm_imageheight"), rect.height(), kWatermark, index);
    }
    return true;
}

bool ZoEffectModel::drawPictureWatermark(QPainter &painter, int index, const Placement &at, int alpha, bool scaled)
{
    const ZoEffectItemData *child = item(kWatermark, index);
    const QString path = child->data(QStringLiteral("wm_imageurl")).toString();
    if (path.isEmpty())   // a text under in-place editing has no picture
        return false;
    // An unreadable file loads as a null image and the watermark is skipped; picturesReadable
    // reports such files beforehand.
    QImage picture(path);
    if (picture.isNull())
        return false;
    const int x = at.x;
    const int y = at.y;
    const int width = at.width;
    const int height = at.height;

    // One uniform alpha for the whole picture; its own transparency is dropped.
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < picture.height(); ++row) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(row));
        for (int col = 0; col < picture.width(); ++col)
            line[col] = (line[col] & RGB_MASK) | (QRgb(alpha) << 24);
    }
    // The picture is scaled into the placement rectangle, whatever its own pixel size.
    painter.drawImage(QRect(x, y, width, height), picture);

    // Unlike a text, an unscaled picture writes nothing back.
    if (scaled && !quietRender) {
        setValue(QStringLiteral("wm_hposition"), x, kWatermark, index);
        setValue(QStringLiteral("wm_vposition"), y, kWatermark, index);
        setValue(QStringLiteral("wm_imagewidth"), width, kWatermark, index);
        setValue(QStringLiteral("wm_imageheight"), height, kWatermark, index);
    }
    return true;
}

bool ZoEffectModel::picturesReadable(QString *path, QString *why) const
{
    const ZoEffectItemData *typeItem = item(kWatermark, -1);
    // With the type missing or unticked nothing is drawn, so there is nothing to report.
    if (!typeItem || typeItem->checkState() != Qt::Checked)
        return true;
    for (int i = 0; i < typeItem->childCount(); ++i) {
        const ZoEffectItemData *child = typeItem->child(i);
        // The same children as renderWatermarks draws as pictures: ticked, and not drawn as text.
        if (!child || child->checkState() != Qt::Checked || drawnAsText(child))
            continue;
        const QString url = child->data(QStringLiteral("wm_imageurl")).toString();
        if (url.isEmpty())
            continue;
        QFile file(url);
        QString reason;
        // The whole picture is decoded, not just opened, so a file that opens but cannot be
        // decoded is caught too. path and why are written only on failure and must then be
        // non-null.
        if (!file.open(QIODevice::ReadOnly)) {
            reason = file.errorString();
        } else {
            QImageReader reader(&file);
            QImage picture;
            if (!reader.read(&picture))
                reason = reader.errorString();
        }
        if (!reason.isEmpty()) {
            *path = url;
            *why = reason;
            return false;
        }
    }
    return true;
}

bool ZoEffectModel::saveWatermarkOverlay(const QString &path, const QSize &size)
{
    QImage overlay;
    {
        // The rollback restores the previous quietRender when the block ends, so the scaled render
        // leaves the model's geometry untouched.
        const QScopedValueRollback<bool> quiet(quietRender, true);
        overlay = renderOverlay(referenceWidth, referenceHeight, size.width(), size.height());
    }
    // Saved as rendered: the canvas is already transparent wherever nothing
    // was drawn, and a colour-keyed mask would also cut out black text.
    if (overlay.isNull())
        return false;
    // QImage::save with no format argument picks the format from the file suffix.
    return overlay.save(path);
}

bool ZoEffectModel::stampImageFile(const QString &source, const QString &target)
{
    QImage picture;
    if (!picture.load(source)) {
        ZO_LOG_POS("ZoEffectModel::stampImageFile");
        writeLog("cannot load picture %s", source.toUtf8().constData());
        return false;
    }
    const int width = picture.width();
    const int height = picture.height();
    QImage overlay;
    // Here quietRender is not forced, so the scaled geometry is written back. Making the picture's
    // size the reference means that later pictures of that size render unscaled. A picture of
    // another size uses the stored geometry unchanged.
    if (needRescale) {
        // The first picture moves the watermark into its pixels for good.
        overlay = renderOverlay(referenceWidth, referenceHeight, width, height);
        referenceWidth = width;
        referenceHeight = height;
        needRescale = false;
    } else {
        // An equal reference and target take the unscaled path, which also records the picture's
        // size in renderWidth and renderHeight.
        overlay = renderOverlay(width, height, width, height);
    }
    if (overlay.isNull())
        return false;

    // Other formats, such as indexed ones, are converted to a format the painter can draw into,
    // keeping an alpha channel if the picture has one.
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                    : QImage::Format_RGB32);
    QPainter painter(&picture);
    // The overlay has the picture's exact size, so drawing it at the origin lines it up.
    painter.drawImage(0, 0, overlay);
    painter.end();
    if (!picture.save(target)) {
        ZO_LOG_POS("ZoEffectModel::stampImageFile");
        writeLog("cannot save picture %s", target.toUtf8().constData());
        return false;
    }
    return true;
}

void ZoEffectModel::fitToFrame(int width, int height)
{
    // A non-positive size on either side, or an unchanged frame, leaves the model as it is.
    if (referenceWidth <= 0 || referenceHeight <= 0 || width <= 0 || height <= 0
        || (referenceWidth == width && referenceHeight == height))
        return;
    const double sx = double(width) / referenceWidth;
    const double sy = double(height) / referenceHeight;
    const QString h = QStringLiteral("wm_hposition");
    const QString v = QStringLiteral("wm_vposition");
    // Every child is moved, ticked or not, unlike rendering, which skips unticked ones.
    for (int i = 0; i < childCount(kWatermark); ++i) {
        const ZoEffectItemData *child = item(kWatermark, i);
        const Placement at = placement(child, sx, sy);
        // For example, reference width 1000, new width 500 and hposition 900 give 450, which fits
        // within [-500, 500].
        setValue(h, boundedPosition(h, at.x, width), kWatermark, i);
        setValue(v, boundedPosition(v, at.y, height), kWatermark, i);
        // A reset returns it to where it was added, on this frame too.
        const QVariant addedX = child->data(QStringLiteral("wm_horiposition"));
        const QVariant addedY = child->data(QStringLiteral("wm_voriposition"));
        if (addedX.isValid())
            setValue(QStringLiteral("wm_horiposition"), boundedPosition(h, int(addedX.toInt() * sx), width),
                     kWatermark, i);
        if (addedY.isValid())
            setValue(QStringLiteral("wm_voriposition"), boundedPosition(v, int(addedY.toInt() * sy), height),
                     kWatermark, i);
        if (child->data(QStringLiteral("wm_istextwatermark")).toBool())
            setValue(QStringLiteral("wm_fontsize"), at.fontSize, kWatermark, i);
        // A text's size is measured again when it is drawn.
        setValue(QStringLiteral("wm_imagewidth"), at.width, kWatermark, i);
        setValue(QStringLiteral("wm_imageheight"), at.height, kWatermark, i);
    }
    // The reference changes only after every child has been scaled from the old one.
    referenceWidth = width;
    referenceHeight = height;
}
