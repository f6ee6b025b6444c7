#pragma once

#include "zoabstracteditorfactory.h"
#include "zocolorpropertymanager.h"

class ZoColorEditWidget;

// Colour swatches with a dialog button for the properties of colour managers.
class ZoColorEditorFactory : public ZoAbstractEditorFactory<ZoColorPropertyManager>
{
    Q_OBJECT
    ZO_EDITOR_FACTORY_DECLARATIONS(ZoColorEditorFactory, ZoColorPropertyManager, ZoColorEditWidget)

private Q_SLOTS:
    void slotPropertyChanged(ZoProperty *property, const QColor &value);
    void slotEditorDestroyed(QObject *object);
    void slotSetValue(const QColor &value);
};
