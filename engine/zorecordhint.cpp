/*
 * Shows the skin's record_light.gif in a 9 x 9 label and plays it only while the label is shown.
 * The movie starts paused with the label hidden. Show and hide events then resume and pause it.
 */
#include "zorecordhint.h"
#include "vorpaneunits.h"
#include "zoskinitemmodel.h"

#include <QEvent>
#include <QMovie>

ZoRecordHint::ZoRecordHint(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("hintlight"));
    setFixedSize(9, 9);
    if (!parent) {
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
        setGeometry(parentlessGeometry(Vorpaneunits::GetScreenSize()));
    }
    m_movie = new QMovie(ZoSkinItemModel::currentAppSkinUrl() + QStringLiteral("/record_light.gif"), QByteArray(),
                         this);
    m_movie->start();
    setMovie(m_movie);
    // Starting and then pausing at once loads the first frame, so the light is drawn still.
    m_movie->setPaused(true);
    hide();
}

ZoRecordHint::~ZoRecordHint()
{
    m_movie->stop();
}

QRect ZoRecordHint::parentlessGeometry(const QSize &screen)
{
    // Example: on a 1920 x 1080 screen the light sits at (1831, 991), 80 pixels in from the right
    // and bottom edges.
    return QRect(screen.width() - 89, screen.height() - 89, 9, 9);
}

bool ZoRecordHint::event(QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (m_movie->state() != QMovie::Running)
            m_movie->setPaused(false);
    } else if (event->type() == QEvent::Hide) {
        if (m_movie->state() != QMovie::Paused)
            m_movie->setPaused(true);
    }
    return QLabel::event(event);
}
