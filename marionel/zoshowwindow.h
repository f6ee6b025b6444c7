#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

class ZoShowRecording;

// The full-screen show of a recording: the current slide scaled to fit on
// black; keys and clicks steer the show. Lives on the GUI thread.
class ZoShowWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ZoShowWindow(std::shared_ptr<ZoShowRecording> show);

    // The show window made last while it exists (one show runs at a time):
    // the window the record panel rides on. GUI thread only.
    static ZoShowWindow *current();

public slots:
    // Shows the current slide, or closes the window once the show ended.
    void refresh();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void raiseStayOnTopWindows();

    std::shared_ptr<ZoShowRecording> m_show;
    QImage m_picture;
    int m_shown = 0;
};
