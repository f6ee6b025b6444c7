#pragma once

#include <QFrame>

// The container of the main window's tool buttons; the skin's style sheet
// gives it its look.
class ZoCommandBar : public QFrame
{
    Q_OBJECT
public:
    explicit ZoCommandBar(QWidget *parent = nullptr);
};
