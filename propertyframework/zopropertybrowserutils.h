/*
 * Declares static helpers that turn colours and fonts into value texts, and brushes and fonts into
 * pixmaps and icons for property views.
 */
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

// Value texts and 16 x 16 previews of colours and fonts.
class ZoPropertyBrowserUtils
{
public:
    static QString colorValueText(const QColor &color);
    static QString fontValueText(const QFont &font);
    static QPixmap brushValuePixmap(const QBrush &brush);
    static QIcon brushValueIcon(const QBrush &brush);
    static QPixmap fontValuePixmap(const QFont &font);
    static QIcon fontValueIcon(const QFont &font);
};
