#pragma once

#include "zoabstracteditorfactory.h"
#include "zoenumpropertymanager.h"

class QComboBox;
class ZoEnumEditorFactoryPrivate;

// Combo boxes for the properties of enum managers; in the editable mode the
// user may also type a free text, which the manager keeps.
class ZoEnumEditorFactory : public ZoAbstractEditorFactory<ZoEnumPropertyManager>
{
    Q_OBJECT
public:
    explicit ZoEnumEditorFactory(QObject *parent = nullptr);
    ~ZoEnumEditorFactory() override;
    using ZoAbstractEditorFactory<ZoEnumPropertyManager>::createEditor;

    // Applies to the editors made afterwards.
    void setEditable(bool editable);

protected:
    void connectPropertyManager(ZoEnumPropertyManager *manager) override;
    QWidget *createEditor(ZoEnumPropertyManager *manager, ZoProperty *property, QWidget *parent) override;
    void disconnectPropertyManager(ZoEnumPropertyManager *manager) override;
    void forgetProperty(ZoProperty *property) override;

private Q_SLOTS:
    void slotPropertyChanged(ZoProperty *property, int oldIndex, int newIndex);
    void slotPropertyChanged(ZoProperty *property, const QString &oldText, const QString &newText);
    void slotEnumNamesChanged(ZoProperty *property, const QStringList &names);
    void slotSetValue(int index);
    void slotEditingFinished();
    void slotEditorDestroyed(QObject *object);

private:
    friend class ZoEnumEditorFactoryPrivate;
    QScopedPointer<ZoEnumEditorFactoryPrivate> d_ptr;
};
