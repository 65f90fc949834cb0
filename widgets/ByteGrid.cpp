// The look of a grid of PROFIBUS bytes, one row per byte, shared by Set Access's Byte Map page and
// the Live window's PROFIBUS image, so that a byte looks the same in both.
#include "widgets/ByteGrid.h"

#include <QHeaderView>
#include <QPalette>
#include <QTableView>

namespace tessel::widgets {

QColor UsedTwiceColour() {
    return {255, 196, 196};
}

QColor OutsideExchangeColour() {
    return {255, 226, 160};
}

QColor PastTheCountColour() {
    return {240, 140, 140};
}

QBrush PastBytesBrush(const QPalette& palette) {
    return palette.window();
}

QBrush ByteNumberBrush(const QPalette& palette) {
    return palette.button();
}

void SetUpReadOnlyGrid(QTableView& view) {
    view.verticalHeader()->hide();
    view.verticalHeader()->setMinimumSectionSize(1);
    view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 8);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setWordWrap(false);
    // The last column takes the width a wider window gives.
    view.horizontalHeader()->setStretchLastSection(true);
}

}  // namespace tessel::widgets
