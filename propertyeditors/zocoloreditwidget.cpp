/*
 * Keeps one colour and shows it as a brush swatch and text. The "..." button opens the colour
 * dialog with alpha, and only a real change is stored and signalled.
 */
#include "zocoloreditwidget.h"

#include <QColorDialog>

#include "zopropertybrowserutils.h"

ZoColorEditWidget::ZoColorEditWidget(QWidget *parent) : ZoChooserEdit(parent, QStringLiteral("Choose Color"))
{
    showColor();
}

void ZoColorEditWidget::setValue(const QColor &value)
{
    if (value == m_color)
        return;
    m_color = value;
    showColor();
}

void ZoColorEditWidget::showColor()
{
    showValue(ZoPropertyBrowserUtils::brushValuePixmap(QBrush(m_color)), ZoPropertyBrowserUtils::colorValueText(m_color));
}

void ZoColorEditWidget::buttonClicked()
{
    // Comparing rgba values makes a colour with the same components but another colour spec count
    // as unchanged. The cancelled dialog returns an invalid colour and is ignored.
    const QRgb oldRgba = m_color.rgba();
    const QColor chosen = QColorDialog::getColor(QColor::fromRgba(oldRgba), this, QString(),
                                                 QColorDialog::ShowAlphaChannel);
    if (!chosen.isValid() || chosen.rgba() == oldRgba)
        return;
    // The stored colour is rebuilt from rgba, so it is always kept in RGB form whatever spec the
    // dialog returned.
    setValue(QColor::fromRgba(chosen.rgba()));
    emit valueChanged(m_color);
}
