/*
 * Shows a bool property as a check box whose text follows its state. A left press anywhere on the
 * widget clicks the box, and the box's toggled is passed on as the widget's own signal. The text
 * can be hidden, and it reappears matching the current state.
 */
#include "zobooledit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMouseEvent>

#include "zochooseredit.h"

ZoBoolEdit::ZoBoolEdit(QWidget *parent) : QWidget(parent), m_checkBox(new QCheckBox(this))
{
    auto *layout = new QHBoxLayout;
    zoSetLeadingMargin(layout);
    layout->addWidget(m_checkBox);
    setLayout(layout);
    // The check box's toggled is forwarded, so listeners see clicks both on the box and on the
    // rest of the cell.
    connect(m_checkBox, SIGNAL(toggled(bool)), this, SIGNAL(toggled(bool)));
    // Focus goes to the check box, so keyboard toggling works when the cell has focus.
    setFocusProxy(m_checkBox);
    m_checkBox->setText(QStringLiteral("True"));
}

void ZoBoolEdit::setChecked(bool checked)
{
    m_checkBox->setChecked(checked);
    // The text is refreshed after the state changes, because setChecked alone leaves the label as
    // it was.
    showText();
}

void ZoBoolEdit::setTextVisible(bool visible)
{
    if (m_textVisible == visible)
        return;
    m_textVisible = visible;
    if (visible)
        showText();
    else
        m_checkBox->setText(QString());
}

void ZoBoolEdit::showText()
{
    if (m_textVisible)
        m_checkBox->setText(m_checkBox->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
}

bool ZoBoolEdit::blockCheckBoxSignals(bool block)
{
    return m_checkBox->blockSignals(block);
}

void ZoBoolEdit::mousePressEvent(QMouseEvent *event)
{
    // Only a press with just the left button held toggles. Any other press goes to the base
    // handler.
    if (event->buttons() == Qt::LeftButton) {
        m_checkBox->click();
        event->accept();
    } else {
        QWidget::mousePressEvent(event);
    }
}
