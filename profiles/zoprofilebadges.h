#pragma once

#include <QModelIndex>
#include <QPixmap>

class QPainter;
class QRect;

// The graphics-card badges of H.264 profiles, drawn by both selector popups.
class ZoProfileBadges
{
public:
    ZoProfileBadges();      // loads the skin's images; a missing file draws nothing

    // The badges a profile row asks for, right-aligned in the rect: one 25 px
    // from the right edge, a second 45 px from it when both are asked for and
    // allowed.
    void paint(QPainter *painter, const QRect &rect, const QModelIndex &index, bool allowBoth) const;

private:
    QPixmap m_cuda;
    QPixmap m_ati;
    QPixmap m_cudaGray;
    QPixmap m_atiGray;
};
