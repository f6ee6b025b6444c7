/*
 * Declares the helpers of the tree browser, which share one back pointer to
 * ZoTreePropertyBrowserPrivate that setEditorPrivate sets and that stays null until then. The view
 * takes over mouse, key and row painting of a QTreeWidget. Its hit test sorts each point into the
 * left column, the column line or the right column. The delegate creates and places the value
 * editors, and it keeps two maps that pair editor widgets with properties, plus the item and
 * widget being edited.
 */
#pragma once

#include <QItemDelegate>
#include <QMap>
#include <QTreeWidget>

class ZoProperty;
class ZoTreePropertyBrowserPrivate;

// The tree of the tree browser: a column line the user drags, keys and
// clicks that open the value editor, and rows with grid lines.
class ZoPropertyEditorView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ZoPropertyEditorView(QWidget *parent = nullptr);

    // The pointer is only stored, not owned.
    void setEditorPrivate(ZoTreePropertyBrowserPrivate *editorPrivate) { m_editorPrivate = editorPrivate; }
    // Makes QTreeWidget's protected itemFromIndex callable from outside the view.
    QTreeWidgetItem *indexToItem(const QModelIndex &index) const { return itemFromIndex(index); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // -1 on the column line, 0 left of it, 1 right of it.
    int splitterHitTest(const QPoint &pos) const;
    void updateSplitterCursor(const QPoint &pos);

    ZoTreePropertyBrowserPrivate *m_editorPrivate = nullptr;
    bool m_dragging = false;
};

// Makes the value editors of the tree and paints its cells.
class ZoPropertyEditorDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit ZoPropertyEditorDelegate(QObject *parent = nullptr) : QItemDelegate(parent) {}

    void setEditorPrivate(ZoTreePropertyBrowserPrivate *editorPrivate) { m_editorPrivate = editorPrivate; }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Both overrides are empty, so no data moves between the tree's model and an editor, and
    // QItemDelegate's default reading and writing of item data is switched off.
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}
    void setEditorData(QWidget *, const QModelIndex &) const override {}
    bool eventFilter(QObject *object, QEvent *event) override;

    void closeEditor(ZoProperty *property);
    QTreeWidgetItem *editedItem() const { return m_editedItem; }

private Q_SLOTS:
    // Its signature matches QObject::destroyed(QObject *), whose argument is the object being
    // destroyed.
    void slotEditorDestroyed(QObject *object);

private:
    int indentation(const QModelIndex &index) const;

    // Declared mutable, like the edited item and widget below, so that const overrides such as
    // createEditor can change them.
    mutable QMap<QWidget *, ZoProperty *> m_editorToProperty;
    mutable QMap<ZoProperty *, QWidget *> m_propertyToEditor;
    ZoTreePropertyBrowserPrivate *m_editorPrivate = nullptr;
    mutable QTreeWidgetItem *m_editedItem = nullptr;
    mutable QWidget *m_editedWidget = nullptr;
};
