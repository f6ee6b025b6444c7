#pragma once

#include <QObject>
#include <QSizePolicy>

// Never instantiated: its static meta-object carries the enumerator of
// QSizePolicy::Policy through its one property.
class ZoMetaEnumWrapper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QSizePolicy::Policy policy READ policy)
public:
    QSizePolicy::Policy policy() const { return QSizePolicy::Ignored; }

private:
    explicit ZoMetaEnumWrapper(QObject *parent) : QObject(parent) {}
};
