#pragma once

#include "zowidgethelper.h"

#include <QFrame>

// A framework window that is not a dialog (a separate tool window by default).
class ZoWidget : public QFrame, public ZoWidgetHelper
{
    Q_OBJECT
public:
    explicit ZoWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Window);

    void setVisible(bool visible) override;

public slots:
    virtual void retranslate();

protected:
    void changeEvent(QEvent *event) override;

private:
    void placeOnScreen();
};
