/*
 * Keeps a QFont for each property and shows it as seven sub-properties: a family chosen from the
 * installed families, a point size, and five booleans for bold, italic, underline, strikeout and
 * kerning. initializeProperty builds them through three inner managers and links them by Kind.
 * pushValue copies a stored font out to them. The three change slots copy an edited part into a
 * copy of the font and pass it to setValue, and they ignore changes while pushing is set.
 */
#include "zofontpropertymanager.h"

#include <QFontDatabase>

#include "zoboolpropertymanager.h"
#include "zocompoundprivate.h"
#include "zointpropertymanager.h"
#include "zopropertybrowserutils.h"

namespace {
struct FontRecord
{
    QFont value;
};

// The values double as link slots in links. Bold through Kerning are contiguous so loops can walk
// them.
enum Kind { Family, PointSize, Bold, Italic, Underline, Strikeout, Kerning };

// One font database shared by all instances, created on first use.
Q_GLOBAL_STATIC(QFontDatabase, fontDatabase)

bool flag(const QFont &font, int kind)
{
    // The default branch serves Kerning. Bold means any weight above Normal, and italic means any
    // non-normal style, so an oblique font counts as italic.
    switch (kind) {
    case Bold: return font.weight() > QFont::Normal;
    case Italic: return font.style() != QFont::StyleNormal;
    case Underline: return font.underline();
    case Strikeout: return font.strikeOut();
    default: return font.kerning();
    }
}
} // namespace

class ZoFontPropertyManagerPrivate : public ZoTypedManagerPrivate<ZoFontPropertyManager, FontRecord>
{
public:
    using ZoTypedManagerPrivate::ZoTypedManagerPrivate;

    // A family that is not listed shows the first item.
    int familyIndex(const QFont &font) const { return qMax(0, familyNames.indexOf(font.family())); }

    // Sub-properties destroyed elsewhere come back null and are skipped. The second argument is
    // unused.
    void pushValue(ZoProperty *property, const FontRecord &)
    {
        const QFont font = record(property)->value;
        if (ZoProperty *sub = links.sub(Family, property))
            enumManager->setValue(sub, familyIndex(font));
        if (ZoProperty *sub = links.sub(PointSize, property))
            intManager->setValue(sub, font.pointSize());
        for (int kind = Bold; kind <= Kerning; ++kind) {
            if (ZoProperty *sub = links.sub(kind, property))
                boolManager->setValue(sub, flag(font, kind));
        }
    }

    // Taken once: fonts installed later are not offered.
    const QStringList familyNames = fontDatabase()->families(QFontDatabase::Any);
    ZoIntPropertyManager *intManager = nullptr;
    ZoEnumPropertyManager *enumManager = nullptr;
    ZoBoolPropertyManager *boolManager = nullptr;
    // One slot for each of the seven Kind values.
    ZoSubPropertyLinks links{7};
};

ZoFontPropertyManager::ZoFontPropertyManager(QObject *parent)
    : ZoAbstractPropertyManager(parent), d_ptr(new ZoFontPropertyManagerPrivate(this))
{
    d_ptr->intManager = new ZoIntPropertyManager(this);
    d_ptr->enumManager = new ZoEnumPropertyManager(this);
    d_ptr->boolManager = new ZoBoolPropertyManager(this);
    connect(d_ptr->intManager, SIGNAL(valueChanged(ZoProperty*,int)), this,
            SLOT(slotIntChanged(ZoProperty*,int)));
    zoConnectIndexChange(d_ptr->enumManager, this, &ZoFontPropertyManager::slotEnumChanged);
    connect(d_ptr->boolManager, SIGNAL(valueChanged(ZoProperty*,bool)), this,
            SLOT(slotBoolChanged(ZoProperty*,bool)));
    // Destruction notices from all three inner managers go to one slot, which drops the link.
    for (QObject *sub : {static_cast<QObject *>(d_ptr->intManager), static_cast<QObject *>(d_ptr->enumManager),
                         static_cast<QObject *>(d_ptr->boolManager)}) {
        connect(sub, SIGNAL(propertyDestroyed(ZoProperty*)), this, SLOT(slotPropertyDestroyed(ZoProperty*)));
    }
}

ZoFontPropertyManager::~ZoFontPropertyManager() = default;

ZoIntPropertyManager *ZoFontPropertyManager::subIntPropertyManager() const
{
    return d_ptr->intManager;
}

ZoEnumPropertyManager *ZoFontPropertyManager::subEnumPropertyManager() const
{
    return d_ptr->enumManager;
}

ZoBoolPropertyManager *ZoFontPropertyManager::subBoolPropertyManager() const
{
    return d_ptr->boolManager;
}

