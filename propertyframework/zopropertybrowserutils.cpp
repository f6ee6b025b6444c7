/*
 * Formats colours and fonts as short texts and paints them into 16 by 16 previews, with each icon
 * wrapping the matching pixmap.
 */
#include "zopropertybrowserutils.h"

#include <QImage>
#include <QPainter>
#include <QTextOption>

QString ZoPropertyBrowserUtils::colorValueText(const QColor &color)
{
    // QColor(255, 0, 0, 128) gives "[255, 0, 0] (128)", with the alpha set apart in parentheses.
    return QStringLiteral("[%1, %2, %3] (%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

QString ZoPropertyBrowserUtils::fontValueText(const QFont &font)
{
    // pointSize is -1 for a font sized in pixels, so such a font shows -1.
    return QStringLiteral("[%1, %2]").arg(font.family()).arg(font.pointSize());
}

// A translucent colour gets an opaque inset, so its hue stays visible.
QPixmap ZoPropertyBrowserUtils::brushValuePixmap(const QBrush &brush)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // Source mode writes the brush, alpha included, straight into the unfilled image instead of
    // blending it over that image.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(0, 0, image.width(), image.height(), brush);
    QColor color = brush.color();
    if (color.alpha() != 255) {
        QBrush opaque = brush;
        color.setAlpha(255);
        opaque.setColor(color);
        // The inset lies a quarter in from each edge: at 16 pixels, an 8 x 8 square at (4, 4).
        painter.fillRect(image.width() / 4, image.height() / 4, image.width() / 2, image.height() / 2, opaque);
    }
    painter.end();
    return QPixmap::fromImage(image);
}

QIcon ZoPropertyBrowserUtils::brushValueIcon(const QBrush &brush)
{
    return QIcon(brushValuePixmap(brush));
}

QPixmap ZoPropertyBrowserUtils::fontValuePixmap(const QFont &font)
{
    QFont sample = font;
    // Fixed so that the glyph fits the 16 x 16 image whatever the font's own size.
    sample.setPointSize(13);
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(sample);
    QTextOption option;
    option.setAlignment(Qt::AlignCenter);
    painter.drawText(QRectF(0, 0, 16, 16), QStringLiteral("A"), option);
    painter.end();
    return QPixmap::fromImage(image);
}

QIcon ZoPropertyBrowserUtils::fontValueIcon(const QFont &font)
{
    return QIcon(fontValuePixmap(font));
}
