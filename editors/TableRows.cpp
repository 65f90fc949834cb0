// Row helpers of the register tables: numbering, insert and delete of rows.
#include "editors/TableRows.h"

#include <algorithm>

#include <QTableWidget>

#include "platform/QtText.h"

namespace tessel {
namespace {

using platform::Q;
using platform::S;

// Reads the table into the plain model, moves the rows there and writes back what changed.
template <class Move>
void MoveRows(QTableWidget& table, int row, Move move) {
    // Rows count from 1 here, so 0 and rowCount() + 1 are both turned away before the move sees
    // them.
    if (row < 1 || row > table.rowCount()) return;
    project::TextGrid grid = GridFromTable(table);
    move(grid, row);
    // The whole grid is handed back, but GridToTable sets just the cells whose text differs.
    GridToTable(grid, table);
}

}  // namespace

void DeleteTableRow(int row, QTableWidget& table) {
    MoveRows(table, row, project::DeleteGridRow);
}

void InsertTableRow(int row, QTableWidget& table) {
    MoveRows(table, row, project::InsertGridRow);
}

project::TextGrid GridFromTable(const QTableWidget& table) {
    // One column less than the table, for the row numbers; a table without columns gives 0, not
    // -1.
    const int columns = std::max(table.columnCount() - 1, 0);
    project::TextGrid grid = project::EmptyGrid(table.rowCount(), columns);
    for (int r = 0; r < table.rowCount(); ++r) {
        for (int c = 0; c < columns; ++c) {
            // Grid column c is table column c + 1. A cell without an item keeps the value
            // EmptyGrid gave it.
            if (const QTableWidgetItem* item = table.item(r, c + 1)) grid[r][c] = S(item->text());
        }
    }
    return grid;
}

void GridToTable(const project::TextGrid& grid, QTableWidget& table) {
    // The smaller of both sizes counts, so rows and columns of the grid beyond the table are
    // dropped.
    const int rows = std::min(static_cast<int>(grid.size()), table.rowCount());
    for (int r = 0; r < rows; ++r) {
        const int columns = std::min(static_cast<int>(grid[r].size()), table.columnCount() - 1);
        for (int c = 0; c < columns; ++c) {
            const QString text = Q(grid[r][c]);
            QTableWidgetItem* item = table.item(r, c + 1);
            if (!item) {
                table.setItem(r, c + 1, new QTableWidgetItem(text));
            } else if (item->text() != text) {
                item->setText(text);
            }
        }
    }
}

}  // namespace tessel
