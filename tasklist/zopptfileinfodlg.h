#pragma once

#include "zodialog.h"

class QLabel;
class QPushButton;
class ZomTaskItem;

// The properties of one task's presentation file: name, slide count,
// folder (with a button that opens it), size and creation time.
class ZoPPTFileInfoDlg : public ZoDialog
{
    Q_OBJECT
public:
    ZoPPTFileInfoDlg(ZomTaskItem *task, QWidget *parent = nullptr);
    ~ZoPPTFileInfoDlg() override;

public slots:
    void slot_OpenSpecialFolder();

private:
    void setupUi();
    void fillInfo();

    ZomTaskItem *m_task;
    QString m_path;
    QLabel *m_captions[5];
    QLabel *m_values[5];
    QPushButton *m_openButton;
    QPushButton *m_okButton;
};
