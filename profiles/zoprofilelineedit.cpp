#include "zoprofilelineedit.h"

#include "vorpaneunits.h"
#include "zolog.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

ZoProfileLineEdit::ZoProfileLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

ZoProfileLineEdit::~ZoProfileLineEdit() = default;

void ZoProfileLineEdit::checkName(const char *function)
{
    if (Vorpaneunits::IsFileNameValid(text())) {
        emit fileNameChange();
        return;
    }
    ZO_LOG_POS(function);
    writeLog("Input invalid char");
    undo();
}

void ZoProfileLineEdit::mousePressEvent(QMouseEvent *event)
{
    if (objectName() == QLatin1String("nameDisplay")
        && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton))
        emit mouseClick();
    QLineEdit::mousePressEvent(event);
}

void ZoProfileLineEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        undo();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        checkName("ZoProfileLineEdit::keyPressEvent");
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

void ZoProfileLineEdit::focusOutEvent(QFocusEvent *event)
{
    if (event->reason() == Qt::MouseFocusReason)
        checkName("ZoProfileLineEdit::focusOutEvent");
    QLineEdit::focusOutEvent(event);
}
