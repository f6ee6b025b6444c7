/*
 * Declares the property tree node: attribute getters and setters, value reads, and the parent and
 * child links. Only subclasses can construct it and it cannot be copied, while the manager, as a
 * friend, reaches the private state.
 */
#pragma once

#include <QIcon>
#include <QList>
#include <QScopedPointer>
#include <QString>
#include <QVariant>

class ZoAbstractPropertyManager;
class ZoPropertyPrivate;

// One node of a property tree. Its value lives in the manager that created
// it; every change is announced through that manager's signals.
class ZoProperty
{
public:
    virtual ~ZoProperty();

    ZoAbstractPropertyManager *propertyManager() const;

    QString toolTip() const;
    QString statusTip() const;
    QString whatsThis() const;
    QString propertyName() const;
    QString displayName() const;
    QVariant data() const;
    bool isEnabled() const;
    bool isVisible() const;
    bool isModified() const;
    bool isValueSet() const;

    // Answered by propertyManager() for this node on every call; nothing is cached here.
    bool hasValue() const;
    QIcon valueIcon() const;
    QString valueText() const;

    void setToolTip(const QString &text);
    void setStatusTip(const QString &text);
    void setWhatsThis(const QString &text);
    void setPropertyName(const QString &text);
    void setDisplayName(const QString &text);
    void setData(const QVariant &data);
    void setEnabled(bool enable);
    void setVisible(bool visible);
    void setModified(bool modified);
    // Unlike the other setters, changes the flag without notifying the manager.
    void setValueSet(bool valueSet);

    QList<ZoProperty *> subProperties() const;
    QList<ZoProperty *> parentProperties() const;
    ZoProperty *findSubProperty(const QString &name) const;

    void addSubProperty(ZoProperty *property);
    void insertSubProperty(ZoProperty *property, ZoProperty *afterProperty);
    // Removes only the link; the child is not destroyed.
    void removeSubProperty(ZoProperty *property);

protected:
    explicit ZoProperty(ZoAbstractPropertyManager *manager);
    void propertyChanged();

private:
    friend class ZoAbstractPropertyManager;
    Q_DISABLE_COPY(ZoProperty)
    QScopedPointer<ZoPropertyPrivate> d_ptr;
};
