#pragma once

#include <QObject>

class QWidget;
class ZoAbstractPropertyManager;
class ZoProperty;

// The interface of the editor factories that browsers use.
class ZoAbstractEditorFactoryBase : public QObject
{
    Q_OBJECT
public:
    ~ZoAbstractEditorFactoryBase() override;

    virtual QWidget *createEditor(ZoProperty *property, QWidget *parent) = 0;
    // Stops serving the manager: no browser uses this factory for it any more.
    virtual void breakConnection(ZoAbstractPropertyManager *manager) = 0;

protected:
    explicit ZoAbstractEditorFactoryBase(QObject *parent = nullptr);

protected Q_SLOTS:
    virtual void managerDestroyed(QObject *manager) = 0;
};
