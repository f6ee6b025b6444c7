/*
 * Builds a window with a model chooser above a read-only text view that takes all the extra
 * height, and closes it on a plain Escape. The chooser's width is set by a fixed number of
 * letters, not by its entries. Its paintEvent draws the box, then the current text elided to the
 * width of the edit field.
 */
#include "zologwindow.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// A chooser whose width does not follow its longest name: a name wider
// than the field is shortened where it is shown.
class ZoElidingComboBox : public QComboBox
{
public:
    explicit ZoElidingComboBox(QWidget *parent) : QComboBox(parent)
    {
        // The width follows kShownLetters letters plus the icon, so a long entry does not widen
        // the chooser.
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        setMinimumContentsLength(kShownLetters);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        // Elides to the field's width, so a name longer than the field ends in an ellipsis rather
        // than being cut off.
        option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width());
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }

private:
    static constexpr int kShownLetters = 40;
};

} // namespace

ZoLogWindow::ZoLogWindow(QWidget *parent)
    : ZoWidget(parent, Qt::Window), m_chooser(new ZoElidingComboBox(this)), m_textView(new QTextEdit(this))
{
    m_chooser->setObjectName(QStringLiteral("chooser"));
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setReadOnly(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_chooser);
    layout->addWidget(m_textView, 1);
}

void ZoLogWindow::setModel(QAbstractItemModel *model)
{
    m_chooser->setModel(model);
}

void ZoLogWindow::setModelColumn(int column)
{
    m_chooser->setModelColumn(column);
}

void ZoLogWindow::keyPressEvent(QKeyEvent *event)
{
    // Only Escape without modifiers closes the window; other keys go to ZoWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    ZoWidget::keyPressEvent(event);
}

QComboBox *ZoLogWindow::chooser() const
{
    return m_chooser;
}

QTextEdit *ZoLogWindow::textView() const
{
    return m_textView;
}
