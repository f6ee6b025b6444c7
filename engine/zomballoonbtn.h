#pragma once

#include <QPoint>
#include <QSize>
#include <QToolButton>

class QTimer;
class ZomBalloonLabel;

// The record panel's tip button: a click shows the hot-key balloon for ten
// seconds and brings the show forward.
class ZomBalloonBtn : public QToolButton
{
    Q_OBJECT
public:
    explicit ZomBalloonBtn(QWidget *parent = nullptr);

    ZomBalloonLabel *balloon() const { return m_balloon; }
    bool isShown() const { return m_shown; }

    // Where a click puts the balloon: left of the button, its bottom above
    // the panel. g is the button's global top-left, nativeHeight the height
    // of the button's native parent window.
    static QPoint clickPlacement(const QPoint &g, const QSize &balloon, int nativeHeight);
    // Where a repaint moves a visible balloon so that it stays on screen;
    // current when it stays where it is.
    static QPoint repaintPlacement(const QPoint &g, const QSize &balloon, const QSize &button, int nativeHeight,
                                   int screenWidth, const QPoint &current);

signals:
    void ActivePPT();

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void on_ActivePPT();
    void on_timeOut();
    void on_clickBalloonBtn();

private:
    int nativeHeight() const;

    int m_elapsed = 0;
    QTimer *m_timer;
    bool m_shown = false;
    ZomBalloonLabel *m_balloon;
};
