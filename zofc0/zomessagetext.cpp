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
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setWidgetResizable(true);
    // A stop in the tab order only while there is something to scroll.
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
    updateGeometry();
}

void ZoMessageText::setMaximumTextHeight(int height)
{
    m_maximumTextHeight = height;
    setFocusPolicy(height < neededHeight() ? Qt::StrongFocus : Qt::NoFocus);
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
