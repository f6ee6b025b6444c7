#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;
class QImageLabel;
class ZoProfileLineEdit;
class ZomTaskItem;

// One task of the thumbnail view: slide preview with previous and next
// buttons and the check box, the editable name, four information values
// and the folder, the status and, while importing or converting, a
// progress bar with its percentage. It follows its task's signals.
class ZoItemWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString textColor READ textColor WRITE setTextColor)
public:
    ZoItemWidget(ZomTaskItem *task, QWidget *parent = nullptr);
    ~ZoItemWidget() override;

    void applyCheckState(int state);
    void parseTextColor(const QString &value);
    QString textColor() const { return QString(); }
    void setTextColor(const QString &value);

    void refreshInfo();
    void updateStatus();
    void updateButtons();
    void showSlide(int index);

    int slideIndex() const { return m_slideIndex; }
    bool isBusy() const { return m_busy; }
    QColor color(int n) const { return m_colors[qBound(0, n, 2)]; }
    QImageLabel *picture() const { return m_picture; }
    QLabel *statusLabel() const { return m_statusLabel; }
    QLabel *percentLabel() const { return m_percentLabel; }
    QLineEdit *nameField() const;
    ZomTaskItem *task() const { return m_task; }

public slots:
    void infoChaned();
    void on_ShowSlide(int n);
    void retranslate();
    void shownext();
    void showpre();
    void shownext_circle();
    void setChecked(int state);
    void on_ImportingProgress(double fraction);
    void on_ConvertingProgress(double fraction);
    void updateName(const QString &key, const QVariant &value);
    void nameSelected();
    void setProfileFile();
    void setTextColors(bool bSelect);
    void setTextColors();
    void on_tpStart(ZomTaskItem *task);
    void on_tpFinished(ZomTaskItem *task);
    void on_ItemSelected(int count);

signals:
    void checkedChanged(bool checked);
    void clickBtn();
    // A typed name was refused and taken back; the reason is for the user.
    void nameRefused(const QString &reason);

private:
    void setupUi();
    void createLayout();
    void connectControls();
    void showDefaultPicture();
    void showProgress(double fraction);
    void showName(const QString &name);
    int slideCount() const;

    QPointer<ZomTaskItem> m_task;
    int m_slideIndex = 0;
    int m_lastState = 0;
    bool m_busy = false;
    bool m_lastSelection = false;
    bool m_nameEditing = false;
    QColor m_colors[3] = {QColor(255, 255, 255), QColor(0, 0, 0), QColor(104, 181, 253)};
    QString m_textColor;

    QCheckBox *m_check = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QImageLabel *m_picture = nullptr;
    QLabel *m_statusLabel = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_percentLabel = nullptr;
    QLabel *m_captions[6] = {};
    ZoProfileLineEdit *m_name = nullptr;
    QLabel *m_values[5] = {};
};
