/*
 * Size policy property manager built from four sub-properties: two enum parts for the horizontal
 * and vertical policies and two int parts for the stretches. The stored QSizePolicy is the source
 * of truth. pushValue writes it out to the parts, while the enum and int change slots read one
 * part's edit back, patch the stored policy and set it again. Policies and enum indices are
 * converted through the meta-enum provider. The constructor creates and connects both
 * sub-managers, and initializeProperty creates and attaches each property's parts.
 */
#include "zosizepolicypropertymanager.h"

#include "zocompoundprivate.h"
#include "zointpropertymanager.h"
#include "zometaenumprovider.h"

namespace {
struct SizePolicyRecord
{
    // Fixed in both directions matches the Fixed index that initializeProperty gives the enum
    // parts, and the zero stretches match the int parts.
    QSizePolicy value = QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
};

// The policy kinds come first so initializeProperty can loop over them as two ranges. The same
// index is used in links.
enum Kind { HorizontalPolicy, VerticalPolicy, HorizontalStretch, VerticalStretch };
} // namespace

class ZoSizePolicyPropertyManagerPrivate
    : public ZoTypedManagerPrivate<ZoSizePolicyPropertyManager, SizePolicyRecord>
{
public:
    using ZoTypedManagerPrivate::ZoTypedManagerPrivate;

    // Nothing happens when the property has no part of this kind.
    void setPolicy(int kind, const ZoProperty *property, QSizePolicy::Policy policy)
    {
        if (ZoProperty *sub = links.sub(kind, property))
            enumManager->setValue(sub, metaEnumProvider()->sizePolicyToIndex(policy));
    }

    void setStretch(int kind, const ZoProperty *property, int stretch)
    {
        if (ZoProperty *sub = links.sub(kind, property))
            intManager->setValue(sub, stretch);
    }

    // The record argument is ignored and the stored policy is read again before the four parts are
    // written.
    void pushValue(ZoProperty *property, const SizePolicyRecord &)
    {
        const QSizePolicy policy = record(property)->value;
        setPolicy(HorizontalPolicy, property, policy.horizontalPolicy());
        setPolicy(VerticalPolicy, property, policy.verticalPolicy());
        setStretch(HorizontalStretch, property, policy.horizontalStretch());
        setStretch(VerticalStretch, property, policy.verticalStretch());
    }

    ZoIntPropertyManager *intManager = nullptr;
    ZoEnumPropertyManager *enumManager = nullptr;
    // Each property owns four linked parts, indexed by Kind.
    ZoSubPropertyLinks links{4};
};

ZoSizePolicyPropertyManager::ZoSizePolicyPropertyManager(QObject *parent)
    : ZoAbstractPropertyManager(parent), d_ptr(new ZoSizePolicyPropertyManagerPrivate(this))
{
    d_ptr->intManager = new ZoIntPropertyManager(this);
    connect(d_ptr->intManager, SIGNAL(valueChanged(ZoProperty*,int)), this,
            SLOT(slotIntChanged(ZoProperty*,int)));
    d_ptr->enumManager = new ZoEnumPropertyManager(this);
    // Index changes of the enum parts are routed to slotEnumChanged.
    zoConnectIndexChange(d_ptr->enumManager, this, &ZoSizePolicyPropertyManager::slotEnumChanged);
    // Both sub-managers report destroyed parts to slotPropertyDestroyed.
    connect(d_ptr->intManager, SIGNAL(propertyDestroyed(ZoProperty*)), this,
            SLOT(slotPropertyDestroyed(ZoProperty*)));
    connect(d_ptr->enumManager, SIGNAL(propertyDestroyed(ZoProperty*)), this,
            SLOT(slotPropertyDestroyed(ZoProperty*)));
}

ZoSizePolicyPropertyManager::~ZoSizePolicyPropertyManager() = default;

ZoIntPropertyManager *ZoSizePolicyPropertyManager::subIntPropertyManager() const
{
    return d_ptr->intManager;
}

ZoEnumPropertyManager *ZoSizePolicyPropertyManager::subEnumPropertyManager() const
{
    return d_ptr->enumManager;
}

QSizePolicy ZoSizePolicyPropertyManager::value(const ZoProperty *property) const
{
    return d_ptr->field(property, &SizePolicyRecord::value, QSizePolicy());
}

