/*
 * Keeps the full status text in m_text and shows either that text or, when it is wider than the
 * label, a plain-text copy cut with an ellipsis, with the whole line in the tool tip. setText and
 * every resize run the fitting again, so the cut follows the label's current width. Value and
 * range go straight to the progress bar.
 */
#include "zoprogressstatusbar.h"

#include <QLabel>
#include <QProgressBar>
#include <QTextDocument>
#include <QVBoxLayout>

ZoProgressStatusBar::ZoProgressStatusBar(QWidget *parent)
    : QWidget(parent), m_label(new QLabel(this)), m_progress(new QProgressBar(this))
{
    setObjectName(QStringLiteral("progressStatusBar"));
    m_label->setObjectName(QStringLiteral("progressLabel"));
    m_progress->setObjectName(QStringLiteral("progressBarStatus"));
    m_progress->setTextVisible(false);
    m_progress->setAccessibleName(tr("Progress"));
    // A long line must not widen the window: it is cut to the bar instead.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_label);
    layout->addWidget(m_progress);
    layout->addStretch(0);
}

void ZoProgressStatusBar::setText(const QString &text)
{
    m_text = text;
    showFitting();
    repaint();
}

void ZoProgressStatusBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    showFitting();
}

void ZoProgressStatusBar::showFitting()
{
    QTextDocument line;
    line.setDefaultFont(m_label->font());
    line.setDocumentMargin(0);
    // Measuring through a QTextDocument sizes rich text by its drawn width, not by the width of
    // its markup.
    if (Qt::mightBeRichText(m_text))
        line.setHtml(m_text);
    else
        line.setPlainText(m_text);
    const int room = m_label->contentsRect().width();
    // A width of zero or less, as before the first layout, has nothing to measure against, so the
    // text is shown unchanged.
    if (room <= 0 || line.idealWidth() <= room) {
        m_label->setText(m_text);
        m_label->setToolTip(QString());
        return;
    }
    // Eliding works on plain text, so a cut line loses its markup and formatting.
    const QString whole = line.toPlainText();
    m_label->setText(m_label->fontMetrics().elidedText(whole, Qt::ElideRight, room));
    m_label->setToolTip(whole);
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
    // pixelSize is -1 for a font given in points; the base hint then stands.
    const int pixelSize = font().pixelSize();
    if (pixelSize > 0)
        hint.setHeight(pixelSize);
    return hint;
}
