#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// One node of an effect tree: the root, an effect type or one watermark.
// Children are owned through the child list, not through QObject parents.
class ZoEffectItemData : public QObject
{
    Q_OBJECT
public:
    explicit ZoEffectItemData(const QString &type = QString(), ZoEffectItemData *parent = nullptr,
                              int position = -1);
    ~ZoEffectItemData() override;

    // Deep copy of values, check state, type and children; the parent stays.
    ZoEffectItemData &operator=(const ZoEffectItemData &other);

    ZoEffectItemData *child(int index) const;
    int childCount() const;
    ZoEffectItemData *takeChild(int index);
    bool moveChild(int to, int from);

    QVariant data(const QString &key) const;
    void setData(const QString &key, const QVariant &value);
    const QVariantMap &itemData() const { return m_itemData; }

    int checkState() const { return m_checkState; }
    void setCheckState(int state) { m_checkState = state; }

    QString type() const { return m_type; }
    ZoEffectItemData *parentItem() const { return m_parentItem; }

private:
    QList<ZoEffectItemData *> m_children;
    QVariantMap m_itemData;
    ZoEffectItemData *m_parentItem;
    int m_checkState = Qt::Checked;
    QString m_type;
};
