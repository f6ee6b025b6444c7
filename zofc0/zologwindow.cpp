#include "zologwindow.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QTextEdit>
#include <QVBoxLayout>

ZoLogWindow::ZoLogWindow(QWidget *parent)
    : ZoWidget(parent, Qt::Window), m_chooser(new QComboBox(this)), m_textView(new QTextEdit(this))
{
    m_chooser->setObjectName(QStringLiteral("chooser"));
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setReadOnly(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_chooser);
    layout->addWidget(m_textView, 1);
}

void ZoLogWindow::setModel(QAbstractItemModel *model)
{
    m_chooser->setModel(model);
}

void ZoLogWindow::setModelColumn(int column)
{
    m_chooser->setModelColumn(column);
}

void ZoLogWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    ZoWidget::keyPressEvent(event);
}

QComboBox *ZoLogWindow::chooser() const
{
    return m_chooser;
}

QTextEdit *ZoLogWindow::textView() const
{
    return m_textView;
}
