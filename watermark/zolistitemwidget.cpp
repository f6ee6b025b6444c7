/*
 * Builds one row of the watermark list, a fixed-height row delegate, and a list that turns Delete
 * and Insert into signals of their own. A row keeps its text in m_text. startEdit swaps the label
 * for a line edit seeded with that text or the placeholder, and the event filter clears a shown
 * placeholder at the first key or click. slotTextchanged strips the placeholder and reports each
 * change, and slotEditfinished swaps the label back and reports the end. setChecked and setText
 * change what is shown without emitting anything.
 */
#include "zolistitemwidget.h"

#include "zopref.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSignalBlocker>
#include <QVariant>

ZoListItemWidget::ZoListItemWidget(bool checkable, bool editable, const QString &placeholder,
                                   const QString &text, const char *iconName, QWidget *parent)
    : QWidget(parent)
    , m_iconName(QString::fromUtf8(iconName ? iconName : ""))
    , m_editable(editable)
    , m_placeholder(placeholder)
    , m_text(text)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 0, 0);
    layout->setSpacing(0);
    if (checkable) {
        m_checkBox = new QCheckBox(this);
        m_checkBox->setObjectName(QStringLiteral("effectListItemCheckbox"));
        m_checkBox->setFixedWidth(20);
        m_checkBox->setAccessibleName(tr("Show watermark"));
        // Check box changes leave the row only through slotItemCheckChanged, which turns the state
        // into a bool.
        connect(m_checkBox, &QCheckBox::stateChanged, this, &ZoListItemWidget::slotItemCheckChanged);
        layout->addWidget(m_checkBox);
    }
    if (!m_iconName.isEmpty()) {
        m_iconLabel = new QLabel(this);
        layout->addWidget(m_iconLabel);
    }
    layout->addSpacing(4);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);   // a watermark text is shown as typed
    m_label->setMinimumWidth(110);
    layout->addWidget(m_label, 1);
    if (m_editable) {
        m_editor = new QLineEdit(this);
        m_editor->setObjectName(QStringLiteral("waterLineEdit"));
        m_editor->setMinimumWidth(110);
        m_editor->hide();
        // The filter lets a shown placeholder be cleared before the first typed key or click
        // reaches the editor.
        m_editor->installEventFilter(this);
        QFont bold = m_editor->font();
        // Only the editor is bold; the label keeps the row's own font.
        bold.setWeight(75);
        m_editor->setFont(bold);
        m_editor->setAccessibleName(tr("Watermark text"));
        connect(m_editor, &QLineEdit::editingFinished, this, &ZoListItemWidget::slotEditfinished);
        connect(m_editor, &QLineEdit::textChanged, this, &ZoListItemWidget::slotTextchanged);
        layout->addWidget(m_editor, 1);
    }
    // loadIcon runs last because it needs the icon label created above.
    m_label->setText(m_text);
    loadIcon();
}

ZoListItemWidget::~ZoListItemWidget() = default;

void ZoListItemWidget::loadIcon()
{
    if (!m_iconLabel)
        return;
    // A pixmap that fails to load hides the icon label instead of leaving an empty one in the row.
    const QPixmap icon(ZoPref::skinDir() + QLatin1Char('/') + m_iconName);
    if (icon.isNull()) {
        m_iconLabel->hide();
        return;
    }
    m_iconLabel->setPixmap(icon);
    m_iconLabel->setFixedSize(icon.size());
    m_iconLabel->show();
}

void ZoListItemWidget::startEdit()
{
    if (!m_editable || !m_editor)
        return;
    m_editor->show();
    m_label->hide();
    // Existing text opens with the cursor at its end. An empty text shows the placeholder with the
    // cursor at 0, ready for the event filter to clear it.
    if (!m_text.isEmpty()) {
        m_editor->setText(m_text);
        m_editor->setCursorPosition(m_text.size());
    } else {
        m_editor->setText(m_placeholder);
        m_editor->setCursorPosition(0);
    }
    m_editor->setFocus();
}

bool ZoListItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    // This clears only an exact placeholder. The base result is returned, so the key or click
    // still reaches the editor and lands in the now empty field.
    if (watched == m_editor && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)) {
        if (!m_placeholder.isEmpty() && m_editor->text() == m_placeholder) {
            m_editor->clear();
            m_editor->setCursorPosition(0);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ZoListItemWidget::slotTextchanged(const QString &text)
{
    // A text equal to the placeholder counts as empty. Otherwise every copy of the placeholder is
    // removed, so with placeholder "Type here", "Type hereX" becomes "X".
    if (text == m_placeholder) {
        m_text.clear();
    } else {
        m_text = text;
        if (!m_placeholder.isEmpty())
            m_text.remove(m_placeholder, Qt::CaseSensitive);
        // Blocking keeps the write-back from calling this slot again through textChanged.
        const QSignalBlocker blocker(m_editor);
        m_editor->setText(m_text);
    }
    // Every change is reported, including a placeholder collapsing to an empty text.
    emit itemTextChanged(m_text);
}

void ZoListItemWidget::slotEditfinished()
{
    // Return and the focus loss that hiding causes both report the end.
    if (!m_editable || m_editor->isHidden())
        return;
    m_editor->hide();
    if (m_text == m_placeholder)
        m_text.clear();
    m_label->setText(m_text);
    m_label->show();
    emit itemEditFinished();
}

void ZoListItemWidget::clearEditFocus()
{
    if (m_editor)
        m_editor->clearFocus();
}

void ZoListItemWidget::slotItemCheckChanged(int state)
{
    // The type is left empty, and only Qt::Checked counts as on; a partial state reports false.
    emit itemCheckChanged(QString(), state == Qt::Checked);
}

void ZoListItemWidget::setChecked(bool on)
{
    // Programmatic checks are silent: nothing happens when the state already matches, and the
    // change is made with the box's signals blocked.
    if (!m_checkBox || m_checkBox->isChecked() == on)
        return;
    const QSignalBlocker blocker(m_checkBox);
    m_checkBox->setChecked(on);
}

void ZoListItemWidget::setText(const QString &text)
{
    // Only the label is updated; an open editor keeps its own text.
    m_text = text;
    m_label->setText(m_text);
}

QString ZoListItemWidget::text() const
{
    return m_text;
}

void ZoListItemWidget::setSelected(bool on)
{
    // A dynamic "selected" property holding "true" or an empty string marks the label and the
    // icon.
    const QVariant mark = on ? QStringLiteral("true") : QString();
    m_label->setProperty("selected", mark);
    if (m_iconLabel)
        m_iconLabel->setProperty("selected", mark);
}

ZoListItemDelegate::ZoListItemDelegate(int rowHeight, QObject *parent)
    : QItemDelegate(parent), m_rowHeight(rowHeight)
{
}

ZoListItemDelegate::~ZoListItemDelegate() = default;

QSize ZoListItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // A width of 0 leaves the width to the view; every row gets the fixed height.
    return QSize(0, m_rowHeight);
}

ZoEffectListWidget::ZoEffectListWidget(QWidget *parent)
    : QListWidget(parent)
{
    setAccessibleName(tr("Watermarks"));
}

ZoEffectListWidget::~ZoEffectListWidget() = default;

void ZoEffectListWidget::keyPressEvent(QKeyEvent *event)
{
    // The special keys also reach the base handler after their signal, so list navigation keeps
    // working.
    if (event->key() == Qt::Key_Delete)
        emit delKeyPressed();
    else if (event->key() == Qt::Key_Insert)
        emit insertKeyPressed();
    else
        emit keyPressed(event->key());
    QListWidget::keyPressEvent(event);
}
