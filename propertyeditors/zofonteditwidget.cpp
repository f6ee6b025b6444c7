/*
 * Shows a font as a pixmap and a text in a chooser edit, and lets the user pick another font
 * through QFontDialog. setValue only redraws. Only a dialog choice emits valueChanged, after
 * takeChoice lays the chosen family, point size, bold, italic, underline and strike-out over the
 * current font.
 */
#include "zofonteditwidget.h"

#include <QFontDialog>

#include "zopropertybrowserutils.h"

ZoFontEditWidget::ZoFontEditWidget(QWidget *parent) : ZoChooserEdit(parent, QStringLiteral("Select Font"))
{
    showFont();
}

void ZoFontEditWidget::setValue(const QFont &value)
{
    // An equal font skips the redraw.
    if (value == m_font)
        return;
    m_font = value;
    showFont();
}

void ZoFontEditWidget::showFont()
{
    showValue(ZoPropertyBrowserUtils::fontValuePixmap(m_font), ZoPropertyBrowserUtils::fontValueText(m_font));
}

QFont ZoFontEditWidget::takeChoice(const QFont &current, const QFont &chosen)
{
    QFont result = current;
    if (chosen.family() != current.family())
        result.setFamily(chosen.family());
    if (chosen.pointSize() != current.pointSize())
        result.setPointSize(chosen.pointSize());
    if (chosen.bold() != current.bold())
        result.setWeight(chosen.weight() > QFont::Normal ? QFont::Bold : QFont::Normal);
    if (chosen.style() != current.style())
        result.setStyle(chosen.style() != QFont::StyleNormal ? QFont::StyleItalic : QFont::StyleNormal);
    if (chosen.underline() != current.underline())
        result.setUnderline(chosen.underline());
    if (chosen.strikeOut() != current.strikeOut())
        result.setStrikeOut(chosen.strikeOut());
    return result;
}

void ZoFontEditWidget::buttonClicked()
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, m_font, this, QStringLiteral("Select Font"));
    // A cancelled dialog or an unchanged font emits nothing.
    if (!ok || chosen == m_font)
        return;
    setValue(takeChoice(m_font, chosen));
    emit valueChanged(m_font);
}
