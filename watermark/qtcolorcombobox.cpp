/*
 * A combo box whose items carry a QColor as item data, each with a 12 x 12 swatch icon. When the
 * colour dialog is enabled, a last item with no data stands for "More...". colorCount and
 * isMoreIndex keep that item out of colour lookups, and new colours are inserted before it. Qt's
 * int-based activated and highlighted signals are turned into colour signals. Choosing "More..."
 * opens ZoFileDialogs::getColor: a chosen colour becomes a numbered user colour in the More item's
 * place, and a cancel falls back to the last activated colour.
 */
#include "qtcolorcombobox.h"

#include "zofiledialogs.h"

#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

// An invalid colour gives a fully transparent icon. The 11 x 11 rect with its pen fills all 12 x
// 12 pixels.
QIcon swatch(const QColor &color)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    if (color.isValid()) {
        QPainter painter(&pixmap);
        painter.setPen(QColor(Qt::gray));
        painter.setBrush(QBrush(color, Qt::SolidPattern));
        painter.drawRect(0, 0, 11, 11);
    }
    return QIcon(pixmap);
}

} // namespace

QtColorComboBox::QtColorComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // QOverload selects the int signals that the class's own QColor signals of the same name would
    // otherwise hide.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &QtColorComboBox::emitActivatedColor);
    connect(this, QOverload<int>::of(&QComboBox::highlighted), this, &QtColorComboBox::emitHighlightedColor);
}

void QtColorComboBox::setStandardColors()
{
    // QT_TR_NOOP only marks the names for translation. tr() translates them when they are added,
    // in this class's context.
    static const struct {
        Qt::GlobalColor color;
        const char *name;
    } standard[] = {
        {Qt::black, QT_TR_NOOP("Black")},
        {Qt::white, QT_TR_NOOP("White")},
        {Qt::red, QT_TR_NOOP("Red")},
        {Qt::darkRed, QT_TR_NOOP("Dark Red")},
        {Qt::green, QT_TR_NOOP("Green")},
        {Qt::darkGreen, QT_TR_NOOP("Dark Green")},
        {Qt::blue, QT_TR_NOOP("Blue")},
        {Qt::darkBlue, QT_TR_NOOP("Dark Blue")},
        {Qt::cyan, QT_TR_NOOP("Cyan")},
        {Qt::darkCyan, QT_TR_NOOP("Dark Cyan")},
        {Qt::magenta, QT_TR_NOOP("Magenta")},
        {Qt::darkMagenta, QT_TR_NOOP("Dark Magenta")},
        {Qt::yellow, QT_TR_NOOP("Yellow")},
        {Qt::darkYellow, QT_TR_NOOP("Dark Yellow")},
        {Qt::gray, QT_TR_NOOP("Gray")},
        {Qt::darkGray, QT_TR_NOOP("Dark Gray")},
        {Qt::lightGray, QT_TR_NOOP("Light Gray")},
    };
    for (const auto &entry : standard)
        addColor(QColor(entry.color), tr(entry.name));
}

void QtColorComboBox::addColor(const QColor &color, const QString &name)
{
    // Appending at colorCount, not count, keeps "More..." last.
    insertColor(colorCount(), color, name);
}

void QtColorComboBox::insertColor(int index, const QColor &color, const QString &name)
{
    insertItem(index, swatch(color), name, color);
}

QString QtColorComboBox::nextUserColorName()
{
    // The counter only grows, so the first user colour is "User color 1" and numbers are not
    // reused after removals.
    ++m_userColorCount;
    return tr("User color %1").arg(m_userColorCount);
}

void QtColorComboBox::addUserColor(const QColor &color)
{
    if (!color.isValid())
        return;
    addColor(color, nextUserColorName());
}

void QtColorComboBox::setUserColors(const QVector<QColor> &colors)
{
    if (colors.isEmpty())
        return;
    const bool more = m_colorDialogEnabled;
    if (more)
        setColorDialogEnabled(false);
    for (const QColor &color : colors)
        addColor(color, nextUserColorName());
    if (more)
        setColorDialogEnabled(true);
}

void QtColorComboBox::setColorDialogEnabled(bool enabled)
{
    // The guard is needed because disabling removes the last item unconditionally, so a repeated
    // call would delete a real colour.
    if (m_colorDialogEnabled == enabled)
        return;
    m_colorDialogEnabled = enabled;
    if (enabled)
        addItem(QIcon(), tr("More..."), QVariant());
    else
        removeItem(count() - 1);
}

bool QtColorComboBox::isColorDialogEnabled() const
{
    return m_colorDialogEnabled;
}

int QtColorComboBox::colorCount() const
{
    return m_colorDialogEnabled ? count() - 1 : count();
}

bool QtColorComboBox::isMoreIndex(int index) const
{
    return m_colorDialogEnabled && index == count() - 1;
}

// "More..." and items without data give an invalid QColor.
QColor QtColorComboBox::colorAt(int index) const
{
    if (isMoreIndex(index))
        return QColor();
    const QVariant data = itemData(index);
    return data.isValid() ? data.value<QColor>() : QColor();
}

QColor QtColorComboBox::currentColor() const
{
    // On the More item, or on an empty box where the index is -1, this gives an invalid QColor.
    return itemData(currentIndex()).value<QColor>();
}

void QtColorComboBox::setCurrentColor(const QColor &color)
{
    // Selects the first matching colour. With no match, the current index stays as it was.
    for (int i = 0; i < colorCount(); ++i) {
        if (colorAt(i) == color) {
            setCurrentIndex(i);
            return;
        }
    }
}

void QtColorComboBox::emitActivatedColor(int index)
{
    QColor color;
    if (isMoreIndex(index)) {
        color = ZoFileDialogs::getColor(QColor(Qt::white), nullptr);
        if (color.isValid()) {
            // Inserting at the More item's index pushes "More..." down by one, so the new colour
            // takes its place.
            insertColor(index, color, nextUserColorName());
            setCurrentIndex(index);
            emit addUserDefinedColor(color);
        } else {
            // Reselects the previous colour. If no item matches it, the selection is left on
            // "More...".
            setCurrentColor(m_lastActivated);
            color = m_lastActivated;
        }
    } else {
        color = itemData(index).value<QColor>();
    }
    update();
    // activated is emitted after a cancel as well, carrying the previous colour.
    m_lastActivated = color;
    emit activated(color);
}

void QtColorComboBox::emitHighlightedColor(int index)
{
    if (isMoreIndex(index))
        return;
    emit highlighted(colorAt(index));
}

QSize QtColorComboBox::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The width is measured on a fixed sample text, so the hint does not change with the items.
    const QSize content(metrics.horizontalAdvance(tr("User Color 99")) + 20, metrics.height() + 4);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, this);
}
