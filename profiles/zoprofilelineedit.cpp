#include "zoprofilelineedit.h"

#include "vorpaneunits.h"
#include "zolog.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

ZoProfileLineEdit::ZoProfileLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // A text set by the owner (no edit of the user's) is the name in use.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!isModified())
            m_takenName = text();
    });
}

ZoProfileLineEdit::~ZoProfileLineEdit() = default;

void ZoProfileLineEdit::checkName(const char *function)
{
    const QString problem = m_check ? m_check(text()) : Vorpaneunits::FileNameProblem(text());
    if (problem.isEmpty()) {
        setModified(false);
        m_takenName = text();
        emit fileNameChange();
        return;
    }
    ZO_LOG_POS(function);
    writeLog("Input invalid char");
    // The whole edit goes, not its last step: what stays in the field is
    // the name in use, so leaving it later takes nothing by surprise.
    setText(m_takenName);
    emit nameRefused(problem);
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

// Every way out of the field ends an edit not yet taken, except the field's
// own popup. Unedited text is its owner's already.
void ZoProfileLineEdit::focusOutEvent(QFocusEvent *event)
{
    if (event->reason() != Qt::PopupFocusReason && isModified())
        checkName("ZoProfileLineEdit::focusOutEvent");
    QLineEdit::focusOutEvent(event);
}
