#pragma once

#include <QLabel>
#include <QRect>

class QMovie;

// The blinking recording light: the skin's animated record_light.gif in a
// 9 x 9 label. The animation plays exactly while the light is shown.
class ZoRecordHint : public QLabel
{
    Q_OBJECT
public:
    // Without a parent the light is a small window of its own near the
    // bottom-right corner of the primary screen.
    explicit ZoRecordHint(QWidget *parent = nullptr);
    ~ZoRecordHint() override;

    // Where a light without a parent sits on a screen of this size.
    static QRect parentlessGeometry(const QSize &screen);

protected:
    bool event(QEvent *event) override;

private:
    QMovie *m_movie;
};
