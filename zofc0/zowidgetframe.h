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

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPointer<QWidget> m_content;
    QPointer<QAction> m_closeAction;
    bool m_destroying = false;
    bool m_shownBefore = false;
};
