#pragma once

#include "zoabstracteditorfactory.h"
#include "zofontpropertymanager.h"

class ZoFontEditWidget;

// Font previews with a dialog button for the properties of font managers.
class ZoFontEditorFactory : public ZoAbstractEditorFactory<ZoFontPropertyManager>
{
    Q_OBJECT
    ZO_EDITOR_FACTORY_DECLARATIONS(ZoFontEditorFactory, ZoFontPropertyManager, ZoFontEditWidget)

private Q_SLOTS:
    void slotPropertyChanged(ZoProperty *property, const QFont &value);
    void slotEditorDestroyed(QObject *object);
    void slotSetValue(const QFont &value);
};
