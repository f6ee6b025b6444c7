/*
 * A QLabel that paints a loaded image inside a thin frame, scaled to fit its size with the aspect
 * ratio kept, and emits clicked on a left-button release. An optional 14x14 mark from the current
 * skin is drawn at its top-left corner.
 */
#include "qimagelabel.h"

#include "zoskin.h"
#include "zoskinitemmodel.h"

#include <QMouseEvent>
#include <QPainter>

QImageLabel::QImageLabel(QWidget *parent)
    : QLabel(parent)
{
}

QImageLabel::~QImageLabel() = default;

bool QImageLabel::loadImage(const QString &path)
{
    QImage loaded;
    // If loading fails, the previous image stays in place.
    if (!loaded.load(path))
        return false;
    m_image = loaded;
    update();
    return true;
}

void QImageLabel::loadRecordedMark()
{
    // The mark image is created before the skin is checked, so turning the mark on without a skin
    // leaves a null image that paintEvent skips.
    if (!m_recordedMark)
        m_recordedMark = std::make_unique<QImage>();
    ZoSkin *skin = ZoSkinItemModel::instance()->currentSkin();
    if (!skin)
        return;
    const QFileInfo file = skin->fileInfo(QStringLiteral("media_rehease.png"));
    if (file.exists())
        m_recordedMark->load(file.absoluteFilePath());
}

void QImageLabel::setRecordedMark(bool on)
{
    if (on)
        loadRecordedMark();
    else
        m_recordedMark.reset();
    update();
}

void QImageLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void QImageLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Ignoring the event passes double-clicks on to the parent widget.
    event->ignore();
}

void QImageLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (m_image.isNull())
        return;
    const int w = width();
    const int h = height();
    const QImage scaled = m_image.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(this);
    painter.drawRect(QRect(QPoint(0, 0), QPoint(w - 2, h - 2)));
    painter.drawImage(QRect(QPoint(1, 1), QPoint(w - 2, h - 2)), scaled);
    if (m_recordedMark && !m_recordedMark->isNull())
        painter.drawImage(QRect(0, 0, 14, 14), *m_recordedMark);
}
