/*
 * Builds a fixed table of standard cursor shapes, each with a display name and an icon from the
 * library's resources. A shape's value is its position in the name list. Two maps tie values and
 * shapes both ways, so a name, an icon or a cursor can be reached from either a QCursor or a
 * value.
 */
#include "zocursordatabase.h"

// The icons are compiled into this static library; register them before use.
static void registerCursorIcons()
{
    Q_INIT_RESOURCE(zopropertybrowser);
}

ZoCursorDatabase::ZoCursorDatabase()
{
    // Must run before the loop below builds icons from resource paths.
    registerCursorIcons();
    const struct
    {
        Qt::CursorShape shape;
        const char *name;
        const char *icon;
    } entries[] = {
        {Qt::ArrowCursor, "Arrow", "cursor-arrow.png"},
        {Qt::UpArrowCursor, "Up Arrow", "cursor-uparrow.png"},
        {Qt::CrossCursor, "Cross", "cursor-cross.png"},
        {Qt::WaitCursor, "Wait", "cursor-wait.png"},
        {Qt::IBeamCursor, "IBeam", "cursor-ibeam.png"},
        {Qt::SizeVerCursor, "Size Vertical", "cursor-sizev.png"},
        {Qt::SizeHorCursor, "Size Horizontal", "cursor-sizeh.png"},
        {Qt::SizeFDiagCursor, "Size Backslash", "cursor-sizef.png"},
        {Qt::SizeBDiagCursor, "Size Slash", "cursor-sizeb.png"},
        {Qt::SizeAllCursor, "Size All", "cursor-sizeall.png"},
        {Qt::BlankCursor, "Blank", nullptr},
        {Qt::SplitVCursor, "Split Vertical", "cursor-vsplit.png"},
        {Qt::SplitHCursor, "Split Horizontal", "cursor-hsplit.png"},
        {Qt::PointingHandCursor, "Pointing Hand", "cursor-hand.png"},
        {Qt::ForbiddenCursor, "Forbidden", "cursor-forbidden.png"},
        {Qt::OpenHandCursor, "Open Hand", "cursor-openhand.png"},
        {Qt::ClosedHandCursor, "Closed Hand", "cursor-closedhand.png"},
        {Qt::WhatsThisCursor, "What's This", "cursor-whatsthis.png"},
        {Qt::BusyCursor, "Busy", "cursor-busy.png"},
    };
    const QString folder = QStringLiteral(":/trolltech/zopropertybrowser/images/");
    for (const auto &entry : entries) {
        // An entry without an icon file, such as Blank, gets an empty QIcon.
        addCursorEntry(entry.shape, QString::fromLatin1(entry.name),
                       entry.icon ? QIcon(folder + QLatin1String(entry.icon)) : QIcon());
    }
}

void ZoCursorDatabase::addCursorEntry(Qt::CursorShape shape, const QString &name, const QIcon &icon)
{
    // A shape already in the table is skipped, so the first entry wins and values stay 0, 1, 2
    // with no gaps. With all 19 entries, Arrow gets 0 and Busy gets 18.
    if (m_shapeToValue.contains(shape))
        return;
    const int value = m_names.size();
    m_names.append(name);
    m_icons.insert(value, icon);
    m_valueToShape.insert(value, shape);
    m_shapeToValue.insert(shape, value);
}

QString ZoCursorDatabase::cursorShapeName(const QCursor &cursor) const
{
    // A shape not in the table gives -1, for which the list's value lookup returns an empty
    // string.
    return m_names.value(cursorToValue(cursor));
}

QIcon ZoCursorDatabase::cursorShapeIcon(const QCursor &cursor) const
{
    return m_icons.value(cursorToValue(cursor));
}

int ZoCursorDatabase::cursorToValue(const QCursor &cursor) const
{
    // A bitmap cursor, or any shape not listed in the table, maps to -1.
    return m_shapeToValue.value(cursor.shape(), -1);
}

QCursor ZoCursorDatabase::valueToCursor(int value) const
{
    auto it = m_valueToShape.constFind(value);
    // A value with no shape gives a default QCursor.
    return it == m_valueToShape.constEnd() ? QCursor() : QCursor(it.value());
}
