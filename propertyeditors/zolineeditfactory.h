#pragma once

#include "zoabstracteditorfactory.h"
#include "zostringpropertymanager.h"

class QLineEdit;

// Line edits, checked by the property's regular expression, for the properties of string managers.
class ZoLineEditFactory : public ZoAbstractEditorFactory<ZoStringPropertyManager>
{
    Q_OBJECT
    ZO_EDITOR_FACTORY_DECLARATIONS(ZoLineEditFactory, ZoStringPropertyManager, QLineEdit)

private Q_SLOTS:
    void slotPropertyChanged(ZoProperty *property, const QString &value);
    void slotRegExpChanged(ZoProperty *property, const QRegExp &regExp);
    void slotSetValue(const QString &value);
    void slotEditorDestroyed(QObject *object);
};
