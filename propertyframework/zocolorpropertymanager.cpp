/*
 * Keeps one QColor per property and shows it as four int parts (Red, Green, Blue and Alpha) held
 * by an int sub-manager that the constructor creates. pushValue copies the stored colour's
 * components into the parts. An edit to a part comes back through slotIntChanged, which rebuilds
 * the colour and stores it with setValue. The links table maps each part to its colour property
 * and kind, and uninitializeProperty releases both the record and the links.
 */
#include "zocolorpropertymanager.h"

#include "zocompoundprivate.h"
#include "zointpropertymanager.h"
#include "zopropertybrowserutils.h"

namespace {
struct ColorRecord
{
    QColor value;
};

enum Kind { Red, Green, Blue, Alpha };

// Any kind other than Red, Green or Blue reads alpha, so kind 3 and any out-of-range kind give
// color.alpha().
int component(const QColor &color, int kind)
{
    switch (kind) {
    case Red: return color.red();
    case Green: return color.green();
    case Blue: return color.blue();
    default: return color.alpha();
    }
}
} // namespace

class ZoColorPropertyManagerPrivate
    : public ZoCompoundPrivate<ZoColorPropertyManager, ColorRecord, ZoIntPropertyManager>
{
public:
    explicit ZoColorPropertyManagerPrivate(ZoColorPropertyManager *manager)
        : ZoCompoundPrivate(manager, 4)
    {
    }

    // Reads the colour from the stored record, not from the argument, and sets the parts in Red to
    // Alpha order.
    void pushValue(ZoProperty *property, const ColorRecord &)
    {
        const QColor color = record(property)->value;
        for (int kind = Red; kind <= Alpha; ++kind)
            setSubValue(kind, property, component(color, kind));
    }
};

ZoColorPropertyManager::ZoColorPropertyManager(QObject *parent)
    : ZoAbstractPropertyManager(parent), d_ptr(new ZoColorPropertyManagerPrivate(this))
{
    // Routes each part's int change to slotIntChanged; the helper also routes destroyed parts to
    // slotPropertyDestroyed.
    d_ptr->createSubManager(SIGNAL(valueChanged(ZoProperty*,int)), SLOT(slotIntChanged(ZoProperty*,int)));
}

ZoColorPropertyManager::~ZoColorPropertyManager() = default;

ZoIntPropertyManager *ZoColorPropertyManager::subIntPropertyManager() const
{
    return d_ptr->subManager;
}

QColor ZoColorPropertyManager::value(const ZoProperty *property) const
{
    return d_ptr->field(property, &ColorRecord::value, QColor());
}

QString ZoColorPropertyManager::valueText(const ZoProperty *property) const
{
    const ColorRecord *r = d_ptr->record(property);
    return r ? ZoPropertyBrowserUtils::colorValueText(r->value) : QString();
}

QIcon ZoColorPropertyManager::valueIcon(const ZoProperty *property) const
{
    const ColorRecord *r = d_ptr->record(property);
    return r ? ZoPropertyBrowserUtils::brushValueIcon(QBrush(r->value, Qt::SolidPattern)) : QIcon();
}

// The colour is stored as given (an invalid or a non-RGB colour stays so);
// the parts only show its components.
void ZoColorPropertyManager::setValue(ZoProperty *property, const QColor &val)
{
    ZoRules::setValue(d_ptr.data(), property, val);
}

void ZoColorPropertyManager::initializeProperty(ZoProperty *property)
{
    d_ptr->values.insert(property, ColorRecord());
    // The parts start from the components of a default-constructed QColor, like the record itself.
    const QColor color;
    const QString names[] = {QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue"),
                             QStringLiteral("Alpha")};
    for (int kind = Red; kind <= Alpha; ++kind) {
        d_ptr->addSub(kind, property, names[kind], [&](ZoProperty *sub) {
            d_ptr->subManager->setValue(sub, component(color, kind));
            // Each part is limited to 0..255, the range QColor takes for one component.
            d_ptr->subManager->setRange(sub, 0, 255);
        });
    }
}

void ZoColorPropertyManager::uninitializeProperty(ZoProperty *property)
{
    d_ptr->release(property);
}

void ZoColorPropertyManager::slotIntChanged(ZoProperty *property, int value)
{
    int kind = Red;
    ZoProperty *owner = d_ptr->links.owner(property, &kind);
    // A part not linked to a colour is ignored. So is any change made while pushing is set, so
    // part updates made from the colour are not written back into it.
    if (!owner || d_ptr->pushing)
        return;
    // Example: setting the Green part of a colour to 128 gives a copy of the current colour with
    // green 128, which setValue then stores.
    QColor color = this->value(owner);
    switch (kind) {
    case Red: color.setRed(value); break;
    case Green: color.setGreen(value); break;
    case Blue: color.setBlue(value); break;
    default: color.setAlpha(value); break;
    }
    setValue(owner, color);
}

void ZoColorPropertyManager::slotPropertyDestroyed(ZoProperty *property)
{
    // Drops the link of a part that the sub-manager reports as destroyed, so later lookups no
    // longer find it.
    d_ptr->links.forget(property);
}
