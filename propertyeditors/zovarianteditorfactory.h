#pragma once

#include <QScopedPointer>

#include "zoabstracteditorfactory.h"
#include "zovariantpropertymanager.h"

class ZoVariantEditorFactoryPrivate;

// Editors for variant properties: the typed factory of the property's kind
// makes the editor of its internal property, so that edits go straight to
// the typed manager behind it.
class ZoVariantEditorFactory : public ZoAbstractEditorFactory<ZoVariantPropertyManager>
{
    Q_OBJECT
public:
    explicit ZoVariantEditorFactory(QObject *parent = nullptr);
    ~ZoVariantEditorFactory() override;
    using ZoAbstractEditorFactory<ZoVariantPropertyManager>::createEditor;

protected:
    QWidget *createEditor(ZoVariantPropertyManager *manager, ZoProperty *property, QWidget *parent) override;
    void connectPropertyManager(ZoVariantPropertyManager *manager) override;
    void disconnectPropertyManager(ZoVariantPropertyManager *manager) override;
    // The typed factories watch the internal properties themselves.
    void forgetProperty(ZoProperty *) override {}

private:
    QScopedPointer<ZoVariantEditorFactoryPrivate> d_ptr;
};
