// The look of a grid of PROFIBUS bytes, one row per byte, shared by Set Access's Byte Map page and
// the Live window's PROFIBUS image, so that a byte looks the same in both.
#pragma once
#include <QBrush>
#include <QColor>

class QPalette;
class QTableView;

namespace tessel::widgets {

// Marks a byte that more than one use shares.
QColor UsedTwiceColour();
// Marks a used byte that lies outside the data the master exchanges.
QColor OutsideExchangeColour();
// Marks a used byte past the byte count, which the register tables refuse.
QColor PastTheCountColour();
// The background of a byte past the data of its direction (drawn as not there), and of the
// byte numbers' column, in the colours of `palette`.
QBrush PastBytesBrush(const QPalette& palette);
QBrush ByteNumberBrush(const QPalette& palette);

// A read-only grid, as the byte grids and the Live window's loop check draw it: no row numbers
// at the side (a column of its own holds them), rows as high as the register tables', texts on
// one line, the last column as wide as the room left.
void SetUpReadOnlyGrid(QTableView& view);

}  // namespace tessel::widgets
