#pragma once

#include <QCursor>
#include <QScopedPointer>

#include "zoabstracteditorfactory.h"
#include "zocursorpropertymanager.h"

class ZoCursorEditorFactoryPrivate;

// Cursor properties chosen from the cursor table in a combo box: each cursor
// property with editors is mirrored into an enum property of an internal
// enum manager, whose combo boxes an internal enum factory makes.
class ZoCursorEditorFactory : public ZoAbstractEditorFactory<ZoCursorPropertyManager>
{
    Q_OBJECT
public:
    explicit ZoCursorEditorFactory(QObject *parent = nullptr);
    ~ZoCursorEditorFactory() override;
    using ZoAbstractEditorFactory<ZoCursorPropertyManager>::createEditor;

protected:
    void connectPropertyManager(ZoCursorPropertyManager *manager) override;
    QWidget *createEditor(ZoCursorPropertyManager *manager, ZoProperty *property, QWidget *parent) override;
    void disconnectPropertyManager(ZoCursorPropertyManager *manager) override;
    void forgetProperty(ZoProperty *property) override;

private Q_SLOTS:
    void slotPropertyChanged(ZoProperty *property, const QCursor &cursor);
    void slotEnumChanged(ZoProperty *enumProperty, int index);
    void slotEditorDestroyed(QObject *object);

private:
    QScopedPointer<ZoCursorEditorFactoryPrivate> d_ptr;
};
