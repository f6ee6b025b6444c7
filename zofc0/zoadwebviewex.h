#pragma once

#include <QTextBrowser>

// The getting-started web panel without a network: it shows nothing and
// downloads nothing. The shipped form has no place for it.
class ZoAdWebViewEx : public QTextBrowser
{
    Q_OBJECT
public:
    ZoAdWebViewEx(QWidget *parent, int width, int height, int type);

    void setAdType(int type);
    int adType() const;
    void startDownloadAds();
    void setAdWidgetSize(int width, int height);

private:
    int m_type;
};
