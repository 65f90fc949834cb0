// Row helpers of the register tables: numbering, insert and delete of rows.
#pragma once
// Helpers shared by the configurator's editable tables. A table here is a QTableWidget under a
// horizontal header whose column 0 holds the fixed row numbers 1..rowCount(); data row r is
// table row r - 1, and columns 1 to the last hold the texts that the user edits.
#include "project/RegisterMapModel.h"

class QTableWidget;

namespace tessel {

// Deletes the content of data row `row`: every row below it moves up by one and the last row
// becomes empty. Column 0 is never touched. A row outside 1..rowCount() changes nothing.
void DeleteTableRow(int row, QTableWidget& table);

// Makes room at data row `row`: it and every row below it move down by one, the content of the
// last row is dropped and `row` becomes empty. Column 0 is never touched. A row outside
// 1..rowCount() changes nothing.
void InsertTableRow(int row, QTableWidget& table);

// The texts of columns 1 to the last of every row, as the plain model holds them.
project::TextGrid GridFromTable(const QTableWidget& table);

// Writes the grid into columns 1 to the last (creating missing items); cells the grid does not
// cover are left alone. Only cells whose text differs are set.
void GridToTable(const project::TextGrid& grid, QTableWidget& table);

}  // namespace tessel
