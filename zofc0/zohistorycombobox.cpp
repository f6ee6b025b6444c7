/*
 * Keeps an editable combo box's entries as a history, newest at index 0, and stores it through
 * ZoPref. Entries are added only by addHistory, because the box itself inserts nothing. trim drops
 * the oldest entries beyond the history count. A persistent box saves after each addHistory and in
 * its destructor.
 */
#include "zohistorycombobox.h"
#include "zopref.h"

#include <QCompleter>

namespace {

QString listKey(const QString &key)
{
    return key + QStringLiteral("_list");
}

} // namespace

ZoHistoryComboBox::ZoHistoryComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // The text stays as typed: names differ by case, and a typed name that
    // begins an entry is a name of its own. Matching entries are offered
    // in a list under the box instead of being filled in.
    completer()->setCaseSensitivity(Qt::CaseSensitive);
    completer()->setCompletionMode(QCompleter::PopupCompletion);
}

ZoHistoryComboBox::~ZoHistoryComboBox()
{
    if (m_persistent)
        saveSettings();
}

void ZoHistoryComboBox::setSettingsKey(const QString &key)
{
    m_key = key;
}

QString ZoHistoryComboBox::settingsKey() const
{
    return m_key;
}

void ZoHistoryComboBox::setHistoryCount(int count)
{
    // A negative count is taken as 0, which means no limit.
    m_count = qMax(0, count);
    trim();
}

void ZoHistoryComboBox::persistentSettings(bool on)
{
    m_persistent = on;
}

bool ZoHistoryComboBox::loadSettings()
{
    if (m_key.isEmpty())
        return false;
    const bool hasText = ZoPref::hasKey(m_key);
    const bool hasList = ZoPref::hasKey(listKey(m_key));
    if (!hasText && !hasList)
        return false;
    clear();
    // The stored list goes in before trimming, so a smaller count set since the last save takes
    // effect.
    addItems(ZoPref::value(listKey(m_key)).toStringList());
    trim();
    setEditText(ZoPref::value(m_key, QString()).toString());
    return true;
}

void ZoHistoryComboBox::saveSettings()
{
    if (m_key.isEmpty())
        return;
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    ZoPref::setValue(m_key, currentText());
    ZoPref::setValue(listKey(m_key), items);
}

void ZoHistoryComboBox::addHistory(const QString &text)
{
    if (text.isEmpty())
        return;
    // Example: entries a, b, c and text c: found at 2, removed and put first, giving c, a, b; text
    // a, found at 0, stays where it is.
    const int existing = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (existing > 0)
        removeItem(existing);
    if (existing != 0)
        insertItem(0, text);
    trim();
    setCurrentIndex(0);
    if (m_persistent)
        saveSettings();
}

void ZoHistoryComboBox::trim()
{
    if (m_count <= 0)
        return;
    while (count() > m_count)
        removeItem(count() - 1);
}
