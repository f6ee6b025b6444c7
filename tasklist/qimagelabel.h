#pragma once

#include <QImage>
#include <QLabel>

#include <memory>

// A label that paints a picture scaled into its frame, with the recorded
// mark at its top-left corner when asked, and reports left clicks.
class QImageLabel : public QLabel
{
    Q_OBJECT
public:
    explicit QImageLabel(QWidget *parent = nullptr);
    ~QImageLabel() override;

    // Repaints when the file loaded; a file that does not load keeps the old picture.
    bool loadImage(const QString &path);
    void loadRecordedMark();
    void setRecordedMark(bool on);
    bool hasRecordedMark() const { return m_recordedMark != nullptr; }
    const QImage &image() const { return m_image; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    std::unique_ptr<QImage> m_recordedMark;
};
