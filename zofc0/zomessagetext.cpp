#include "zomessagetext.h"

#include <QLabel>
#include <QLayout>
#include <QScrollBar>

ZoMessageText::ZoMessageText(QLabel *label)
    : QScrollArea(label->parentWidget()), m_textWidth(-1), m_maximumTextHeight(QWIDGETSIZE_MAX)
{
    setObjectName(label->objectName() + QStringLiteral("Area"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);
    if (QWidget *owner = label->parentWidget(); owner && owner->layout())
        delete owner->layout()->replaceWidget(label, this);
    label->setWordWrap(true);
    setWidget(label);
    // The dialog's own background shows through, as behind a bare label.
    label->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

QLabel *ZoMessageText::label() const
{
    return static_cast<QLabel *>(widget());
}

int ZoMessageText::naturalWidth() const
{
    const QLabel *text = label();
    QLabel probe;
    probe.setFont(text->font());
    probe.setTextFormat(text->textFormat());
    probe.setMargin(text->margin());
    probe.setIndent(text->indent());
    probe.setContentsMargins(text->contentsMargins());
    probe.setText(text->text());
    return probe.sizeHint().width();
}

void ZoMessageText::setTextWidth(int width)
{
    m_textWidth = width;
    updateScrolling();
}

void ZoMessageText::setMaximumTextHeight(int height)
{
    m_maximumTextHeight = height;
    updateScrolling();
}

// Decided here, not left to the scroll area: a scroll bar it once showed
// at a smaller size narrows the text, which then needs more lines and
// keeps the bar.
void ZoMessageText::updateScrolling()
{
    const bool scrolls = m_maximumTextHeight < neededHeight();
    setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A stop in the tab order only while there is something to scroll.
    setFocusPolicy(scrolls ? Qt::StrongFocus : Qt::NoFocus);
    updateGeometry();
}

int ZoMessageText::textWidth() const
{
    // Until its dialog fits it, the text takes a readable width.
    return m_textWidth >= 0 ? m_textWidth : qMin(naturalWidth(), kReadableWidth);
}

int ZoMessageText::neededHeight() const
{
    return label()->heightForWidth(textWidth());
}

QSize ZoMessageText::sizeHint() const
{
    const int needed = neededHeight();
    QSize size(textWidth(), qMin(needed, m_maximumTextHeight));
    // The scroll bar comes beside the text, which keeps its width.
    if (size.height() < needed)
        size.rwidth() += verticalScrollBar()->sizeHint().width();
    const QMargins margins = contentsMargins();
    return size.grownBy(margins);
}

QSize ZoMessageText::minimumSizeHint() const
{
    // Squeezed, the text would lose lines below its end.
    return sizeHint();
}
