/*
 * Integer rectangle property manager. RectRecord keeps each property's QRect and constraint, and
 * the private class instantiates the shared rectangle logic over an int sub-manager with value-set
 * marking turned on. The public setters and the int sub-manager's change slot all forward to that
 * private object, which cuts and fits rectangles and keeps the four parts in step.
 */
#include "zorectpropertymanager.h"

#include "zointpropertymanager.h"
#include "zorectprivate.h"

namespace {
struct RectRecord
{
    QRect value;
    // Right and bottom 2147483646, so width and height are 2147483647.
    QRect constraint = QRect(0, 0, 2147483647, 2147483647);
};
} // namespace

// The final true makes every part edit mark the property value-set.
class ZoRectPropertyManagerPrivate
    : public ZoRectPrivate<ZoRectPropertyManager, RectRecord, ZoIntPropertyManager, true>
{
public:
    using ZoRectPrivate::ZoRectPrivate;
};

ZoRectPropertyManager::ZoRectPropertyManager(QObject *parent)
    : ZoAbstractPropertyManager(parent), d_ptr(new ZoRectPropertyManagerPrivate(this))
{
    // The sub-manager's int change signal is paired with slotIntChanged, which is the only way
    // part edits reach subChanged.
    d_ptr->createSubManager(SIGNAL(valueChanged(ZoProperty*,int)), SLOT(slotIntChanged(ZoProperty*,int)));
}

ZoRectPropertyManager::~ZoRectPropertyManager() = default;

ZoIntPropertyManager *ZoRectPropertyManager::subIntPropertyManager() const
{
    return d_ptr->subManager;
}

QRect ZoRectPropertyManager::value(const ZoProperty *property) const
{
    // An unknown property reads as a null QRect, and constraint does the same.
    return d_ptr->field(property, &RectRecord::value, QRect());
}

QRect ZoRectPropertyManager::constraint(const ZoProperty *property) const
{
    return d_ptr->field(property, &RectRecord::constraint, QRect());
}

QString ZoRectPropertyManager::valueText(const ZoProperty *property) const
{
    const RectRecord *r = d_ptr->record(property);
    if (!r)
        return QString();
    const QRect &v = r->value;
    // Example: a rectangle at (1,2) sized 30 by 40 shows as [(1, 2), 30 x 40].
    return QStringLiteral("[(%1, %2), %3 x %4]").arg(v.x()).arg(v.y()).arg(v.width()).arg(v.height());
}

void ZoRectPropertyManager::setValue(ZoProperty *property, const QRect &val)
{
    d_ptr->setValue(property, val);
}

void ZoRectPropertyManager::setConstraint(ZoProperty *property, const QRect &constraint)
{
    d_ptr->setConstraint(property, constraint);
}

void ZoRectPropertyManager::initializeProperty(ZoProperty *property)
{
    d_ptr->initialize(property);
}

void ZoRectPropertyManager::uninitializeProperty(ZoProperty *property)
{
    d_ptr->release(property);
}

void ZoRectPropertyManager::slotIntChanged(ZoProperty *property, int value)
{
    // The int edit is passed on as the coordinate of the part that changed.
    d_ptr->subChanged(property, value);
}

void ZoRectPropertyManager::slotPropertyDestroyed(ZoProperty *property)
{
    d_ptr->links.forget(property);
}
