// The row helpers of the register tables on a real table widget: column 0 holds the fixed row
// numbers, columns 1 onwards the texts the user edits.
#include "editors/TableRows.h"

#include <string>
#include <vector>

#include <QSignalSpy>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace tessel {
namespace {

// A rows x 3 table: column 0 "#r", columns 1 and 2 "r" and "r" with a letter, or no items.
void Fill(QTableWidget& table, bool items = true) {
    for (int r = 0; r < table.rowCount(); ++r) {
        table.setItem(r, 0, new QTableWidgetItem(QStringLiteral("#%1").arg(r + 1)));
        if (!items) continue;
        table.setItem(r, 1, new QTableWidgetItem(QString::number(r + 1)));
        table.setItem(r, 2, new QTableWidgetItem(QStringLiteral("m%1").arg(r + 1)));
    }
}

// Column `c` of every row, "" where there is no item.
std::vector<std::string> Column(const QTableWidget& table, int c) {
    std::vector<std::string> texts;
    for (int r = 0; r < table.rowCount(); ++r) {
        const QTableWidgetItem* item = table.item(r, c);
        texts.push_back(item ? item->text().toStdString() : "");
    }
    return texts;
}

TEST(TableRows, GridReadsTheEditableColumnsAndMissingItemsAsEmpty) {
    QTableWidget table(3, 3);
    Fill(table);
    delete table.takeItem(1, 2);
    EXPECT_EQ(GridFromTable(table), (project::TextGrid{{"1", "m1"}, {"2", ""}, {"3", "m3"}}));
    EXPECT_EQ(GridFromTable(QTableWidget(2, 1)), (project::TextGrid{{}, {}}));
}

TEST(TableRows, GridWritesOnlyWhatDiffersAndLeavesTheRestAlone) {
    QTableWidget table(3, 3);
    Fill(table);
    delete table.takeItem(2, 1);
    QSignalSpy changes(&table, &QTableWidget::itemChanged);

    // Row 3 of the grid is missing and row 2 has one cell: what it does not cover stays.
    GridToTable({{"1", "new"}, {"two"}}, table);
    EXPECT_EQ(changes.count(), 2);  // "new" and "two"; row 1's "1" was already there
    EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"#1", "#2", "#3"}));
    EXPECT_EQ(Column(table, 1), (std::vector<std::string>{"1", "two", ""}));
    EXPECT_EQ(Column(table, 2), (std::vector<std::string>{"new", "m2", "m3"}));

    GridToTable({{"", ""}, {"", ""}, {"x", ""}}, table);  // a missing item is created
    ASSERT_NE(table.item(2, 1), nullptr);
    EXPECT_EQ(Column(table, 1), (std::vector<std::string>{"", "", "x"}));
}

TEST(TableRows, DeleteAndInsertMoveRowsBelowAndNeverTheNumbers) {
    using Texts = std::vector<std::string>;
    const struct {
        bool insert;
        int row;
        Texts column1;
    } cases[] = {
        {false, 2, {"1", "3", "4", ""}},  {false, 4, {"1", "2", "3", ""}},
        {true, 1, {"", "1", "2", "3"}},   {true, 4, {"1", "2", "3", ""}},
        {false, 0, {"1", "2", "3", "4"}}, {true, 5, {"1", "2", "3", "4"}},
    };
    for (const auto& c : cases) {
        QTableWidget table(4, 3);
        Fill(table);
        c.insert ? InsertTableRow(c.row, table) : DeleteTableRow(c.row, table);
        const std::string what = (c.insert ? "insert at " : "delete at ") + std::to_string(c.row);
        EXPECT_EQ(Column(table, 0), (Texts{"#1", "#2", "#3", "#4"})) << what;
        EXPECT_EQ(Column(table, 1), c.column1) << what;
        for (int r = 0; r < 4; ++r) {
            const std::string number = Column(table, 1)[r];
            EXPECT_EQ(Column(table, 2)[r], number.empty() ? "" : "m" + number) << what;
        }
    }
}

}  // namespace
}  // namespace tessel
