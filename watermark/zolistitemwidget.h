#pragma once

#include <QItemDelegate>
#include <QListWidget>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

// One row of the watermark list: check box, icon, the text, and for text
// watermarks an in-place editor that shows a placeholder while empty.
class ZoListItemWidget : public QWidget
{
    Q_OBJECT
public:
    ZoListItemWidget(bool checkable, bool editable, const QString &placeholder, const QString &text,
                     const char *iconName, QWidget *parent);
    ~ZoListItemWidget() override;

    void startEdit();
    void setChecked(bool on);
    void setText(const QString &text);
    QString text() const;
    void setSelected(bool on);
    void clearEditFocus();

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void itemCheckChanged(const QString &type, bool bchecked);
    void itemTextChanged(const QString &text);
    void itemEditFinished();

private slots:
    void slotItemCheckChanged(int state);
    void slotEditfinished();
    void slotTextchanged(const QString &text);

private:
    void loadIcon();

    QLabel *m_label = nullptr;
    QLabel *m_iconLabel = nullptr;
    QCheckBox *m_checkBox = nullptr;
    QLineEdit *m_editor = nullptr;
    QString m_iconName;
    bool m_editable;
    QString m_placeholder;
    QString m_text;
};

// Gives every row the same height.
class ZoListItemDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    ZoListItemDelegate(int rowHeight, QObject *parent);
    ~ZoListItemDelegate() override;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_rowHeight;
};

// The watermark list; Delete and Insert become signals of their own.
class ZoEffectListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit ZoEffectListWidget(QWidget *parent);
    ~ZoEffectListWidget() override;

signals:
    void delKeyPressed();
    void insertKeyPressed();
    void keyPressed(int key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
