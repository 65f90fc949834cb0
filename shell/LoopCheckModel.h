// The loop check page's table: every row of both register tables with its value now and, once
// ticked, the check kept for it in loopcheck.xml.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include <QAbstractTableModel>

#include "modbus/LivePoller.h"
#include "project/LoopCheckFile.h"
#include "project/ValueCodec.h"

namespace tessel {

struct UiTextTable;

// Columns: the table, N, register, mnemonic, the value of the last poll, the check box "seen at
// the PLC", and for a ticked row when it was checked, the value then and by whom. Ticking or
// clearing a box only asks for it (TickRequested); the box follows the checks given back by
// SetChecks, so it never shows a check that was not saved.
class LoopCheckModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column {
        Table,
        Number,
        Register,
        Mnemonic,
        Value,
        Seen,
        CheckedAt,
        ValueChecked,
        CheckedBy,
        ColumnCount
    };

    explicit LoopCheckModel(const UiTextTable& texts, QObject* parent = nullptr);

    // The rows of a new map, nothing read yet.
    void SetRows(const modbus::LiveMap& map);
    // The checks the file holds; `changeable` false leaves every box as it is.
    void SetChecks(std::vector<project::LoopCheck> checks, bool changeable);
    // The values of a poll.
    void ShowSnapshot(std::shared_ptr<const modbus::LiveSnapshot> snapshot);
    void ApplyTexts();

    // A row of the page: its table and its row of the map.
    project::CheckedTable TableOf(int row) const;
    const modbus::LiveRow& MapRow(int row) const;
    // The value of the last poll as the PLC sees it, typed and scaled in the language's number
    // format, without the unit (what a tick keeps); none while the row has none, its last request
    // failed, or it is part of another row's value.
    std::optional<std::string> ValueNow(int row) const;
    // The check that stands for the row; none while it is not ticked.
    const project::LoopCheck* CheckOf(int row) const;
    const std::vector<project::LoopCheck>& Checks() const { return checks_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  signals:
    // The user ticked (true) or cleared (false) the row's box.
    void TickRequested(int row, bool tick);

  private:
    struct Row {
        project::CheckedTable table;
        modbus::LiveRow map;
        std::optional<std::string> value;
        std::optional<std::size_t> check;  // into checks_
    };
    QVariant Display(const Row& row, Column column) const;
    void Match();

    const UiTextTable& texts_;
    std::vector<Row> rows_;
    std::vector<project::LoopCheck> checks_;
    bool changeable_ = false;
    project::NumberFormat format_;
};

}  // namespace tessel
