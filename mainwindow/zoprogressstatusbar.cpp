#include "zoprogressstatusbar.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

ZoProgressStatusBar::ZoProgressStatusBar(QWidget *parent)
    : QWidget(parent), m_label(new QLabel(this)), m_progress(new QProgressBar(this))
{
    setObjectName(QStringLiteral("progressStatusBar"));
    m_label->setObjectName(QStringLiteral("progressLabel"));
    m_progress->setObjectName(QStringLiteral("progressBarStatus"));
    m_progress->setTextVisible(false);
    m_progress->setAccessibleName(tr("Progress"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_label);
    layout->addWidget(m_progress);
    layout->addStretch(0);
}

void ZoProgressStatusBar::setText(const QString &text)
{
    m_label->setText(text);
    repaint();
}

void ZoProgressStatusBar::setValue(int value)
{
    m_progress->setValue(value);
}

void ZoProgressStatusBar::setRange(int minimum, int maximum)
{
    m_progress->setRange(minimum, maximum);
}

QSize ZoProgressStatusBar::minimumSizeHint() const
{
    QSize hint = QWidget::minimumSizeHint();
    const int pixelSize = font().pixelSize();
    if (pixelSize > 0)
        hint.setHeight(pixelSize);
    return hint;
}
