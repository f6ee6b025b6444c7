/*
 * Implements the list pane of the group popup and its two scroll buttons. Each pane lays an up and
 * a down button over its top and bottom edges. While the pointer rests on a button, that button's
 * 250 ms timer emits MoveItem, and the pane's scrollItem scrolls by one row and then decides which
 * buttons to show. Moving the pointer makes the row under it current and counts each change. In
 * hover mode a 150 ms settle timer turns those counts into currentRowChangedDelay. Leaving or
 * hiding the pane stops that timer and puts back the row last announced.
 */
#include "zoitemlistbox.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

ZoHoverButton::ZoHoverButton(bool up, QWidget *parent)
    : QPushButton(parent)
    , m_up(up)
{
    setObjectName(up ? QStringLiteral("ZoHoverUp") : QStringLiteral("ZoHoverDown"));
    setIcon(style()->standardIcon(up ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
    setAccessibleName(up ? tr("Scroll Up") : tr("Scroll Down"));
    // Without focus, pressing a button cannot take the focus away from the list, which
    // mouseMoveEvent gives to the pane under the pointer.
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(14);
    setIconSize(QSize(10, 10));
}

ZoHoverButton::~ZoHoverButton() = default;

void ZoHoverButton::timerEvent(QTimerEvent *event)
{
    // Timer ids are never 0, so after stopTimer no late event can still count as a repeat.
    if (event->timerId() == m_timer && m_timer != 0)
        emit MoveItem(m_up);
    else
        QPushButton::timerEvent(event);
}

void ZoHoverButton::enterEvent(QEvent *event)
{
    // A second enter without a leave between them does not start a second repeat timer.
    if (m_timer == 0)
        m_timer = startTimer(250);
    QPushButton::enterEvent(event);
}

void ZoHoverButton::leaveEvent(QEvent *event)
{
    stopTimer();
    QPushButton::leaveEvent(event);
}

void ZoHoverButton::hideEvent(QHideEvent *event)
{
    // updateHoverButtons hides a button once its end row is in view, possibly with the pointer
    // still on it; stopping the timer here ends the repeating.
    stopTimer();
    QPushButton::hideEvent(event);
}

void ZoHoverButton::stopTimer()
{
    if (m_timer != 0) {
        killTimer(m_timer);
        m_timer = 0;
    }
}

ZoItemListBox::ZoItemListBox(bool hoverMode, QWidget *parent)
    : QListWidget(parent)
    , m_up(new ZoHoverButton(true, this))
    , m_down(new ZoHoverButton(false, this))
    , m_hoverMode(hoverMode)
{
    // The layout sits on the list widget itself, so the stretch keeps one button at the top edge
    // and one at the bottom, over the rows.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addStretch();
    layout->addWidget(m_down);
    // The buttons stay hidden until showEvent, wheelEvent or scrollItem find that rows lie out of
    // view.
    m_up->hide();
    m_down->hide();
    // Tracking on both the widget and its viewport delivers move events with no button held, which
    // hover selection depends on.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoScroll(false);
    connect(m_up, &ZoHoverButton::MoveItem, this, &ZoItemListBox::scrollItem);
    connect(m_down, &ZoHoverButton::MoveItem, this, &ZoItemListBox::scrollItem);
}

ZoItemListBox::~ZoItemListBox() = default;

QSize ZoItemListBox::sizeHint() const
{
    return QSize(40, 200);
}

void ZoItemListBox::timerEvent(QTimerEvent *event)
{
    // Only the settle timer is handled here; every other timer goes to the base class.
    if (event->timerId() != m_settleTimer || m_settleTimer == 0) {
        QListWidget::timerEvent(event);
        return;
    }
    // The row is announced on a tick that finds exactly one counted move. Example: the pointer
    // crosses rows 2, 3 and 4 within one tick, so m_moves is 3 and is reset to 1; if the pointer
    // stays on row 4 until the next tick, row 4 is announced.
    if (m_moves == 1) {
        m_moves = 0;
        m_lastRow = currentRow();
        emit currentRowChangedDelay(m_lastRow);
    } else {
        m_moves = currentRow() >= 0 ? 1 : 0;
    }
}

void ZoItemListBox::mousePressEvent(QMouseEvent *event)
{
    QAbstractItemView::mousePressEvent(event);
}

void ZoItemListBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    // The settle timer starts on the first move and keeps running until stopSettling.
    if (m_hoverMode && m_settleTimer == 0)
        m_settleTimer = startTimer(150);
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid()) {
        // Over empty space the current row is cleared without counting a move, so the next tick
        // sets m_moves to 0.
        setCurrentIndex(QModelIndex());
    } else if (index != currentIndex()) {
        setCurrentIndex(index);
        ++m_moves;
    }
}

void ZoItemListBox::wheelEvent(QWheelEvent *event)
{
    // The wheel still scrolls through the hidden scroll bar; the buttons are then updated to match
    // the new position.
    QAbstractScrollArea::wheelEvent(event);
    updateHoverButtons();
}

void ZoItemListBox::leaveEvent(QEvent *event)
{
    stopSettling();
    QListWidget::leaveEvent(event);
}

void ZoItemListBox::showEvent(QShowEvent *event)
{
    QListWidget::showEvent(event);
    updateHoverButtons();
}

void ZoItemListBox::hideEvent(QHideEvent *event)
{
    stopSettling();
    QListWidget::hideEvent(event);
}

// Leaving the pane brings back the highlight of the row last announced.
void ZoItemListBox::stopSettling()
{
    if (m_settleTimer == 0)
        return;
    killTimer(m_settleTimer);
    m_settleTimer = 0;
    m_moves = 0;
    // The highlight that followed the pointer goes back to m_lastRow, which is -1 before anything
    // has been announced.
    if (currentRow() != m_lastRow)
        setCurrentRow(m_lastRow);
}

bool ZoItemListBox::isRowVisible(int row) const
{
    const QRect rect = visualItemRect(item(row));
    const int centre = (rect.top() + rect.bottom()) / 2;
    // A row counts as visible when its vertical centre lies strictly inside the pane. Example: in
    // a 200 px pane, a row spanning 190 to 209 has centre 199 and is visible.
    return centre > 0 && centre < height();
}

void ZoItemListBox::updateHoverButtons()
{
    if (count() == 0) {
        m_up->hide();
        m_down->hide();
        return;
    }
    m_up->setVisible(!isRowVisible(0));
    m_down->setVisible(!isRowVisible(count() - 1));
}

void ZoItemListBox::scrollItem(bool bUp)
{
    if (bUp) {
        int first = 0;
        while (first < count() && !isRowVisible(first))
            ++first;
        // The topmost visible row is found first, then the row above it is brought into view.
        // Example: rows 3 to 9 in view, so row 2 is scrolled in; nothing happens when no row is
        // visible.
        if (first > 0 && first < count())
            scrollToItem(item(first - 1), EnsureVisible);
    } else {
        int last = count() - 1;
        while (last >= 0 && !isRowVisible(last))
            --last;
        // This is the mirror of the upward case: the row below the lowest visible row is brought
        // into view.
        if (last >= 0 && last < count() - 1)
            scrollToItem(item(last + 1), EnsureVisible);
    }
    updateHoverButtons();
}
