/*
 * A fixed-size QTextBrowser that stores an ad type number and never follows links; starting a
 * download only clears what it shows.
 */
#include "zoadwebviewex.h"

ZoAdWebViewEx::ZoAdWebViewEx(QWidget *parent, int width, int height, int type)
    : QTextBrowser(parent), m_type(type)
{
    setOpenLinks(false);
    setAdWidgetSize(width, height);
}

void ZoAdWebViewEx::setAdType(int type)
{
    m_type = type;
}

int ZoAdWebViewEx::adType() const
{
    return m_type;
}

void ZoAdWebViewEx::startDownloadAds()
{
    clear();
}

void ZoAdWebViewEx::setAdWidgetSize(int width, int height)
{
    setFixedSize(width, height);
}
