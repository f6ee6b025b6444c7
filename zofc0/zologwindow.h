#pragma once

#include "zowidget.h"

class QAbstractItemModel;
class QComboBox;
class QTextEdit;

// A separate window: a chooser over one column of a model above a
// read-only text view; subclasses decide what the view shows.
class ZoLogWindow : public ZoWidget
{
    Q_OBJECT
public:
    explicit ZoLogWindow(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model);
    void setModelColumn(int column);

protected:
    QComboBox *chooser() const;
    QTextEdit *textView() const;

    // Escape closes the window, as it closes a dialog.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QComboBox *m_chooser;
    QTextEdit *m_textView;
};
