#pragma once

#include <QFont>

#include "zochooseredit.h"

// Shows a font as a preview letter and its family and size; "..." opens the
// font dialog.
class ZoFontEditWidget : public ZoChooserEdit
{
    Q_OBJECT
public:
    explicit ZoFontEditWidget(QWidget *parent = nullptr);

    QFont value() const { return m_font; }

    // The current font with only what the dialog offers taken from the chosen one.
    static QFont takeChoice(const QFont &current, const QFont &chosen);

Q_SIGNALS:
    void valueChanged(const QFont &value);

public Q_SLOTS:
    void setValue(const QFont &value);

protected Q_SLOTS:
    void buttonClicked() override;

private:
    void showFont();

    QFont m_font;
};