QFont ZoFontPropertyManager::value(const ZoProperty *property) const
{
    return d_ptr->field(property, &FontRecord::value, QFont());
}

QString ZoFontPropertyManager::valueText(const ZoProperty *property) const
{
    const FontRecord *r = d_ptr->record(property);
    // Both the text and the icon come from shared helpers and are empty for a property not held.
    return r ? ZoPropertyBrowserUtils::fontValueText(r->value) : QString();
}

QIcon ZoFontPropertyManager::valueIcon(const ZoProperty *property) const
{
    const FontRecord *r = d_ptr->record(property);
    return r ? ZoPropertyBrowserUtils::fontValueIcon(r->value) : QIcon();
}

// A font that differs only in which attributes it sets counts as a change.
void ZoFontPropertyManager::setValue(ZoProperty *property, const QFont &val)
{
    ZoRules::setValue(d_ptr.data(), property, val);
}

void ZoFontPropertyManager::initializeProperty(ZoProperty *property)
{
    // A default-constructed QFont, so new properties start from the application's default font.
    const QFont font;
    d_ptr->values.insert(property, FontRecord{font});

    ZoProperty *family = ZoSubPropertyLinks::create(d_ptr->enumManager, QStringLiteral("Family"));
    // The names are installed before the index so the index has a list to point into.
    d_ptr->enumManager->setEnumNames(family, d_ptr->familyNames);
    d_ptr->enumManager->setValue(family, d_ptr->familyIndex(font));
    d_ptr->links.attach(Family, property, family);

    // Set before the minimum, so a font without a point size shows 1.
    ZoProperty *pointSize = ZoSubPropertyLinks::create(d_ptr->intManager, QStringLiteral("Point Size"));
    d_ptr->intManager->setValue(pointSize, font.pointSize());
    d_ptr->intManager->setMinimum(pointSize, 1);
    d_ptr->links.attach(PointSize, property, pointSize);

    const QString names[] = {QStringLiteral("Bold"), QStringLiteral("Italic"), QStringLiteral("Underline"),
                             QStringLiteral("Strikeout"), QStringLiteral("Kerning")};
    for (int kind = Bold; kind <= Kerning; ++kind) {
        // kind - Bold maps Bold (2) to names[0].
        ZoProperty *sub = ZoSubPropertyLinks::create(d_ptr->boolManager, names[kind - Bold]);
        d_ptr->boolManager->setValue(sub, flag(font, kind));
        d_ptr->links.attach(kind, property, sub);
    }
}

void ZoFontPropertyManager::uninitializeProperty(ZoProperty *property)
{
    // Links are released before the record is dropped.
    d_ptr->links.release(property);
    d_ptr->values.remove(property);
}

void ZoFontPropertyManager::slotIntChanged(ZoProperty *property, int value)
{
    int kind = PointSize;
    ZoProperty *owner = d_ptr->links.owner(property, &kind);
    // Only a point-size sub of a known owner is acted on, and only outside a push.
    if (!owner || d_ptr->pushing || kind != PointSize)
        return;
    QFont font = this->value(owner);
    font.setPointSize(value);
    setValue(owner, font);
}

void ZoFontPropertyManager::slotEnumChanged(ZoProperty *property, int value)
{
    int kind = Family;
    ZoProperty *owner = d_ptr->links.owner(property, &kind);
    if (!owner || d_ptr->pushing || kind != Family)
        return;
    QFont font = this->value(owner);
    // QList::value gives an empty string for an index outside the list, such as -1.
    font.setFamily(d_ptr->familyNames.value(value));
    setValue(owner, font);
}

void ZoFontPropertyManager::slotBoolChanged(ZoProperty *property, bool value)
{
    int kind = Bold;
    ZoProperty *owner = d_ptr->links.owner(property, &kind);
    // Family and point-size subs reaching this slot are ignored.
    if (!owner || d_ptr->pushing || kind < Bold)
        return;
    QFont font = this->value(owner);
    switch (kind) {
    // Unchecking bold writes Normal, so a DemiBold font that was shown as bold becomes Normal.
    case Bold: font.setWeight(value ? QFont::Bold : QFont::Normal); break;
    case Italic: font.setStyle(value ? QFont::StyleItalic : QFont::StyleNormal); break;
    case Underline: font.setUnderline(value); break;
    case Strikeout: font.setStrikeOut(value); break;
    default: font.setKerning(value); break;
    }
    setValue(owner, font);
}

void ZoFontPropertyManager::slotPropertyDestroyed(ZoProperty *property)
{
    d_ptr->links.forget(property);
}
