/*
 * Shows one picture file scaled to fit, with black around it, and keeps the pixmap's aspect ratio.
 * setImage and resizeEvent recompute a centred rectangle inside a 2-pixel margin. paintEvent draws
 * a smoothly scaled copy into that rectangle and then passes the same painter to the handler.
 * setAspectRatio only changes what heightForWidth reports to layouts.
 */
#include "imagepresenter.h"

#include <QPainter>

ImagePresenter::ImagePresenter(QWidget *parent)
    : QFrame(parent)
    , m_imageSize(-1, -1)
{
    // The black background shows as the bars beside or above a picture whose ratio differs from
    // the widget's.
    setStyleSheet(QStringLiteral("background-color: rgb(0, 0, 0)"));
}

void ImagePresenter::setImage(const QString &path)
{
    // The same path does not reload, so a file changed on disk keeps its old pixmap.
    if (path == m_imagePath)
        return;
    m_pixmap = QPixmap(path);
    m_imagePath = path;
    // The constructor sets -1 x -1, meaning no image yet. A failed load sets 0 x 0 instead.
    m_imageSize = m_pixmap.isNull() ? QSize(0, 0) : m_pixmap.size();
    updatePictureRect();
    update();
}

void ImagePresenter::setAspectRatio(int widthPart, int heightPart)
{
    m_ratioWidth = widthPart;
    m_ratioHeight = heightPart;
}

void ImagePresenter::setHandler(ImagePresenterHandler *handler)
{
    m_handler = handler;
}

QRect ImagePresenter::pictureRect() const
{
    return m_pictureRect;
}

QSize ImagePresenter::imageSize() const
{
    return m_imageSize;
}

int ImagePresenter::heightForWidth(int width) const
{
    // The ratio fields start at -1 each, so by default -1*w/-1 = w gives a square. With a 16:9
    // ratio, a width of 320 gives 180.
    if (m_ratioWidth == 0 && m_ratioHeight == 0)
        return QFrame::heightForWidth(width);
    if (m_ratioWidth == 0)
        return width;
    return int(double(m_ratioHeight) * width / m_ratioWidth);
}

void ImagePresenter::updatePictureRect()
{
    // A null pixmap has width 0, so an empty rect makes paintEvent skip drawing.
    if (m_pixmap.width() == 0 || m_pixmap.height() == 0) {
        m_pictureRect = QRect();
        return;
    }
    // The inner area is (width-4) x (height-4). For example, a 404 x 204 widget gives an inner
    // area of 400 x 200.
    QRect r(QPoint(2, 2), QPoint(width() - 3, height() - 3));
    const int w = width() - 4;
    const int h = height() - 4;
    const double ratio = double(m_pixmap.width()) / m_pixmap.height();
    // A wider area pillarboxes, otherwise it letterboxes; h == 0 also takes the else branch.
    // Trace: 400 x 200 with a square image: 2 > 1, d = (400-200)/2 = 100, so left = 102 and right
    // = 301, a width of 200.
    if (h != 0 && double(w) / h > ratio) {
        const int d = int(w - ratio * h) / 2;
        r.setLeft(r.left() + d);
        r.setRight(r.right() - d);
    } else {
        const int d = int(h - w / ratio) / 2;
        r.setTop(r.top() + d);
        r.setBottom(r.bottom() - d);
    }
    m_pictureRect = r;
}

void ImagePresenter::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_pictureRect.isNull() || m_pixmap.isNull() || m_pictureRect.width() <= 0 || m_pictureRect.height() <= 0)
        return;
    QPainter painter(this);
    // The pixmap is rescaled on every paint rather than cached.
    const QPixmap scaled = m_pixmap.scaled(m_pictureRect.width(), m_pictureRect.height(), Qt::KeepAspectRatio,
                                           Qt::SmoothTransformation);
    painter.drawPixmap(m_pictureRect, scaled);
    if (m_handler)
        m_handler->paintOverlay(&painter, m_pictureRect, m_imageSize);
}

void ImagePresenter::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    updatePictureRect();
}
