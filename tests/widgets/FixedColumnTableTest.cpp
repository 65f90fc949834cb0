// The table whose first column stays in place while the others scroll sideways.
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "widgets/FixedColumnTable.h"

namespace tessel::widgets {
namespace {

TEST(FixedColumnTable, FirstColumnStaysWhileTheOthersScroll) {
    FixedColumnTable table(244, 5);
    const int widths[] = {40, 120, 140, 140, 255};
    for (int c = 0; c < 5; ++c) table.setColumnWidth(c, widths[c]);
    for (int r = 0; r < 244; ++r) table.setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
    table.setHorizontalHeaderLabels({"N", "A", "B", "C", "D"});
    table.verticalHeader()->hide();
    table.resize(400, 300);
    table.show();
    QApplication::processEvents();

    const QTableView* fixed = table.FixedColumn();
    ASSERT_TRUE(fixed->isVisible());
    EXPECT_EQ(fixed->width(), 40);
    EXPECT_EQ(fixed->x(), table.frameWidth());

    // Scrolled all the way right and down: the view over the left edge still shows the numbers
    // of the rows in view, and no other column.
    table.horizontalScrollBar()->setValue(table.horizontalScrollBar()->maximum());
    table.scrollToBottom();
    QApplication::processEvents();
    ASSERT_GT(table.horizontalScrollBar()->value(), 40) << "column 0 has scrolled away beneath";
    const QPoint topLeft(5, 5);
    const QModelIndex shown = fixed->indexAt(topLeft);
    EXPECT_EQ(shown.column(), 0);
    EXPECT_EQ(shown.row(), table.rowAt(5));
    EXPECT_EQ(shown.data().toString(), QString::number(table.rowAt(5) + 1));
    EXPECT_EQ(table.childAt(fixed->pos() + QPoint(5, fixed->horizontalHeader()->height() + 5)),
              fixed->viewport());

    // Moving left with the keys never leaves the current cell under the fixed column.
    table.setCurrentCell(table.rowAt(5), 4);
    for (int i = 0; i < 3; ++i) QTest::keyClick(&table, Qt::Key_Left);
    EXPECT_EQ(table.currentColumn(), 1);
    EXPECT_GE(table.visualRect(table.currentIndex()).left(), fixed->width());

    // Widening column 0 widens the fixed view with it.
    table.setColumnWidth(0, 60);
    EXPECT_EQ(fixed->width(), 60);
}

}  // namespace
}  // namespace tessel::widgets
