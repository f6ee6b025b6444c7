#pragma once

#include <QMap>
#include <QString>
#include <QVector>

class ZoAbstractPropertyManager;
class ZoProperty;

// The sub-properties of a compound manager: for each kind of part a map from
// the property to its sub-property and the reverse map back to the property.
class ZoSubPropertyLinks
{
public:
    explicit ZoSubPropertyLinks(int kinds);

    int kinds() const { return m_forward.size(); }

    // A new sub-property of the sub-manager, named with a fixed text.
    static ZoProperty *create(ZoAbstractPropertyManager *subManager, const QString &name);

    // Registers the sub-property and appends it to the property.
    void attach(int kind, ZoProperty *property, ZoProperty *sub);
    // The property's sub-property of that kind, null when none or destroyed.
    ZoProperty *sub(int kind, const ZoProperty *property) const;
    // The property that holds the sub-property, null when none.
    ZoProperty *owner(const ZoProperty *sub, int *kind = nullptr) const;
    // A sub-property was destroyed elsewhere: its property keeps a null link.
    void forget(const ZoProperty *sub);
    // Deletes the property's sub-properties and drops its links.
    void release(const ZoProperty *property);

private:
    using Links = QMap<const ZoProperty *, ZoProperty *>;
    QVector<Links> m_forward;
    QVector<Links> m_reverse;
};
