// A table whose first column stays in place while the other columns scroll sideways.
#include "widgets/FixedColumnTable.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace tessel::widgets {

// Keeps two views on one model and selection: the table itself, and a child view that shows only
// column 0 over its left edge. Signals carry column 0's width, row heights and vertical scrolling
// from the table to the child, and vertical scrolling back as well. Resizes and geometry updates
// run PlaceFixedColumn, which realigns the child, while moveCursor keeps the cell it moves to
// clear of the covered strip.
FixedColumnTable::FixedColumnTable(int rows, int columns, QWidget* parent)
    : QTableWidget(rows, columns, parent), fixed_(new QTableView(this)) {
    fixed_->setObjectName(QStringLiteral("FixedColumn"));
    fixed_->setModel(model());
    // Has to follow setModel, which gives the view a new selection model of its own and would
    // replace the shared one.
    fixed_->setSelectionModel(selectionModel());
    fixed_->setFocusPolicy(Qt::NoFocus);
    fixed_->setFrameShape(QFrame::NoFrame);
    fixed_->verticalHeader()->hide();
    fixed_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fixed_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixed_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixed_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 1; c < columns; ++c) fixed_->setColumnHidden(c, true);
    viewport()->stackUnder(fixed_);
    // Sideways the table scrolls by pixels, so a column can move fully out from under the view.
    setHorizontalScrollMode(ScrollPerPixel);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) {
                if (column != 0) return;
                fixed_->setColumnWidth(0, size);
                PlaceFixedColumn();
            });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { fixed_->setRowHeight(row, size); });
    // The two scroll bars drive each other without looping, because valueChanged is emitted only
    // when the value really changes.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, fixed_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(fixed_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    PlaceFixedColumn();
}

void FixedColumnTable::PlaceFixedColumn() {
    QHeaderView* rows = fixed_->verticalHeader();
    if (rows->minimumSectionSize() != verticalHeader()->minimumSectionSize())
        rows->setMinimumSectionSize(verticalHeader()->minimumSectionSize());
    if (rows->defaultSectionSize() != verticalHeader()->defaultSectionSize())
        rows->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    // With a frame of 1 and a visible row header 30 wide, the view starts at x = 31, where the
    // viewport begins. Its height includes the horizontal header, so its own header covers that of
    // column 0.
    const int left = frameWidth() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0);
    fixed_->setColumnWidth(0, columnWidth(0));
    fixed_->setGeometry(left, frameWidth(), columnWidth(0),
                        viewport()->height() + horizontalHeader()->height());
}

void FixedColumnTable::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    PlaceFixedColumn();
}

void FixedColumnTable::updateGeometries() {
    QTableWidget::updateGeometries();
    if (fixed_) PlaceFixedColumn();
}

QModelIndex FixedColumnTable::moveCursor(CursorAction cursorAction,
                                         Qt::KeyboardModifiers modifiers) {
    QModelIndex current = QTableWidget::moveCursor(cursorAction, modifiers);
    // Column 0 is never the current cell from the keyboard: Home and Left stop at column 1.
    if (current.isValid() && current.column() == 0 && columnCount() > 1)
        current = model()->index(current.row(), 1, rootIndex());
    // The fixed column covers the viewport's first pixels. If it is 40 wide and the cell starts at
    // 25, 15 pixels are hidden, and scrolling back from 100 to 85 puts the cell at 40. An invalid
    // index has column -1 and skips this.
    const int hiddenBy = fixed_->columnWidth(0) - visualRect(current).left();
    if (current.column() > 0 && hiddenBy > 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hiddenBy);
    return current;
}

void FixedColumnTable::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // Column 0 is always in view; scrolling to it would only move the other columns away.
    if (index.column() > 0) QTableWidget::scrollTo(index, hint);
}

}  // namespace tessel::widgets
