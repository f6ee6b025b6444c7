/*
 * Records, for each kind index, which sub-property belongs to which property (forward map) and
 * which property owns each sub-property (reverse map), so a compound manager can go either way.
 * attach fills both maps and appends the sub-property to the property. forget keeps the forward
 * key with a null value, so sub() then answers null. release deletes the sub-properties and drops
 * both links. owner scans the kinds in order and returns the first match.
 */
#include "zosubpropertylinks.h"

#include "zoabstractpropertymanager.h"

// Both vectors hold one map per kind, so every kind argument must lie in 0..kinds-1.
ZoSubPropertyLinks::ZoSubPropertyLinks(int kinds) : m_forward(kinds), m_reverse(kinds)
{
}

ZoProperty *ZoSubPropertyLinks::create(ZoAbstractPropertyManager *subManager, const QString &name)
{
    ZoProperty *sub = subManager->addProperty();
    sub->setPropertyName(name);
    return sub;
}

void ZoSubPropertyLinks::attach(int kind, ZoProperty *property, ZoProperty *sub)
{
    m_forward[kind][property] = sub;
    m_reverse[kind][sub] = property;
    property->addSubProperty(sub);
}

ZoProperty *ZoSubPropertyLinks::sub(int kind, const ZoProperty *property) const
{
    return m_forward.at(kind).value(property, nullptr);
}

ZoProperty *ZoSubPropertyLinks::owner(const ZoProperty *sub, int *kind) const
{
    for (int k = 0; k < m_reverse.size(); ++k) {
        auto it = m_reverse.at(k).constFind(sub);
        if (it != m_reverse.at(k).constEnd()) {
            if (kind)
                *kind = k;
            return it.value();
        }
    }
    return nullptr;
}

void ZoSubPropertyLinks::forget(const ZoProperty *sub)
{
    int kind = 0;
    ZoProperty *property = owner(sub, &kind);
    if (!property)
        return;
    // The key is kept with a null value rather than removed, so release later finds nothing to
    // delete for it.
    m_forward[kind][property] = nullptr;
    m_reverse[kind].remove(sub);
}

void ZoSubPropertyLinks::release(const ZoProperty *property)
{
    for (int k = 0; k < m_forward.size(); ++k) {
        if (ZoProperty *sub = m_forward.at(k).value(property, nullptr)) {
            m_reverse[k].remove(sub);
            delete sub;
        }
        // The forward key is dropped for every kind, including kinds where no sub-property was
        // attached.
        m_forward[k].remove(property);
    }
}
