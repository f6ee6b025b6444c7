#pragma once

class QGridLayout;

// Moves every item of the grid whose first row is at or below `row`
// (inclusive) or strictly below it by `by` rows, keeping columns and spans.
void zoShiftGridRows(QGridLayout *layout, int row, int by, bool inclusive);
