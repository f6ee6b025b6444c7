/*
 * Declares the key-sequence manager: one value for each property, one setter and one change signal
 * carrying the new sequence.
 */
#pragma once

#include <QKeySequence>

#include "zoabstractpropertymanager.h"

class ZoKeySequencePropertyManagerPrivate;

class ZoKeySequencePropertyManager : public ZoAbstractPropertyManager
{
    Q_OBJECT
public:
    explicit ZoKeySequencePropertyManager(QObject *parent = nullptr);
    ~ZoKeySequencePropertyManager() override;

    QKeySequence value(const ZoProperty *property) const;

    QString valueText(const ZoProperty *property) const override;

Q_SIGNALS:
    /* Carries only the new sequence. */
    void valueChanged(ZoProperty *property, const QKeySequence &val);

public Q_SLOTS:
    void setValue(ZoProperty *property, const QKeySequence &val);

protected:
    void initializeProperty(ZoProperty *property) override;
    void uninitializeProperty(ZoProperty *property) override;

private:
    QScopedPointer<ZoKeySequencePropertyManagerPrivate> d_ptr;
};
