/*
 * Keeps one record per property holding a bool, which starts as false. initializeProperty creates
 * the record and uninitializeProperty drops it, so an unknown property has no record. value then
 * gives false for it, and the text and icon are empty. The text is True or False. The icon is a
 * check-box indicator drawn in the application style, and setValue hands the change on to
 * ZoRules::setValue.
 */
#include "zoboolpropertymanager.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "zotypedmanagerprivate.h"

namespace {
struct BoolRecord
{
    bool value = false;
};

// A check-box indicator of the current style, centred in a square at least
// as large as a list-view icon.
QIcon drawCheckBox(bool checked)
{
    QStyleOptionButton option;
    // Sets exactly one of on and off, plus enabled, which is all the indicator needs.
    option.state |= checked ? QStyle::State_On : QStyle::State_Off;
    option.state |= QStyle::State_Enabled;
    const QStyle *style = QApplication::style();
    const int indicatorWidth = style->pixelMetric(QStyle::PM_IndicatorWidth, &option);
    const int indicatorHeight = style->pixelMetric(QStyle::PM_IndicatorHeight, &option);
    const int listViewIconSize = style->pixelMetric(QStyle::PM_ListViewIconSize);
    option.rect = QRect(0, 0, indicatorWidth, indicatorHeight);

    // Example: a 13 by 13 indicator and a 16 pixel list-view icon size give a 16 by 16 pixmap;
    // integer division gives an offset of (16 - 13) / 2 = 1 on each axis.
    QPixmap pixmap(qMax(indicatorWidth, listViewIconSize), qMax(indicatorHeight, listViewIconSize));
    // Filled transparent, so only the indicator shows in the larger square.
    pixmap.fill(Qt::transparent);
    {
        const int xOffset = pixmap.width() > indicatorWidth ? (pixmap.width() - indicatorWidth) / 2 : 0;
        const int yOffset = pixmap.height() > indicatorHeight ? (pixmap.height() - indicatorHeight) / 2 : 0;
        // The painter is scoped so that it ends before the pixmap is turned into an icon.
        QPainter painter(&pixmap);
        painter.translate(xOffset, yOffset);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
    }
    return QIcon(pixmap);
}
} // namespace

class ZoBoolPropertyManagerPrivate : public ZoTypedManagerPrivate<ZoBoolPropertyManager, BoolRecord>
{
public:
    using ZoTypedManagerPrivate::ZoTypedManagerPrivate;
};

ZoBoolPropertyManager::ZoBoolPropertyManager(QObject *parent)
    : ZoAbstractPropertyManager(parent), d_ptr(new ZoBoolPropertyManagerPrivate(this))
{
}

ZoBoolPropertyManager::~ZoBoolPropertyManager() = default;

bool ZoBoolPropertyManager::value(const ZoProperty *property) const
{
    // Unknown properties read as false.
    return d_ptr->field(property, &BoolRecord::value, false);
}

QString ZoBoolPropertyManager::valueText(const ZoProperty *property) const
{
    static const QString trueText = QStringLiteral("True");
    static const QString falseText = QStringLiteral("False");
    // Null for an unknown property, which then gets empty text.
    const BoolRecord *r = d_ptr->record(property);
    if (!r)
        return QString();
    return r->value ? trueText : falseText;
}

QIcon ZoBoolPropertyManager::valueIcon(const ZoProperty *property) const
{
    const BoolRecord *r = d_ptr->record(property);
    if (!r)
        return QIcon();
    // Drawn once each; a later change of style does not redraw them.
    static const QIcon checkedIcon = drawCheckBox(true);
    static const QIcon uncheckedIcon = drawCheckBox(false);
    return r->value ? checkedIcon : uncheckedIcon;
}

void ZoBoolPropertyManager::setValue(ZoProperty *property, bool val)
{
    ZoRules::setValue(d_ptr.data(), property, val);
}

void ZoBoolPropertyManager::initializeProperty(ZoProperty *property)
{
    d_ptr->values.insert(property, BoolRecord());
}

void ZoBoolPropertyManager::uninitializeProperty(ZoProperty *property)
{
    d_ptr->values.remove(property);
}
