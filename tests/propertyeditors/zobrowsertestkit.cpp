/*
 * Gives property-editor tests four helpers: one fills a browser with a property of each variant
 * kind, one saves a widget's picture to an artifacts folder, and two read a widget tree into
 * string lists for comparison. zoShowEveryVariantKind creates each property through the variant
 * manager, sets its attributes and then its value, adds it at the top level of the browser, and
 * finally hangs a plain member under the last property, the group. zoGridCells and
 * zoUnnamedControls only read the layout or widget they are given and return lists that a test can
 * compare directly.
 */
#include "zobrowsertestkit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include <tuple>

#include "zoabstractpropertybrowser.h"
#include "zovariantpropertymanager.h"

QList<ZoProperty *> zoShowEveryVariantKind(ZoVariantPropertyManager *manager, ZoAbstractPropertyBrowser *browser)
{
    // One table row: the type id passed to addProperty, the property name, the value to set, and
    // attributes that are applied before the value.
    struct Kind
    {
        int type;
        const char *name;
        QVariant value;
        QVariantMap attributes;
    };
    // The group kind must stay the last row, because the code after the loop attaches its member
    // through shown.last(). The returned list follows the order of this table.
    const QList<Kind> kinds = {
        {QVariant::Int, "Count", 42, {{"maximum", 100}}},
        {QVariant::Double, "Ratio", 0.75, {{"decimals", 2}}},
        {QVariant::Bool, "Enabled", true, {}},
        {QVariant::String, "Title", QStringLiteral("Quarterly review"), {}},
        {QVariant::Date, "Date", QDate(2024, 5, 17), {}},
        {QVariant::Time, "Time", QTime(9, 30), {}},
        {QVariant::DateTime, "Created", QDateTime(QDate(2024, 5, 17), QTime(9, 30)), {}},
        {QVariant::KeySequence, "Shortcut", QVariant::fromValue(QKeySequence("Ctrl+Shift+P")), {}},
        {QVariant::Char, "Separator", QChar(';'), {}},
        {QVariant::Locale, "Language", QLocale(QLocale::French, QLocale::France), {}},
        {QVariant::Point, "Origin", QPoint(12, 34), {}},
        {QVariant::PointF, "Anchor", QPointF(0.5, 1.25), {}},
        {QVariant::Size, "Frame", QSize(1280, 720), {}},
        {QVariant::SizeF, "Scale", QSizeF(1.5, 2.0), {}},
        {QVariant::Rect, "Crop", QRect(10, 20, 300, 200), {}},
        {QVariant::RectF, "Area", QRectF(0.1, 0.2, 0.5, 0.4), {}},
        {QVariant::Color, "Colour", QVariant::fromValue(QColor(30, 120, 200)), {}},
        {ZoVariantPropertyManager::enumTypeId(), "Quality", 1, {{"enumNames", QStringList{"Low", "Medium", "High"}}}},
        {QVariant::SizePolicy, "Policy", QVariant::fromValue(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed)), {}},
        {QVariant::Font, "Font", QVariant::fromValue(QFont(QStringLiteral("DejaVu Sans"), 10)), {}},
        {QVariant::Cursor, "Cursor", QVariant::fromValue(QCursor(Qt::PointingHandCursor)), {}},
        {ZoVariantPropertyManager::flagTypeId(), "Options", 5, {{"flagNames", QStringList{"Loop", "Mute", "Fade"}}}},
        {ZoVariantPropertyManager::groupTypeId(), "Group", QVariant(), {}},
    };
    QList<ZoProperty *> shown;
    for (const Kind &kind : kinds) {
        ZoVariantProperty *property = manager->addProperty(kind.type, QString::fromLatin1(kind.name));
        // Attributes go in before the value, so a value that depends on them is set against them
        // already in place, such as index 1 into the three enumNames of Quality.
        for (auto it = kind.attributes.cbegin(); it != kind.attributes.cend(); ++it)
            property->setAttribute(it.key(), it.value());
        property->setValue(kind.value);
        browser->addProperty(property);
        shown << property;
    }
    // The group holds a plain property, so that it shows as a heading.
    ZoVariantProperty *member = manager->addProperty(QVariant::String, QStringLiteral("Member"));
    member->setValue(QStringLiteral("inside the group"));
    // The member is not added to shown. It joins the group only after the group is in the browser,
    // so the browser has to follow this change to the tree.
    shown.last()->addSubProperty(member);
    return shown;
}

