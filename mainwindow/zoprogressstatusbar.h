#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The foot of the main window: one line of text above a progress bar. A line
// too long for the bar ends in an ellipsis and shows whole as its tool tip.
class ZoProgressStatusBar : public QWidget
{
    Q_OBJECT
public:
    explicit ZoProgressStatusBar(QWidget *parent = nullptr);

    // Paints the new text before returning, also while the event loop waits.
    void setText(const QString &text);
    void setValue(int value);
    void setRange(int minimum, int maximum);

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showFitting();

    QString m_text;
    QLabel *m_label;
    QProgressBar *m_progress;
};
