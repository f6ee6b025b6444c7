/*
 * Keeps effect settings in a tree under a root node: one type node per entry of a global
 * description table, each with default values and described children, plus children added later by
 * position. An item is found by depth-first search for the first node of the given type, narrowed
 * to one child index when a position is given. setValue, addItem, moveItem, deleteItem and
 * resetItem signal their changes through effectDataChanged with the type, a key or action name and
 * a position. The constructor reads the table, so a model built before setDescriptions has only
 * the root.
 */
#include "zoeffectmodel.h"

namespace {

// Shared by every model; each table ends at an entry whose name, key or type is null.
const EffectDescription *g_descriptions = nullptr;

const QString kCheckState = QStringLiteral("_checkstate");
const QString kVPosition = QStringLiteral("wm_vposition");
const QString kHPosition = QStringLiteral("wm_hposition");
// The original positions keep where addItem placed a watermark, so resetItem can put it back
// there.
const QString kVOriPosition = QStringLiteral("wm_voriposition");
const QString kHOriPosition = QStringLiteral("wm_horiposition");

// "_checkstate" addresses the item's check state, never its map.
void putValue(ZoEffectItemData *item, const QString &key, const QVariant &value)
{
    if (key == kCheckState)
        item->setCheckState(value.toBool() ? Qt::Checked : Qt::Unchecked);
    else
        item->setData(key, value);
}

void storeDefaults(ZoEffectItemData *item, const EffectParamDescription *params)
{
    // A null parameter table leaves the item with no defaults.
    for (const EffectParamDescription *row = params; row && row->key; ++row)
        putValue(item, QString::fromUtf8(row->key), row->defaultValue);
}

} // namespace

ZoEffectModel::ZoEffectModel(QObject *parent)
    : QObject(parent), root(QStringLiteral("effect root"))
{
    for (const EffectDescription *d = g_descriptions; d && d->name; ++d) {
        auto *typeItem = new ZoEffectItemData(QString::fromUtf8(d->name), &root);
        storeDefaults(typeItem, d->params);
        for (const EffectChildDescription *c = d->childDescriptions; c && c->type; ++c) {
            auto *child = new ZoEffectItemData(QString::fromUtf8(c->type), typeItem);
            // Described children keep their id beside their defaults.
            child->setData(QStringLiteral("id"), c->id);
            storeDefaults(child, c->params);
        }
    }
}

ZoEffectModel &ZoEffectModel::operator=(const ZoEffectModel &other)
{
    if (this == &other)
        return *this;
    // Deep copy of the tree through ZoEffectItemData assignment; QObject parent and connections of
    // this model stay.
    root = other.root;
    renderWidth = other.renderWidth;
    renderHeight = other.renderHeight;
    referenceWidth = other.referenceWidth;
    referenceHeight = other.referenceHeight;
    needRescale = other.needRescale;
    hasWatermark = other.hasWatermark;
    quietRender = other.quietRender;
    return *this;
}

void ZoEffectModel::setDescriptions(const EffectDescription *table)
{
    g_descriptions = table;
}

const EffectDescription *ZoEffectModel::descriptions()
{
    return g_descriptions;
}

const EffectDescription *ZoEffectModel::findDescription(const QString &type, const EffectDescription *table)
{
    for (const EffectDescription *d = table; d && d->name; ++d) {
        if (type == QLatin1String(d->name))
            return d;
        if (const EffectDescription *nested = findDescription(type, d->nestedDescriptions))
            return nested;
    }
    return nullptr;
}

// Pre-order search: the first node of that type wins, the node itself before its children.
ZoEffectItemData *ZoEffectModel::findItem(ZoEffectItemData *node, const QString &type) const
{
    if (!node)
        return nullptr;
    if (node->type() == type)
        return node;
    for (int i = 0; i < node->childCount(); ++i) {
        if (ZoEffectItemData *found = findItem(node->child(i), type))
            return found;
    }
    return nullptr;
}

ZoEffectItemData *ZoEffectModel::item(const QString &type, int pos) const
{
    // The root is only searched, never changed, through this pointer.
    ZoEffectItemData *typeItem = findItem(const_cast<ZoEffectItemData *>(&root), type);
    // Position -1 means the type node itself; any other out-of-range position gives null through
    // child.
    if (!typeItem || pos == -1)
        return typeItem;
    return typeItem->child(pos);
}

int ZoEffectModel::childCount(const QString &type) const
{
    const ZoEffectItemData *typeItem = item(type, -1);
    return typeItem ? typeItem->childCount() : 0;
}

QVariant ZoEffectModel::value(const QString &key, const QString &type, int pos) const
{
    const ZoEffectItemData *target = item(type, pos);
    if (!target)
        return QVariant();
    // The check state comes back as an int, Qt::Checked or Qt::Unchecked, not from the map.
    if (key == kCheckState)
        return target->checkState();
    return target->data(key);
}

