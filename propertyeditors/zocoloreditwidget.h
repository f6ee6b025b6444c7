#pragma once

#include <QColor>

#include "zochooseredit.h"

// Shows a colour as a swatch and its components; "..." opens the colour dialog.
class ZoColorEditWidget : public ZoChooserEdit
{
    Q_OBJECT
public:
    explicit ZoColorEditWidget(QWidget *parent = nullptr);

    QColor value() const { return m_color; }

Q_SIGNALS:
    void valueChanged(const QColor &value);

public Q_SLOTS:
    void setValue(const QColor &value);

protected Q_SLOTS:
    void buttonClicked() override;

private:
    void showColor();

    QColor m_color;
};
