/*
 * Loads the graphics-card badge images from the skin folder and draws, for a profile row, the
 * badges its model data asks for, using the grey images when the row's disabled role reads
 * "disable".
 */
#include "zoprofilebadges.h"

#include "zopref.h"
#include "zoprofilemodel.h"

#include <QPainter>

namespace {

QPixmap badge(const QString &name)
{
    // The path joins the skin folder, the application code and the profile subfolder.
    return QPixmap(ZoPref::skinDir() + QStringLiteral("/app_") + ZoPref::appCode() + QStringLiteral("/profile/") + name);
}

} // namespace

ZoProfileBadges::ZoProfileBadges()
    : m_cuda(badge(QStringLiteral("cuba.png")))
    , m_ati(badge(QStringLiteral("ati.png")))
    , m_cudaGray(badge(QStringLiteral("cuba_gray.png")))
    , m_atiGray(badge(QStringLiteral("ati_gray.png")))
{
}

void ZoProfileBadges::paint(QPainter *painter, const QRect &rect, const QModelIndex &index, bool allowBoth) const
{
    const bool cuda = index.data(ZoProfileModel::CudaRole).toBool();
    const bool ati = index.data(ZoProfileModel::AtiRole).toBool();
    const bool gray = index.data(ZoProfileModel::DisabledRole).toString() == QLatin1String("disable");
    const QPixmap &cudaImage = gray ? m_cudaGray : m_cuda;
    const QPixmap &atiImage = gray ? m_atiGray : m_ati;
    // Example: a rect whose right edge is at 300 gets a single badge at x 275; with both badges,
    // the first is drawn at 255.
    const int x = rect.right() - 25;
    if (cuda && ati) {
        // A row that asks for both badges while allowBoth is false gets none at all.
        if (!allowBoth)
            return;
        painter->drawPixmap(rect.right() - 45, rect.top(), cudaImage);
        painter->drawPixmap(x, rect.top(), atiImage);
    } else if (cuda) {
        painter->drawPixmap(x, rect.top(), cudaImage);
    } else if (ati) {
        painter->drawPixmap(x, rect.top(), atiImage);
    }
}