QString ZoSizePolicyPropertyManager::valueText(const ZoProperty *property) const
{
    const SizePolicyRecord *r = d_ptr->record(property);
    if (!r)
        return QString();
    const ZoMetaEnumProvider *provider = metaEnumProvider();
    const QStringList names = provider->policyEnumNames();
    // A policy outside the enumerator has no name and shows an empty one.
    const QSizePolicy &policy = r->value;
    return QStringLiteral("[%1, %2, %3, %4]")
        .arg(names.value(provider->sizePolicyToIndex(policy.horizontalPolicy())),
             names.value(provider->sizePolicyToIndex(policy.verticalPolicy())))
        .arg(policy.horizontalStretch())
        .arg(policy.verticalStretch());
}

void ZoSizePolicyPropertyManager::setValue(ZoProperty *property, const QSizePolicy &val)
{
    ZoRules::setValue(d_ptr.data(), property, val);
}

void ZoSizePolicyPropertyManager::initializeProperty(ZoProperty *property)
{
    // The record exists before any part is created.
    d_ptr->values.insert(property, SizePolicyRecord());
    const QStringList policyNames = metaEnumProvider()->policyEnumNames();
    const int fixedIndex = metaEnumProvider()->sizePolicyToIndex(QSizePolicy::Fixed);
    const QString names[] = {QStringLiteral("Horizontal Policy"), QStringLiteral("Vertical Policy"),
                             QStringLiteral("Horizontal Stretch"), QStringLiteral("Vertical Stretch")};
    for (int kind = HorizontalPolicy; kind <= VerticalPolicy; ++kind) {
        // Each part gets its names and value before links.attach. The change signals these writes
        // raise therefore find no owner and leave the parent untouched.
        ZoProperty *sub = ZoSubPropertyLinks::create(d_ptr->enumManager, names[kind]);
        d_ptr->enumManager->setEnumNames(sub, policyNames);
        d_ptr->enumManager->setValue(sub, fixedIndex);
        d_ptr->links.attach(kind, property, sub);
    }
    for (int kind = HorizontalStretch; kind <= VerticalStretch; ++kind) {
        ZoProperty *sub = ZoSubPropertyLinks::create(d_ptr->intManager, names[kind]);
        d_ptr->intManager->setValue(sub, 0);
        // The range 0..255 matches the byte that slotIntChanged keeps from a stretch. The value is
        // set before the range.
        d_ptr->intManager->setRange(sub, 0, 255);
        d_ptr->links.attach(kind, property, sub);
    }
}

void ZoSizePolicyPropertyManager::uninitializeProperty(ZoProperty *property)
{
    // The links are released first and the stored policy is removed after them.
    d_ptr->links.release(property);
    d_ptr->values.remove(property);
}

// Stretch edits mark the property value-set, also when nothing changed.
void ZoSizePolicyPropertyManager::slotIntChanged(ZoProperty *property, int value)
{
    int kind = 0;
    ZoProperty *owner = d_ptr->links.owner(property, &kind);
    // Int parts that are not stretches, or that have no owner, are ignored.
    if (!owner || (kind != HorizontalStretch && kind != VerticalStretch))
        return;
    if (!d_ptr->pushing) {
        QSizePolicy policy = this->value(owner);
        if (kind == HorizontalStretch)
            policy.setHorizontalStretch(value & 0xff);
        else
            policy.setVerticalStretch(value & 0xff);
        setValue(owner, policy);
    }
    // The flag is set after a guarded push as well as after a real edit.
    owner->setValueSet(true);
}

void ZoSizePolicyPropertyManager::slotEnumChanged(ZoProperty *property, int value)
{
    int kind = 0;
    ZoProperty *owner = d_ptr->links.owner(property, &kind);
    // Unlike stretch edits, policy edits are skipped entirely while pushing and never mark the
    // property value-set.
    if (!owner || d_ptr->pushing || (kind != HorizontalPolicy && kind != VerticalPolicy))
        return;
    const QSizePolicy::Policy chosen = metaEnumProvider()->indexToSizePolicy(value);
    // An index the provider cannot map comes back as Policy(-1), and the edit is dropped.
    if (chosen == QSizePolicy::Policy(-1))
        return;
    QSizePolicy policy = this->value(owner);
    if (kind == HorizontalPolicy)
        policy.setHorizontalPolicy(chosen);
    else
        policy.setVerticalPolicy(chosen);
    setValue(owner, policy);
}

void ZoSizePolicyPropertyManager::slotPropertyDestroyed(ZoProperty *property)
{
    d_ptr->links.forget(property);
}
