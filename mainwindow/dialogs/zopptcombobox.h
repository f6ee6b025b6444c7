#pragma once

#include "zohistorycombobox.h"

// The main window's editable output-folder box. A typed folder is checked
// when the box loses the focus (or on commit()): a valid one becomes the
// stored output folder, an invalid one is replaced by the stored folder and
// answered with an alert.
class ZoPPTComboBox : public ZoHistoryComboBox
{
    Q_OBJECT
public:
    explicit ZoPPTComboBox(QWidget *parent = nullptr);
    ~ZoPPTComboBox() override;

    // Runs the folder check now, so that a command started without a focus
    // change uses the folder the box shows; true when it was accepted.
    bool commit();

signals:
    void invalidPath(bool accepted);

protected:
    bool event(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool checkFolder();

    QString m_key;
};
