// The loop check page's table: every row of both register tables with its value now and, once
// ticked, the check kept for it in loopcheck.xml.
#include "shell/LoopCheckModel.h"

#include <QGuiApplication>
#include <QPalette>

#include "localisation/UiTexts.h"
#include "platform/QtText.h"
#include "platform/TimeText.h"
#include "project/ValueTexts.h"
#include "shell/ChangedRuns.h"

namespace tessel {
namespace {

using platform::Q;

// The time of a check in local time, as the report prints it.
QString LocalCheckTime(const std::string& utc) {
    // A text that does not parse as a UTC time is shown exactly as it is stored, so the cell still
    // says something about when the check was made.
    const auto at = platform::ParseUtcText(utc);
    return Q(at ? platform::LocalTimeText(*at, true) : utc);
}

}  // namespace

// The text table is held by reference and read again on each repaint, so it must outlive the
// model.
LoopCheckModel::LoopCheckModel(const UiTextTable& texts, QObject* parent)
    : QAbstractTableModel(parent), texts_(texts), format_(project::NumberFormatOf(texts)) {}

// Drops all values but keeps checks_, so the checks given last are matched against the new rows
// and SetRows and SetChecks may come in either order.
void LoopCheckModel::SetRows(const modbus::LiveMap& map) {
    beginResetModel();
    rows_.clear();
    for (const auto& row : map.read) rows_.push_back({project::CheckedTable::Read, row, {}, {}});
    for (const auto& row : map.write) rows_.push_back({project::CheckedTable::Write, row, {}, {}});
    // Matched before the reset ends, because views read the rows again as soon as endResetModel
    // tells them to.
    Match();
    endResetModel();
}

// Replacing checks_ makes the index kept in each row stale, so Match has to run before anything
// reads a row. Pointers handed out by CheckOf earlier are no longer valid after this.
void LoopCheckModel::SetChecks(std::vector<project::LoopCheck> checks, bool changeable) {
    checks_ = std::move(checks);
    changeable_ = changeable;
    Match();
    // Seen to CheckedBy are the columns that depend on a check, and they must stay side by side in
    // the enum for this one range to cover them. Without rows there is no valid index to announce.
    if (!rows_.empty()) emit dataChanged(index(0, Seen), index(rowCount() - 1, CheckedBy));
}

// Builds one key per row in the order of rows_, so entry r of the result belongs to row r. A row
// without a check gets none, which also clears an earlier match.
void LoopCheckModel::Match() {
    std::vector<project::CheckedRow> rows;
    rows.reserve(rows_.size());
    for (const Row& row : rows_)
        rows.push_back({row.table, row.map.number, row.map.address, row.map.high, row.map.low});
    const auto matched = project::MatchChecks(checks_, rows);
    for (std::size_t r = 0; r < rows_.size(); ++r) rows_[r].check = matched[r];
}

void LoopCheckModel::ShowSnapshot(std::shared_ptr<const modbus::LiveSnapshot> snapshot) {
    // Stores the new value while telling whether it differs, so it is not a pure test: a second
    // call for the same row and snapshot would answer false.
    const auto changed = [&](int r) {
        Row& row = rows_[static_cast<std::size_t>(r)];
        const auto& readings =
            row.table == project::CheckedTable::Read ? snapshot->read : snapshot->write;
        // Readings are found by the row's number, which counts from 1 within its own table: number
        // 3 takes readings[2]. The position in rows_ would not do, since the write rows follow the
        // read rows there.
        const auto at = static_cast<std::size_t>(row.map.number - 1);
        std::optional<std::string> value;
        // When the reading is absent, not current or gives no text, value stays empty and replaces
        // the old one, so an outdated value is not left on show.
        if (at < readings.size() && modbus::CurrentValue(readings[at])) {
            std::string typed = modbus::TypedText(row.map, readings[at], format_);
            if (!typed.empty()) value = std::move(typed);
        }
        // Compared before the move below, which leaves value without its text.
        const bool differs = value != row.value;
        row.value = std::move(value);
        return differs;
    };
    ForEachChangedRun(rowCount(), changed, [&](int first, int last) {
        emit dataChanged(index(first, Value), index(last, Value));
    });
}

void LoopCheckModel::ApplyTexts() {
    // Values read from now on take the language's number format; those kept stay as they were seen.
    format_ = project::NumberFormatOf(texts_);
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

project::CheckedTable LoopCheckModel::TableOf(int row) const {
    return rows_[static_cast<std::size_t>(row)].table;
}

// The reference points into rows_ and holds only until the next SetRows; the row must be below
// rowCount().
const modbus::LiveRow& LoopCheckModel::MapRow(int row) const {
    return rows_[static_cast<std::size_t>(row)].map;
}

std::optional<std::string> LoopCheckModel::ValueNow(int row) const {
    return rows_[static_cast<std::size_t>(row)].value;
}

const project::LoopCheck* LoopCheckModel::CheckOf(int row) const {
    const auto& check = rows_[static_cast<std::size_t>(row)].check;
    return check ? &checks_[*check] : nullptr;
}

int LoopCheckModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent gets 0.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int LoopCheckModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LoopCheckModel::Display(const Row& row, Column column) const {
    const project::LoopCheck* check = row.check ? &checks_[*row.check] : nullptr;
    switch (column) {
        case Table:
            return Q(texts_[row.table == project::CheckedTable::Read ? Text::ModbusReadTab
                                                                     : Text::ModbusWriteTab]);
        case Number:
            return row.map.number;
        case Register:
            return Q(row.map.address);
        case Mnemonic:
            return Q(row.map.mnemonic);
        case Value:
            if (!row.value) return {};
            // The unit is added for display only; ValueNow returns the text without it. A value
            // "12.5" with unit "bar" reads "12.5 bar".
            return Q(row.map.value.unit.empty() ? *row.value
                                                : *row.value + " " + row.map.value.unit);
        case Seen:
            return {};
        case CheckedAt:
            return check ? LocalCheckTime(check->checkedAt) : QVariant();
        case ValueChecked:
            return check ? Q(project::ValueWithUnit(*check)) : QVariant();
        case CheckedBy:
            return check ? Q(check->checkedBy) : QVariant();
        case ColumnCount:
            break;
    }
    return {};
}

QVariant LoopCheckModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    const auto column = static_cast<Column>(index.column());
    switch (role) {
        case Qt::DisplayRole:
            return Display(row, column);
        case Qt::CheckStateRole:
            // An empty answer keeps the view from drawing a check box in the other columns.
            if (column != Seen) return {};
            return row.check ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            if (column == Number || column == Seen) return Qt::AlignCenter;
            if (column == Value || column == ValueChecked || column == Register)
                return QVariant(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            return column == Number ? QVariant(QGuiApplication::palette().button()) : QVariant();
        default:
            return {};
    }
}

QVariant LoopCheckModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (static_cast<Column>(section)) {
        case Table:
            return Q(texts_[Text::LiveCheckColumnTable]);
        case Number:
            return Q(texts_[Text::ReadColumnNumber]);
        case Register:
            return Q(texts_[Text::ReadColumnRegister]);
        case Mnemonic:
            return Q(texts_[Text::ReadColumnMnemonic]);
        case Value:
            return Q(texts_[Text::LiveColumnValue]);
        case Seen:
            return Q(texts_[Text::LiveCheckColumnSeen]);
        case CheckedAt:
            return Q(texts_[Text::LoopCheckedAt]);
        case ValueChecked:
            return Q(texts_[Text::LiveCheckColumnValueChecked]);
        case CheckedBy:
            return Q(texts_[Text::LoopCheckedBy]);
        case ColumnCount:
            break;
    }
    return {};
}

Qt::ItemFlags LoopCheckModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Without this flag the view still draws the box but does not let the user change it.
    if (index.isValid() && index.column() == Seen && changeable_) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

// Returns false even after a request, as nothing in the model has changed yet; the new state
// arrives through SetChecks.
bool LoopCheckModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != Seen || role != Qt::CheckStateRole || !changeable_)
        return false;
    const bool tick = value.toInt() == Qt::Checked;
    // A box already in the wanted state raises no request, so a ticked row is not asked to be
    // ticked again.
    if (tick == (CheckOf(index.row()) != nullptr)) return false;
    emit TickRequested(index.row(), tick);
    return false;
}

}  // namespace tessel
