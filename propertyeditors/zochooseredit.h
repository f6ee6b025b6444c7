#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

// A preview picture and a text of a value, with a "..." button that opens a
// dialog to choose another: the common part of the colour and font editors.
class ZoChooserEdit : public QWidget
{
    Q_OBJECT
protected:
    ZoChooserEdit(QWidget *parent, const QString &buttonName);

    bool eventFilter(QObject *watched, QEvent *e) override;
    void showValue(const QPixmap &pixmap, const QString &text);

protected Q_SLOTS:
    virtual void buttonClicked() = 0;

private:
    QLabel *m_pixmapLabel;
    QLabel *m_label;
    QToolButton *m_button;
};

// The margins of the editors that sit in a value cell: a gap on the leading side.
void zoSetLeadingMargin(class QLayout *layout);
