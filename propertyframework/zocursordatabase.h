#pragma once

#include <QCursor>
#include <QIcon>
#include <QMap>
#include <QStringList>

// The cursor shapes a cursor property can take, with names and icons; the
// position of a name in the list is the shape's value.
class ZoCursorDatabase
{
public:
    ZoCursorDatabase();

    QStringList cursorShapeNames() const { return m_names; }
    QMap<int, QIcon> cursorShapeIcons() const { return m_icons; }
    QString cursorShapeName(const QCursor &cursor) const;
    QIcon cursorShapeIcon(const QCursor &cursor) const;
    int cursorToValue(const QCursor &cursor) const;
    QCursor valueToCursor(int value) const;

private:
    void addCursorEntry(Qt::CursorShape shape, const QString &name, const QIcon &icon);

    QStringList m_names;
    QMap<int, QIcon> m_icons;
    QMap<int, Qt::CursorShape> m_valueToShape;
    QMap<Qt::CursorShape, int> m_shapeToValue;
};
