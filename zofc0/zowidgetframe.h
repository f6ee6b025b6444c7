#pragma once

#include <QPointer>
#include <QWidget>

// The top-level window with the desktop's decorations that carries a main
// window; closing it asks the main window first.
class ZoWidgetFrame : public QWidget
{
    Q_OBJECT
public:
    explicit ZoWidgetFrame(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~ZoWidgetFrame() override;

    void setContent(QWidget *content);
    bool isBeingDestroyed() const { return m_destroying; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<QWidget> m_content;
    bool m_destroying = false;
};
