/*
 * Keeps one QCursor per property and shows it through a cursor table that the whole process shares
 * and that is built on first use. Writes go through the shared ZoRules helper. The name and icon
 * come from the table by the cursor's shape.
 */
#include "zocursorpropertymanager.h"

#include "zocursordatabase.h"
#include "zotypedmanagerprivate.h"

namespace {
struct CursorRecord
{
    QCursor value;
};

// The manager's own table for the whole process.
Q_GLOBAL_STATIC(ZoCursorDatabase, cursorDatabase)
} // namespace

class ZoCursorPropertyManagerPrivate
    : public ZoTypedManagerPrivate<ZoCursorPropertyManager, CursorRecord>
{
public:
    using ZoTypedManagerPrivate::ZoTypedManagerPrivate;
};

ZoCursorPropertyManager::ZoCursorPropertyManager(QObject *parent)
    : ZoAbstractPropertyManager(parent), d_ptr(new ZoCursorPropertyManagerPrivate(this))
{
}

ZoCursorPropertyManager::~ZoCursorPropertyManager() = default;

QCursor ZoCursorPropertyManager::value(const ZoProperty *property) const
{
    return d_ptr->field(property, &CursorRecord::value, QCursor());
}

QString ZoCursorPropertyManager::valueText(const ZoProperty *property) const
{
    const CursorRecord *r = d_ptr->record(property);
    // A cursor whose shape is not in the table shows as empty text and, in valueIcon, as an empty
    // icon.
    return r ? cursorDatabase()->cursorShapeName(r->value) : QString();
}

QIcon ZoCursorPropertyManager::valueIcon(const ZoProperty *property) const
{
    const CursorRecord *r = d_ptr->record(property);
    return r ? cursorDatabase()->cursorShapeIcon(r->value) : QIcon();
}

// Cursors of one standard shape count as equal; bitmap cursors never do.
void ZoCursorPropertyManager::setValue(ZoProperty *property, const QCursor &val)
{
    ZoRules::setValue(d_ptr.data(), property, val);
}

void ZoCursorPropertyManager::initializeProperty(ZoProperty *property)
{
    // A new property starts with a default-constructed QCursor.
    d_ptr->values.insert(property, CursorRecord());
}

void ZoCursorPropertyManager::uninitializeProperty(ZoProperty *property)
{
    d_ptr->values.remove(property);
}
