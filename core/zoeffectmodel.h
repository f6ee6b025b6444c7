#pragma once

#include "effectdescription.h"
#include "zoeffectitemdata.h"

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QFont;
class QPainter;

// A task's effects: under the root one item per described effect type and
// under a type item one child per placed watermark. pos -1 addresses the type
// item itself, 0 and up a child. Every change is announced by
// effectDataChanged. The render operations draw the ticked watermarks into a
// transparent overlay, rescaling from the reference size when asked.
class ZoEffectModel : public QObject
{
    Q_OBJECT
public:
    explicit ZoEffectModel(QObject *parent = nullptr);

    // Deep copy of the tree and the size fields and flags; no signal.
    ZoEffectModel &operator=(const ZoEffectModel &other);

    static void setDescriptions(const EffectDescription *table);
    static const EffectDescription *descriptions();
    static const EffectDescription *findDescription(const QString &type, const EffectDescription *table);
    // A text watermark's "wm_fontstyle" ("Regular", "Italic", "Bold", "Bold Italic") set on a font.
    static void applyFontStyle(QFont &font, const QString &style);

    ZoEffectItemData *findItem(ZoEffectItemData *node, const QString &type) const;
    ZoEffectItemData *item(const QString &type, int pos) const;
    int childCount(const QString &type) const;

    QVariant value(const QString &key, const QString &type, int pos) const;
    bool setValue(const QString &key, const QVariant &value, const QString &type, int pos);

    bool addItem(const QString &type, const QVariantMap &params, int pos = -1);
    bool moveItem(const QString &type, int to, int from);
    bool deleteItem(const QString &type, int pos);
    bool resetItem(const QString &type, int pos, const QVariantMap &params = QVariantMap());
    bool isKeyDefault(const QString &type, const QString &key, int pos) const;
    void applyToItems(const QString &type, int pos, int applyTo);
    void setCurrentItem(const QString &type);
    void setCurrentSubItem(const QString &type, int index);

    // Rendering. A null pixmap means nothing was drawn.
    QPixmap getWatermarkImage(int width, int height);
    QPixmap getScaledWatermarkImage(int referenceWidth, int referenceHeight, int width, int height);
    // False, with the path and why, at the first ticked picture watermark
    // whose file cannot be read; the renderer would leave it out.
    bool picturesReadable(QString *path, QString *why) const;
    // The overlay at size, scaled from the reference size without touching
    // the model; the format follows the path's suffix.
    bool saveWatermarkOverlay(const QString &path, const QSize &size);
    // Draws the overlay onto the picture in source and saves it to target
    // (may be the same file). With needRescale set the model first moves
    // from the reference size into the picture's pixels, once.
    bool stampImageFile(const QString &source, const QString &target);
    // Moves every watermark from the reference size into a frame of another
    // size, where the scaled render puts it, kept within the editor's position
    // range; the frame becomes the reference.
    void fitToFrame(int width, int height);

    ZoEffectItemData root;
    int renderWidth = -1;
    int renderHeight = -1;
    int referenceWidth = -1;
    int referenceHeight = -1;
    bool needRescale = false;
    bool hasWatermark = false;
    bool quietRender = false;

signals:
    void effectDataChanged(const QString &type, const QString &key, const QVariant &val, int pos);
    void currentItemChanged(const QString &newtype);
    void currentSubItemChanged(const QString &newType, int index);
    void applyItemDataTo(ZoEffectItemData *const item, const QString &type, int pos, int applyto);
    void applyEffectToItemData(ZoEffectModel *model, int applyto);

private:
    static void applyParams(ZoEffectItemData *item, const QVariantMap &params);
    QImage renderOverlay(int rw, int rh, int width, int height);
    QImage renderWatermarks(int width, int height, double sx, double sy, bool scaled);
    struct Placement
    {
        int x;
        int y;
        int width;
        int height;
        int fontSize;
    };
    static Placement placement(const ZoEffectItemData *child, double sx, double sy);
    bool drawTextWatermark(QPainter &painter, int index, const Placement &at, int alpha, bool scaled,
                           const QSize &canvas);
    bool drawPictureWatermark(QPainter &painter, int index, const Placement &at, int alpha, bool scaled);
};
