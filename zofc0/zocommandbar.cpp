/*
 * Switches the bar's captioned tool buttons between captions under icons and icons only, so the
 * bar fits its width. Each resize, and each polish, language, font or style change, calls
 * fitCaptions. It measures the layout's minimum width in both styles and keeps the captions only
 * where they fit. minimumSizeHint reports the icon-only width, so the window may shrink the bar
 * below its captioned width.
 */
#include "zocommandbar.h"

#include <QEvent>
#include <QLayout>
#include <QToolButton>

ZoCommandBar::ZoCommandBar(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

QSize ZoCommandBar::minimumSizeHint() const
{
    QSize hint = QFrame::minimumSizeHint();
    if (m_iconOnlyWidth >= 0)
        hint.setWidth(qMin(hint.width(), m_iconOnlyWidth));
    return hint;
}

bool ZoCommandBar::event(QEvent *event)
{
    const bool done = QFrame::event(event);
    if (event->type() == QEvent::Polish || event->type() == QEvent::LanguageChange
        || event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitCaptions();
    return done;
}

void ZoCommandBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    fitCaptions();
}

// Sets every captioned button to the style and returns the layout's new minimum width; the buttons
// keep that style afterwards.
int ZoCommandBar::minimumWidthWith(int style)
{
    for (QToolButton *button : qAsConst(m_captioned)) {
        if (button)
            button->setToolButtonStyle(Qt::ToolButtonStyle(style));
    }
    layout()->invalidate();
    return layout()->totalMinimumSize().width();
}

void ZoCommandBar::fitCaptions()
{
    if (!layout())
        return;
    if (!m_found) {
        // The buttons the form gives captions; the others stay as they are.
        for (QToolButton *button : findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (button->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
                m_captioned.append(button);
        }
        m_found = true;
    }
    const int iconOnly = minimumWidthWith(Qt::ToolButtonIconOnly);
    // Measured last in the captioned style, so the buttons stay captioned when there is room; e.g.
    // icon-only 300, captioned 520, bar 400 wide: not roomy, back to icons only.
    const bool roomy = minimumWidthWith(Qt::ToolButtonTextUnderIcon) <= width();
    if (!roomy)
        minimumWidthWith(Qt::ToolButtonIconOnly);
    if (iconOnly != m_iconOnlyWidth) {
        m_iconOnlyWidth = iconOnly;
        updateGeometry();
    }
}
