// A table whose first column stays in place while the other columns scroll sideways.
#pragma once
#include <QTableWidget>

class QTableView;

namespace tessel::widgets {

// A QTableWidget whose column 0 (row numbers, say) is drawn by a second view laid over the left
// edge: it scrolls up and down with the table but never sideways, and shares the table's model
// and selection. Column 0 keeps its index, items and width in the table itself.
class FixedColumnTable : public QTableWidget {
    Q_OBJECT
  public:
    FixedColumnTable(int rows, int columns, QWidget* parent = nullptr);

    // The view that shows column 0 over the table's left edge.
    QTableView* FixedColumn() const { return fixed_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // Cells of the scrolling columns are never left under the fixed column, and the keys never
    // make a cell of column 0 the current one.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void updateGeometries() override;

  private:
    void PlaceFixedColumn();

    QTableView* fixed_ = nullptr;
};

}  // namespace tessel::widgets
