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

QString ZoProfileLineEdit::nameProblem(const QString &name)
{
    if (Vorpaneunits::IsFileNameValid(name))
        return QString();
    if (name.isEmpty())
        return tr("A file name cannot be empty.");
    if (name.startsWith(QLatin1Char(' ')) || name.startsWith(QLatin1Char('\t')))
        return tr("A file name cannot begin with a space or a tab.");
    if (name.startsWith(QLatin1Char('.')))
        return tr("A file name cannot begin with \".\".");
    if (name.endsWith(QLatin1Char('\t')))
        return tr("A file name cannot end with a tab.");
    for (const QChar c : name) {
        // A character that spoils any name is one of the forbidden ones.
        if (!Vorpaneunits::IsFileNameValid(QStringLiteral("a%1a").arg(c)))
            return tr("A file name cannot contain any of these characters: \" * / : < > ? \\ |");
    }
    return tr("%1 is a reserved name and cannot be a file name.").arg(name);
}

void ZoProfileLineEdit::checkName(const char *function)
{
    const QString problem = nameProblem(text());
    if (problem.isEmpty()) {
        setModified(false);
        emit fileNameChange();
        return;
    }
    ZO_LOG_POS(function);
    writeLog("Input invalid char");
    undo();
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
