#pragma once

#include <QListWidget>
#include <QPushButton>

// A button that, while the pointer rests on it, asks its list to scroll one
// row every 250 ms.
class ZoHoverButton : public QPushButton
{
    Q_OBJECT
public:
    ZoHoverButton(bool up, QWidget *parent = nullptr);
    ~ZoHoverButton() override;

    int repeatTimerId() const { return m_timer; }

signals:
    void MoveItem(bool bUp);

protected:
    void timerEvent(QTimerEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void stopTimer();

    int m_timer = 0;
    bool m_up;
};

// A pane of the group popup: scrolled by hover buttons instead of a scroll
// bar; in hover mode the row under the pointer is announced once it has
// settled for a moment.
class ZoItemListBox : public QListWidget
{
    Q_OBJECT
public:
    ZoItemListBox(bool hoverMode, QWidget *parent = nullptr);
    ~ZoItemListBox() override;

    QSize sizeHint() const override;
    bool isRowVisible(int row) const;
    void updateHoverButtons();
    ZoHoverButton *upButton() const { return m_up; }
    ZoHoverButton *downButton() const { return m_down; }
    int settleTimerId() const { return m_settleTimer; }

signals:
    void currentRowChangedDelay(int row);

public slots:
    void scrollItem(bool bUp);

protected:
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void stopSettling();

    ZoHoverButton *m_up;
    ZoHoverButton *m_down;
    bool m_hoverMode;
    int m_settleTimer = 0;
    int m_lastRow = -1;
    int m_moves = 0;
};
