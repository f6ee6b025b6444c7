#pragma once

#include <QPointer>
#include <QWidget>

class QAction;

// The top-level window with the desktop's decorations that carries a main
// window; closing it asks the main window first. Hidden and shown again (a
// recording, Run Background), it comes back where it stood.
class ZoWidgetFrame : public QWidget
{
    Q_OBJECT
public:
    explicit ZoWidgetFrame(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~ZoWidgetFrame() override;

    void setContent(QWidget *content);
    // The action that the title bar's close button (a close the window
    // manager asks for) triggers in place of hiding the frame.
    void setCloseAction(QAction *action);
    bool isBeingDestroyed() const { return m_destroying; }
    // The size, decoration included, of the frame's first showing, as far
    // as its screen has room for it.
    void setFirstOuterSize(const QSize &size);
    // The content's designed smallest size, made smaller where the screen
    // has not that much room.
    void setContentMinimumSize(const QSize &size);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The frame and its smallest size within the free area of its screen.
    void fitToScreen();

    QPointer<QWidget> m_content;
    QPointer<QAction> m_closeAction;
    bool m_destroying = false;
    QSize m_firstOuterSize;
    QSize m_contentMinimum;
    bool m_shownBefore = false;
    bool m_awaitingDecoration = false;
    // Shown once already: a later show asks for the place it had.
    bool m_placedBefore = false;
};
