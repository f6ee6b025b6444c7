/*
 * Holds one node of an effect tree: a value map, a check state, a type and an ordered list of
 * children it owns. A node enters its parent's list when constructed, so creating a child attaches
 * it, and deleting a node deletes its whole subtree. Assignment rebuilds the subtree by copying,
 * and the index helpers give null or false for indices out of range.
 */
#include "zoeffectitemdata.h"

// The QObject parent is left null; the child list alone owns nodes. A position out of range
// appends: position 5 with 2 children lands at index 2.
ZoEffectItemData::ZoEffectItemData(const QString &type, ZoEffectItemData *parent, int position)
    : QObject(nullptr), m_parentItem(parent), m_type(type)
{
    setObjectName(type);
    if (!parent)
        return;
    if (position >= 0 && position < parent->m_children.size())
        parent->m_children.insert(position, this);
    else
        parent->m_children.append(this);
}

ZoEffectItemData::~ZoEffectItemData()
{
    qDeleteAll(m_children);
}

ZoEffectItemData &ZoEffectItemData::operator=(const ZoEffectItemData &other)
{
    if (this == &other)
        return *this;
    m_itemData = other.m_itemData;
    m_checkState = other.m_checkState;
    m_type = other.m_type;
    setObjectName(other.objectName());
    // Each copy is made as an empty child of this, which appends it, then filled by recursive
    // assignment, so the order matches the source.
    qDeleteAll(m_children);
    m_children.clear();
    for (const ZoEffectItemData *source : other.m_children)
        *new ZoEffectItemData(QString(), this) = *source;
    return *this;
}

ZoEffectItemData *ZoEffectItemData::child(int index) const
{
    return index >= 0 && index < m_children.size() ? m_children.at(index) : nullptr;
}

int ZoEffectItemData::childCount() const
{
    return m_children.size();
}

// The taken node is no longer deleted with this one; the caller owns it, and its parentItem still
// points here.
ZoEffectItemData *ZoEffectItemData::takeChild(int index)
{
    return index >= 0 && index < m_children.size() ? m_children.takeAt(index) : nullptr;
}

bool ZoEffectItemData::moveChild(int to, int from)
{
    const int n = m_children.size();
    // Both indices must name existing children; QList::move shifts the ones between them.
    if (to < 0 || to >= n || from < 0 || from >= n || to == from)
        return false;
    m_children.move(from, to);
    return true;
}

QVariant ZoEffectItemData::data(const QString &key) const
{
    return m_itemData.value(key);
}

void ZoEffectItemData::setData(const QString &key, const QVariant &value)
{
    m_itemData.insert(key, value);
}
