#pragma once

#include "zowidgethelper.h"

#include <QDialog>
#include <QMessageBox>
#include <QString>

#include <functional>

// What a modal dialog would ask the user, and how the user answered.
struct ZoDialogRequest
{
    QString kind;            // class name, or the static function's name
    QString title;
    QString text;
    int buttons = QMessageBox::NoButton;
    int defaultButton = QMessageBox::NoButton;
};

struct ZoDialogAnswer
{
    int button = QMessageBox::NoButton;
    QString text;
    bool accepted = false;
};

using ZoAnswerer = std::function<ZoDialogAnswer(const ZoDialogRequest &)>;

class ZoDialog : public QDialog, public ZoWidgetHelper
{
    Q_OBJECT
public:
    ZoDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    // While an answerer is set, exec() asks it instead of running a modal
    // loop; an empty function brings the real dialogs back.
    static void setAnswerer(ZoAnswerer answerer);

    int exec() override;
    void setVisible(bool visible) override;

    void setSizingEnabled(bool on);
    // Lays the dialog out again; a fixed-size dialog takes its new size.
    void adjustSizeV2();

public slots:
    virtual void updateUiState();
    virtual void retranslate();

protected:
    // The request handed to the answerer; by default the class name and the
    // window title.
    virtual ZoDialogRequest dialogRequest() const;
    // Applies an answer as the user's click would and returns exec()'s
    // result; by default the dialog is accepted or rejected.
    virtual int applyAnswer(const ZoDialogAnswer &answer);

    void changeEvent(QEvent *event) override;

private:
    void fixSize();
    // Every message text of the dialog shown whole within the screen's free area.
    void fitMessageTexts();
    QSize roomOnScreen() const;

    bool m_sizingEnabled;
};
