/*
 * Builds the shared chooser row: a pixmap label, a text label, a stretching spacer and a 20-pixel
 * "..." tool button. The button holds focus for the whole widget and sends clicks to the
 * subclass's buttonClicked. It is filtered so that it does not take Enter, Return or Escape.
 * Subclasses refresh both labels through showValue.
 */
#include "zochooseredit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

void zoSetLeadingMargin(QLayout *layout)
{
    // In left-to-right layouts the 4-pixel gap goes on the left, otherwise on the right, so it
    // always sits at the leading edge.
    if (QApplication::layoutDirection() == Qt::LeftToRight)
        layout->setContentsMargins(4, 0, 0, 0);
    else
        layout->setContentsMargins(0, 0, 4, 0);
}

ZoChooserEdit::ZoChooserEdit(QWidget *parent, const QString &buttonName)
    : QWidget(parent), m_pixmapLabel(new QLabel), m_label(new QLabel), m_button(new QToolButton)
{
    auto *layout = new QHBoxLayout(this);
    zoSetLeadingMargin(layout);
    layout->setSpacing(0);
    layout->addWidget(m_pixmapLabel);
    layout->addWidget(m_label);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Ignored));

    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    m_button->setFixedWidth(20);
    // Focus given to the chooser passes to the button, and copying the button's policy lets the
    // chooser be tabbed into.
    setFocusProxy(m_button);
    setFocusPolicy(m_button->focusPolicy());
    m_button->setText(QStringLiteral("..."));
    m_button->setAccessibleName(buttonName);
    m_button->installEventFilter(this);
    connect(m_button, SIGNAL(clicked()), this, SLOT(buttonClicked()));
    layout->addWidget(m_button);
}

void ZoChooserEdit::showValue(const QPixmap &pixmap, const QString &text)
{
    m_pixmapLabel->setPixmap(pixmap);
    m_label->setText(text);
}

// Enter, Return and Escape belong to the cell around the editor, not to the button.
bool ZoChooserEdit::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_button && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Enter || key == Qt::Key_Return) {
            // Returning true keeps the key from the button. Leaving the event unaccepted lets Qt
            // pass it on to the parent widgets.
            e->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}