QString zoSaveScreenshot(QWidget *widget, const QString &name)
{
    // The folder is VORPANE_TEST_ARTIFACTS when that is set and non-empty. Otherwise it is
    // VORPANE_BUILD_DIR, or the current directory when that variable is unset, followed by
    // "/test-artifacts".
    QString folder = qEnvironmentVariable("VORPANE_TEST_ARTIFACTS");
    if (folder.isEmpty())
        folder = qEnvironmentVariable("VORPANE_BUILD_DIR", QDir::currentPath()) + QStringLiteral("/test-artifacts");
    QDir().mkpath(folder);
    // For example, name "grid" gives the folder plus "/grid.png".
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    widget->grab().save(path);
    return path;
}

QStringList zoGridCells(QGridLayout *layout)
{
    // Keying by (row, column, description) makes values() come back sorted by row, then column,
    // then text, whatever order the layout holds its items in. Two items with the same description
    // in one cell merge into a single entry.
    QMap<std::tuple<int, int, QString>, QString> cells;
    for (int i = 0; i < layout->count(); ++i) {
        int r, c, rs, cs;
        layout->getItemPosition(i, &r, &c, &rs, &cs);
        QLayoutItem *item = layout->itemAt(i);
        // An item with no widget, such as a spacer or a nested layout, is reported as "spacer".
        QString what = QStringLiteral("spacer");
        if (QWidget *w = item->widget()) {
            if (auto *label = qobject_cast<QLabel *>(w))
                what = "label " + label->text();
            else if (auto *button = qobject_cast<QToolButton *>(w))
                what = "button " + button->text();
            else if (auto *box = qobject_cast<QGroupBox *>(w))
                what = "box " + box->title();
            else if (auto *frame = qobject_cast<QFrame *>(w); frame && w->metaObject() == &QFrame::staticMetaObject)
                what = frame->frameShape() == QFrame::HLine ? QStringLiteral("line") : QStringLiteral("panel");
            else
                what = QString::fromLatin1(w->metaObject()->className());
        }
        // For example, a label "Name" at row 2, column 0, spanning one cell, gives "2,0,1,1 label
        // Name".
        cells.insert(std::make_tuple(r, c, what), QStringLiteral("%1,%2,%3,%4 %5").arg(r).arg(c).arg(rs).arg(cs).arg(what));
    }
    return cells.values();
}

QStringList zoUnnamedControls(QWidget *widget)
{
    QStringList unnamed;
    // findChildren searches the whole subtree, so nested controls are checked too. isVisibleTo
    // judges visibility relative to widget, so the check works even before widget itself is shown.
    for (QWidget *w : widget->findChildren<QWidget *>()) {
        if (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(widget))
            continue;
        // The edit fields inside spin and combo boxes belong to their box.
        if (qobject_cast<QAbstractSpinBox *>(w->parentWidget()) || qobject_cast<QComboBox *>(w->parentWidget()))
            continue;
        auto *button = qobject_cast<QAbstractButton *>(w);
        // A button with its own text counts as named without an accessible name; every other
        // control needs one. The class names come in findChildren order, and repeats are possible.
        if (w->accessibleName().isEmpty() && !(button && !button->text().isEmpty()))
            unnamed << QString::fromLatin1(w->metaObject()->className());
    }
    return unnamed;
}
