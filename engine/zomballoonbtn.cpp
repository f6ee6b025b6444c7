/*
 * A 21×21 tool button that shows the hot-key balloon and hides it again. A click raises ActivePPT,
 * places the balloon with clickPlacement and starts a one-second timer. on_timeOut hides the
 * balloon on the tick after 9999 ms, which is the tenth tick. While the balloon is visible, each
 * repaint of the button moves it with repaintPlacement so that it stays on screen. A click on the
 * balloon itself is forwarded as this button's ActivePPT.
 */
#include "zomballoonbtn.h"
#include "vorpaneunits.h"
#include "zomballoonlabel.h"

#include <QTimer>

namespace {
constexpr int kTickMs = 1000;
constexpr int kShownMs = 9999;   // hidden at the tick after this
} // namespace

ZomBalloonBtn::ZomBalloonBtn(QWidget *parent)
    : QToolButton(parent)
{
    setObjectName(QStringLiteral("control_balloon"));
    setToolTip(tr("Tip"));
    setAccessibleName(toolTip());
    setFixedSize(21, 21);
    m_balloon = new ZomBalloonLabel(this);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &ZomBalloonBtn::on_timeOut);
    connect(this, &QToolButton::clicked, this, &ZomBalloonBtn::on_clickBalloonBtn);
    connect(m_balloon, &ZomBalloonLabel::ActivePPT, this, &ZomBalloonBtn::on_ActivePPT);
}

int ZomBalloonBtn::nativeHeight() const
{
    // The height comes from the native parent window when there is one, and otherwise from the
    // top-level window.
    const QWidget *native = nativeParentWidget();
    return (native ? native : window())->height();
}

QPoint ZomBalloonBtn::clickPlacement(const QPoint &g, const QSize &balloon, int nativeHeight)
{
    // Example: g=(500,700), a 200×80 balloon and nativeHeight 40 give (300, 605). The balloon's
    // right edge meets the button's left edge.
    return QPoint(g.x() - balloon.width(), g.y() - nativeHeight - balloon.height() + 25);
}

QPoint ZomBalloonBtn::repaintPlacement(const QPoint &g, const QSize &balloon, const QSize &button, int nativeHeight,
                                       int screenWidth, const QPoint &current)
{
    const int lw = balloon.width(), lh = balloon.height();
    const bool roomLeft = g.x() - lw >= 0;
    const bool roomAbove = g.y() - lh >= 0;
    // With room above, the balloon goes up and to the left, or to the right of the 21-pixel button
    // when the left has no room. Without room above, it goes below and to the right if the left
    // has no room. Otherwise it goes below and to the left if it would pass the screen width, and
    // below and to the right if it has room on the left. When g.x() - lw is exactly 0, it stays at
    // current.
    if (roomAbove)
        return roomLeft ? QPoint(g.x() - lw, g.y() - lh - nativeHeight + 25) : QPoint(g.x() + 21, g.y() - lh - 5);
    if (!roomLeft)
        return QPoint(g.x() + button.width() + 5, g.y() + button.height());
    if (g.x() + lw > screenWidth)
        return QPoint(g.x() - lw, g.y() + 21);
    if (g.x() - lw > 0)
        return QPoint(g.x() + button.width() + 5, g.y() + button.height());
    return current;
}

void ZomBalloonBtn::on_ActivePPT()
{
    emit ActivePPT();
}

void ZomBalloonBtn::on_clickBalloonBtn()
{
    emit ActivePPT();
    m_shown = true;
    const QPoint g = mapToGlobal(QPoint(0, 0));
    m_balloon->setGeometry(QRect(clickPlacement(g, m_balloon->size(), nativeHeight()), m_balloon->size()));
    m_balloon->show();
    m_elapsed = 0;
    // A new click restarts the count, so the balloon gets a full ten seconds from the last click.
    m_timer->start(kTickMs);
}

void ZomBalloonBtn::on_timeOut()
{
    m_elapsed += kTickMs;
    if (m_elapsed <= kShownMs)
        return;
    m_elapsed = 0;
    m_shown = false;
    // The interval is zeroed before the timer stops; the next click sets the interval again with
    // start(kTickMs).
    m_timer->setInterval(0);
    m_timer->stop();
    m_balloon->hide();
}

void ZomBalloonBtn::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    if (!m_balloon->isVisible())
        return;
    const QPoint g = mapToGlobal(QPoint(0, 0));
    // The move only runs while the balloon is visible, and the screen width comes from
    // Vorpaneunits::GetScreenSize.
    m_balloon->move(repaintPlacement(g, m_balloon->size(), size(), nativeHeight(),
                                     Vorpaneunits::GetScreenSize().width(), m_balloon->pos()));
}
