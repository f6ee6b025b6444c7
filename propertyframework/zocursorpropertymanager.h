/*
 * Declares the cursor manager: value reads one QCursor per property, valueText and valueIcon show
 * it, and the setValue slot writes it and reports through valueChanged.
 */
#pragma once

#include <QCursor>

#include "zoabstractpropertymanager.h"

class ZoCursorPropertyManagerPrivate;

// Cursors compared by shape and shown by the name and icon of the cursor table.
class ZoCursorPropertyManager : public ZoAbstractPropertyManager
{
    Q_OBJECT
public:
    explicit ZoCursorPropertyManager(QObject *parent = nullptr);
    ~ZoCursorPropertyManager() override;

    // A property the manager does not hold reads as a default QCursor.
    QCursor value(const ZoProperty *property) const;

    QString valueText(const ZoProperty *property) const override;
    QIcon valueIcon(const ZoProperty *property) const override;

Q_SIGNALS:
    void valueChanged(ZoProperty *property, const QCursor &val);

public Q_SLOTS:
    void setValue(ZoProperty *property, const QCursor &val);

protected:
    void initializeProperty(ZoProperty *property) override;
    void uninitializeProperty(ZoProperty *property) override;

private:
    QScopedPointer<ZoCursorPropertyManagerPrivate> d_ptr;
};
