#pragma once

#include <QComboBox>
#include <QMap>

class QStandardItem;

// The profile selector: shows one group of the profile model at a time,
// opens its own popup (the two-pane group popup or the tree list) above or
// below itself, announces every chosen profile and remembers it.
class ZoProfileComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(int minViewWidth READ minViewWidth WRITE setMinViewWidth)
    Q_PROPERTY(int maxViewWidth READ maxViewWidth WRITE setMaxViewWidth)
    Q_PROPERTY(int maxViewHeight READ maxViewHeight WRITE setMaxViewHeight)
    Q_PROPERTY(QString popupDirection READ popupDirection WRITE setPopupDirection)
public:
    static const QString UserGroup;       // "User Defined"

    explicit ZoProfileComboBox(QWidget *parent = nullptr);
    ~ZoProfileComboBox() override;

    QString currentUrl() const { return m_url; }
    QString currentGroup() const { return m_group; }
    void selectProfile(const QString &url, const QString &group);
    void setRootGroup(const QString &name);
    QMap<QString, QString> profileNames() const { return m_names; }
    void updateUserProfile(const QString &url, bool added);
    void setLanguage(const QString &language);
    void saveSettings();
    // Selects the profile remembered by saveSettings, or the start profile
    // when its file is gone.
    void restoreSettings();
    // The start profile named by the product, relative to the program folder.
    static QString startProfile();

    int minViewWidth() const { return m_minViewWidth; }
    int maxViewWidth() const { return m_maxViewWidth; }
    int maxViewHeight() const { return m_maxViewHeight; }
    QString popupDirection() const { return m_popupDirection; }

    void showPopup() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void currentProfileChanged(const QString &url, const QString &group);

public slots:
    void setCurrentItem(const QString &profileUrl, const QString &profileGroup);
    void slotCurrentIndexChanged(int index);
    void slotCurrentIndexChanged(const QStandardItem *si);
    void setMinViewWidth(int value);
    void setMaxViewWidth(int value);
    void setMaxViewHeight(int value);
    void setPopupDirection(const QString &value);

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    QModelIndex groupIndex(const QString &group) const;
    QRect popupRect(int contentHeight) const;
    void selectStartProfile();

    bool m_blocked = false;
    QString m_group;
    QString m_url;
    QString m_language;
    int m_minViewWidth = -1;
    int m_maxViewWidth = -1;
    int m_maxViewHeight = QWIDGETSIZE_MAX;
    QString m_popupDirection;
    QMap<QString, QString> m_names;
};
