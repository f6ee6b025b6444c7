#pragma once

#include <QComboBox>

// An editable box that remembers the texts entered, newest first. The
// current text is stored under the key, the list under key + "_list".
class ZoHistoryComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ZoHistoryComboBox(QWidget *parent = nullptr);
    ~ZoHistoryComboBox() override;

    void setSettingsKey(const QString &key);
    QString settingsKey() const;
    void setHistoryCount(int count);          // 0: no limit
    // On: saved after every addHistory and when the box goes away.
    void persistentSettings(bool on);
    bool loadSettings();                      // false when neither key is stored
    void saveSettings();
    void addHistory(const QString &text);

private:
    void trim();

    QString m_key;
    int m_count = 0;
    bool m_persistent = false;
};
