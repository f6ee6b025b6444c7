#pragma once

#include "zowidgethelper.h"

#include <QMainWindow>

class QAction;
class QTimer;
class ZoSkin;
class ZoWidgetFrame;

class ZoMainWindow : public QMainWindow, public ZoWidgetHelper
{
    Q_OBJECT
public:
    enum FrameworkAction { Exit, Help, About, CheckUpdate };

    explicit ZoMainWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~ZoMainWindow() override;

    // Creates the framework actions; call after the form is set up, so
    // "menuFile" and "menuHelp" can take them.
    void initialize();
    QWidget *widgetFrame() const;
    // The frame's size at its first showing, decoration included, and this
    // window's designed smallest size; both as far as the screen has room.
    void setFirstFrameSize(const QSize &outer);
    void setMinimumSizeOnScreen(const QSize &size);
    void show(bool restoreGeometry);

    void enableUpdateUi(bool on);
    void updateUiNow();

    bool autoCheckUpdate() const;
    void setAutoCheckUpdate(bool on);
    int autoCheckUpdateInterval() const;
    void setAutoCheckUpdateInterval(int days);

    QAction *frameworkAction(FrameworkAction action) const;

    // A message from another instance of the program; false: not handled.
    virtual bool platformMessage(uint message, quintptr wParam, qintptr lParam);

public slots:
    virtual void retranslate();
    virtual void updateUiState();
    virtual void skinChanged(ZoSkin *skin);

protected slots:
    void on_fileExit();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void slotHelpTopics();
    void slotAbout();

private:
    void retranslateFrameworkActions();

    ZoWidgetFrame *m_frame;
    QTimer *m_updateTimer;
    QAction *m_actions[CheckUpdate + 1] = {};
};
