/*
 * Shifts grid items by taking each matching item out with its position and adding it back at the
 * moved row.
 */
#include "zogridrows.h"

#include <QGridLayout>
#include <QList>

void zoShiftGridRows(QGridLayout *layout, int row, int by, bool inclusive)
{
    struct Placement
    {
        QLayoutItem *item;
        int row, column, rowSpan, columnSpan;
    };
    QList<Placement> moved;
    // The walk runs from the last index down, because takeAt renumbers the items after the one
    // taken.
    for (int i = layout->count() - 1; i >= 0; --i) {
        int r, c, rs, cs;
        layout->getItemPosition(i, &r, &c, &rs, &cs);
        if (r > row || (inclusive && r == row))
            moved.append({layout->takeAt(i), r + by, c, rs, cs});
    }
    // Items go back only after all are taken, so a moved item never lands on one that has yet to
    // move.
    for (const Placement &p : qAsConst(moved))
        layout->addItem(p.item, p.row, p.column, p.rowSpan, p.columnSpan);
}
