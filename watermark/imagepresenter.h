#pragma once

#include <QFrame>
#include <QPixmap>

class QPainter;

// Draws over a presenter's picture after the picture itself.
class ImagePresenterHandler
{
public:
    virtual ~ImagePresenterHandler() = default;
    virtual void paintOverlay(QPainter *painter, const QRect &pictureRect, const QSize &imageSize) = 0;
};

// Shows one picture scaled to fit, centred on black, keeping its aspect.
class ImagePresenter : public QFrame
{
    Q_OBJECT
public:
    explicit ImagePresenter(QWidget *parent);

    void setImage(const QString &path);
    void setAspectRatio(int widthPart, int heightPart);
    void setHandler(ImagePresenterHandler *handler);
    QRect pictureRect() const;
    QSize imageSize() const;

    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updatePictureRect();

    int m_ratioWidth = -1;
    int m_ratioHeight = -1;
    QSize m_imageSize;
    QRect m_pictureRect;
    QPixmap m_pixmap;
    QString m_imagePath;
    ImagePresenterHandler *m_handler = nullptr;
};