bool ZoEffectModel::setValue(const QString &key, const QVariant &value, const QString &type, int pos)
{
    ZoEffectItemData *target = item(type, pos);
    if (!target)
        return false;
    if (key == kCheckState) {
        // The value is reduced to checked or unchecked; the signal fires only on an actual change,
        // yet the call succeeds either way.
        const int state = value.toBool() ? Qt::Checked : Qt::Unchecked;
        if (state != target->checkState()) {
            target->setCheckState(state);
            emit effectDataChanged(type, key, value, pos);
        }
        return true;
    }
    // An equal value is not stored again and emits nothing.
    if (target->data(key) != value) {
        target->setData(key, value);
        emit effectDataChanged(type, key, value, pos);
    }
    return true;
}

void ZoEffectModel::applyParams(ZoEffectItemData *item, const QVariantMap &params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        putValue(item, it.key(), it.value());
}

bool ZoEffectModel::addItem(const QString &type, const QVariantMap &params, int pos)
{
    ZoEffectItemData *typeItem = item(type, -1);
    if (!typeItem)
        return false;
    const int n = typeItem->childCount();
    // Position -1 or any out-of-range value appends: with 3 children, pos 7 gives at 3.
    const int wanted = pos == -1 ? n : pos;
    const int at = wanted >= 0 && wanted < n ? wanted : n;
    auto *child = new ZoEffectItemData(QString(), typeItem, at);

    // Each new watermark is staggered by its count, wherever it is inserted,
    // so it never lands exactly on an earlier one.
    const EffectDescription *description = findDescription(type, g_descriptions);
    for (const EffectParamDescription *row = description ? description->params : nullptr; row && row->key; ++row) {
        const QString key = QString::fromUtf8(row->key);
        if (key == kVPosition || key == kHPosition) {
            // With the type node at 10 and two children already, the new one is placed at 10 + 30
            // × 2 = 70, stored as both current and original position.
            const int placed = typeItem->data(key).toInt() + 30 * n;
            child->setData(key, placed);
            child->setData(key == kVPosition ? kVOriPosition : kHOriPosition, placed);
        } else {
            putValue(child, key, row->defaultValue);
        }
    }
    // Caller parameters come last, so they override defaults and the staggered positions.
    applyParams(child, params);
    // at is the index the item actually went to, not the requested pos.
    emit effectDataChanged(type, QStringLiteral("item_add"), QVariant(), at);
    return true;
}

bool ZoEffectModel::moveItem(const QString &type, int to, int from)
{
    ZoEffectItemData *typeItem = item(type, -1);
    if (!typeItem)
        return false;
    const bool moved = typeItem->moveChild(to, from);
    // The signal carries the target index as its value and -1 as position, whatever moveChild
    // returned.
    emit effectDataChanged(type, QStringLiteral("item_move"), QVariant(to), -1);
    return moved;
}

bool ZoEffectModel::deleteItem(const QString &type, int pos)
{
    ZoEffectItemData *typeItem = item(type, -1);
    // A negative pos is refused because item with -1 would name the type node, not a child.
    if (!typeItem || pos < 0)
        return false;
    ZoEffectItemData *taken = typeItem->takeChild(pos);
    if (!taken)
        return false;
    delete taken;
    emit effectDataChanged(type, QStringLiteral("item_delete"), QVariant(), pos);
    return true;
}

bool ZoEffectModel::resetItem(const QString &type, int pos, const QVariantMap &params)
{
    // Refused for the same reason as in deleteItem: -1 would reach the type node.
    if (pos < 0)
        return false;
    ZoEffectItemData *child = item(type, pos);
    if (!child)
        return false;
    const EffectDescription *description = findDescription(type, g_descriptions);
    for (const EffectParamDescription *row = description ? description->params : nullptr; row && row->key; ++row) {
        const QString key = QString::fromUtf8(row->key);
        // Positions go back to where the item was first placed, not to the table defaults.
        if (key == kHPosition)
            child->setData(key, child->data(kHOriPosition));
        else if (key == kVPosition)
            child->setData(key, child->data(kVOriPosition));
        else
            putValue(child, key, row->defaultValue);
    }
    applyParams(child, params);
    emit effectDataChanged(type, QStringLiteral("reset"), QVariant(), pos);
    return true;
}

bool ZoEffectModel::isKeyDefault(const QString &type, const QString &key, int pos) const
{
    const EffectDescription *description = findDescription(type, g_descriptions);
    // An unknown type, or a key not in its table, counts as default.
    if (!description)
        return true;
    for (const EffectParamDescription *row = description->params; row && row->key; ++row) {
        if (key == QLatin1String(row->key))
            return value(key, type, pos) == row->defaultValue;
    }
    return true;
}

void ZoEffectModel::applyToItems(const QString &type, int pos, int applyTo)
{
    // The signal carries the whole model and applyTo, not the item; it fires only when the item
    // exists.
    if (item(type, pos))
        emit applyEffectToItemData(this, applyTo);
}

void ZoEffectModel::setCurrentItem(const QString &type)
{
    // Only signals the choice; the model keeps no current item.
    emit currentItemChanged(type);
}

void ZoEffectModel::setCurrentSubItem(const QString &type, int index)
{
    emit currentSubItemChanged(type, index);
}
