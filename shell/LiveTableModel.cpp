// One table of the Live window: the rows of a register table with what the device holds in them.
#include "shell/LiveTableModel.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

#include "localisation/FillText.h"
#include "localisation/UiTexts.h"
#include "modbus/LiveTexts.h"
#include "platform/QtText.h"
#include "project/ValueCodec.h"
#include "project/ValueTexts.h"

namespace tessel {
namespace {

using platform::Q;

// The change mark: a light amber behind the value, readable in any of the window's colours.
const QColor kChangedBackground(255, 224, 130);
const QColor kErrorText(170, 0, 0);

}  // namespace

LiveTableModel::LiveTableModel(Table table, const UiTextTable& texts, QObject* parent)
    : QAbstractTableModel(parent), table_(table), texts_(texts) {}

// Row i of map_ and row i of rows_ belong together, so both are replaced inside one model reset.
// The new rows_ entries are default ones: no reading, no typed text, every-poll off. No
// EveryPollChanged goes out for rows that were ticked before.
void LiveTableModel::SetRows(std::vector<modbus::LiveRow> rows) {
    beginResetModel();
    map_ = std::move(rows);
    rows_.assign(map_.size(), Row{});
    endResetModel();
}

// Works in place, without a model reset, so readings stay and views are told only of changed
// cells. When the two lists differ in length, only the rows they share are updated.
void LiveTableModel::SetDescriptions(const std::vector<modbus::LiveRow>& rows) {
    for (std::size_t i = 0; i < map_.size() && i < rows.size(); ++i) {
        // Compared before the row is overwritten on the next line; afterwards the two would be
        // equal and stale typed text would stay.
        const bool changed =
            map_[i].value != rows[i].value || map_[i].partOfRow != rows[i].partOfRow;
        map_[i] = rows[i];
        if (!changed || rows_[i].typed.isEmpty()) continue;
        // What was typed meant a value of the old type.
        SetSentEveryPoll(static_cast<int>(i), false);
        rows_[i].typed.clear();
    }
    // Type and everything to its right can depend on the description, so these columns are
    // announced for all rows, whatever `changed` said.
    ChangedColumns(Type, Error);
}

void LiveTableModel::ShowReadings(const std::vector<modbus::RowReading>& readings,
                                  modbus::Clock::time_point at) {
    // With fewer readings than rows, the rows beyond them keep the reading they had.
    for (std::size_t i = 0; i < rows_.size() && i < readings.size(); ++i)
        rows_[i].reading = readings[i];
    // Both clocks move to the end of the poll, so ages and marks start from the same moment;
    // ShowTime may then move the mark clock alone.
    ageNow_ = markNow_ = at;
    Refresh();
}

// With `agesToo` false, LookOf computes the same ages as before, so Refresh announces only the
// rows whose change mark has run out.
void LiveTableModel::ShowTime(modbus::Clock::time_point now, bool agesToo) {
    markNow_ = now;
    if (agesToo) ageNow_ = now;
    Refresh();
}

// Condenses a reading into what can be seen of it at the two clocks. Without a value the age stays
// -1, which Display shows as an empty cell, and the row is not marked.
LiveTableModel::Look LiveTableModel::LookOf(const Row& row) const {
    const modbus::RowReading& reading = row.reading;
    Look look{reading.value, reading.second, reading.error, reading.sent, -1, false};
    if (reading.value) {
        using Tenths = std::chrono::duration<long long, std::deci>;
        // The cast cuts off rather than rounds: a value read 1.27 s before ageNow_ gives 12
        // tenths, shown as 1.2. Keeping tenths instead of the exact time means that a smaller step
        // in age does not count as a new look.
        look.ageTenths = std::chrono::duration_cast<Tenths>(ageNow_ - reading.valueAt).count();
        // The limit is exclusive: with kChangeMark at 1500 ms, a change 1499 ms old is marked and
        // one 1500 ms old is not.
        look.marked = markNow_ - reading.changedAt < kChangeMark;
    }
    return look;
}

// Compares each row's look with the one stored in `shown` and joins neighbouring changed rows into
// one dataChanged signal. With six rows of which 2, 3 and 5 changed, it emits 2 to 3 and then 5 to
// 5.
void LiveTableModel::Refresh() {
    const int first = ColumnOf(Value), last = ColumnOf(Error);
    int runStart = -1;
    // Goes one step past the last row on purpose: there `changed` stays false, which closes a run
    // that reaches the end of the table.
    for (int r = 0; r <= rowCount(); ++r) {
        bool changed = false;
        if (r < rowCount()) {
            Row& row = rows_[static_cast<std::size_t>(r)];
            const Look look = LookOf(row);
            changed = !(look == row.shown);
            // Stored before the signal goes out, because data() takes the age and the change mark
            // from `shown`, not from the clocks.
            row.shown = look;
        }
        if (changed && runStart < 0) runStart = r;
        if (!changed && runStart >= 0) {
            emit dataChanged(index(runStart, first), index(r - 1, last));
            runStart = -1;
        }
    }
}

void LiveTableModel::SetSending(bool sending) {
    sending_ = sending;
    // flags() depends on sending_, so the Send cells are announced. The Read table must be left
    // out: ColumnOf(Send) is -1 there and would make an invalid index.
    if (table_ == Table::Write) ChangedColumns(Send, Send);
}

void LiveTableModel::ApplyTexts() {
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    // Type is left out because its text does not come from the text table; from Value on, cells
    // use its texts or its number format.
    ChangedColumns(Value, Error);
}

void LiveTableModel::ChangedColumns(Column first, Column last) {
    // An empty table has no cell to name as a corner of the changed range.
    if (rows_.empty()) return;
    // In the Read table a range that starts at Send starts at Value instead, the next column that
    // exists there.
    const int from = ColumnOf(first == Send && table_ == Table::Read ? Value : first);
    emit dataChanged(index(0, from), index(rowCount() - 1, ColumnOf(last)));
}

// Turns typed text into register words by the row's current description, the language's number
// format and the last value read. `row` is not checked here: TypedValue checks it first, and
// setData has a valid index.
modbus::PreparedWrite LiveTableModel::Prepared(int row, const QString& typed) const {
    const auto r = static_cast<std::size_t>(row);
    return modbus::PrepareWrite(map_, r, platform::S(typed), project::NumberFormatOf(texts_),
                                rows_[r].reading.value, texts_);
}

std::optional<modbus::WriteWords> LiveTableModel::TypedValue(int row) const {
    if (row < 0 || row >= rowCount() || table_ != Table::Write) return std::nullopt;
    const QString& typed = rows_[static_cast<std::size_t>(row)].typed;
    if (typed.isEmpty()) return std::nullopt;
    // The words are not stored but worked out again from the text on each call, so they follow the
    // present description and number format. The result is empty when the row no longer takes the
    // text.
    return Prepared(row, typed).words;
}

bool LiveTableModel::SentEveryPoll(int row) const {
    return row >= 0 && row < rowCount() && rows_[static_cast<std::size_t>(row)].everyPoll;
}

void LiveTableModel::SetSentEveryPoll(int row, bool every) {
    const auto value = TypedValue(row);
    // A tick needs words to send, so it is ignored when the Send cell is empty or its text is not
    // accepted. Clearing needs no value, but `row` must then be a row of the table.
    if (table_ != Table::Write || (every && !value)) return;
    Row& r = rows_[static_cast<std::size_t>(row)];
    // No signal when nothing changes, so EveryPollChanged reports real changes of the check box
    // only.
    if (r.everyPoll == every) return;
    r.everyPoll = every;
    const QModelIndex cell = index(row, ColumnOf(Send));
    emit dataChanged(cell, cell);
    emit EveryPollChanged(row, every ? value : std::nullopt);
}

// In the Read table the columns after Send move one to the left: Value is 7 in the enum but column
// 6 in the view. Send itself gives -1.
int LiveTableModel::ColumnOf(Column column) const {
    if (table_ == Table::Write || column < Send) return column;
    return column == Send ? -1 : column - 1;
}

// The reverse of ColumnOf: view column 6 of the Read table gives 7, Value. It cannot return Send
// for the Read table, and flags() and setData() rely on that to keep that table read-only.
LiveTableModel::Column LiveTableModel::ColumnAt(int column) const {
    if (table_ == Table::Write || column < Send) return static_cast<Column>(column);
    return static_cast<Column>(column + 1);
}

int LiveTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int LiveTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // Error is the last enum entry, 11, so the Write table has 12 columns and the Read table,
    // without Send, has 11.
    return table_ == Table::Write ? Error + 1 : Error;
}

QVariant LiveTableModel::Display(std::size_t index, Column column) const {
    const Row& row = rows_[index];
    const modbus::LiveRow& map = map_[index];
    const bool known = row.reading.value.has_value();
    switch (column) {
        case Number:
            return map.number;
        case Register:
            return Q(map.address);
        case High:
            return Q(map.high);
        case Low:
            return Q(map.low);
        case Mnemonic:
            return Q(map.mnemonic);
        case Type:
            return map.reg ? Q(project::ValueTypeText(map.value.type)) : QVariant();
        case Send:
            // data() returns this for the edit role too, so an editor opens with the text as it
            // was last accepted.
            return row.typed;
        case Value:
            // The second half of a 32-bit value has no typed value of its own, so the cell names
            // the row that holds it; Hex and Bytes still show this row's words.
            if (map.partOfRow)
                return Q(FillText(texts_[Text::LivePartOfRow], {std::to_string(*map.partOfRow)}));
            return Q(modbus::TypedReading(map, row.reading, project::NumberFormatOf(texts_)));
        case Hex:
            return known ? Q(project::HexText(row.reading.Words())) : QVariant();
        case Bytes:
            return known ? Q(project::BytesText(row.reading.Words())) : QVariant();
        case Age:
            // Uses the age stored by Refresh, so a repaint between two refreshes shows the same
            // number.
            if (row.shown.ageTenths < 0) return {};
            return Q(FillText(texts_[Text::LiveSeconds],
                              {modbus::OneDecimal(static_cast<double>(row.shown.ageTenths) / 10)}));
        case Error:
            return Q(modbus::ErrorText(row.reading.error, texts_));
    }
    return {};
}

QVariant LiveTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto at = static_cast<std::size_t>(index.row());
    const Row& row = rows_[at];
    const Column column = ColumnAt(index.column());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return Display(at, column);
        case Qt::ToolTipRole:
            if (column == Send) return Q(texts_[Text::LiveSendEveryPoll]);
            // The mnemonic and the error may be longer than their columns.
            if (column == Mnemonic || column == Error) return Display(at, column);
            // A value too long for its column shows whole; the row's note goes with it.
            if (column == Type || column == Value) {
                QString tip = column == Value ? Display(at, column).toString() : QString();
                const QString note = Q(map_[at].value.note);
                if (!note.isEmpty())
                    tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + note;
                return tip.isEmpty() ? QVariant() : QVariant(tip);
            }
            return {};
        case Qt::CheckStateRole:
            // An empty variant means no check box; returning Qt::Unchecked here would draw one in
            // every column.
            if (column != Send) return {};
            return row.everyPoll ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            if (column == Number) return Qt::AlignCenter;
            if (column == Mnemonic || column == Error || column == Type)
                return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            if (column == Number) return QGuiApplication::palette().button();
            if ((column == Value || column == Hex || column == Bytes) && row.shown.marked)
                return kChangedBackground;
            return {};
        case Qt::ForegroundRole:
            return column == Error ? QVariant(kErrorText) : QVariant();
        case Qt::FontRole:
            // A value that was sent but cannot be read back is set apart from values read.
            if (row.reading.sent && (column == Value || column == Hex || column == Bytes)) {
                QFont font;
                font.setItalic(true);
                return font;
            }
            return {};
        default:
            return {};
    }
}

QVariant LiveTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    const bool read = table_ == Table::Read;
    // `section` counts the view's columns, so it goes through ColumnAt first; otherwise the Read
    // table's headers would be off by one from Value on.
    switch (ColumnAt(section)) {
        case Number:
            return Q(texts_[read ? Text::ReadColumnNumber : Text::WriteColumnNumber]);
        case Register:
            return Q(texts_[read ? Text::ReadColumnRegister : Text::WriteColumnRegister]);
        case High:
            return Q(texts_[read ? Text::ReadColumnHigh : Text::WriteColumnHigh]);
        case Low:
            return Q(texts_[read ? Text::ReadColumnLow : Text::WriteColumnLow]);
        case Mnemonic:
            return Q(texts_[read ? Text::ReadColumnMnemonic : Text::WriteColumnMnemonic]);
        case Type:
            return Q(texts_[Text::ColumnType]);
        case Send:
            return Q(texts_[Text::LiveColumnSend]);
        case Value:
            return Q(texts_[Text::LiveColumnValue]);
        case Hex:
            return Q(texts_[Text::LiveColumnHex]);
        case Bytes:
            return Q(texts_[Text::LiveColumnBytes]);
        case Age:
            return Q(texts_[Text::LiveColumnAge]);
        case Error:
            return Q(texts_[Text::LiveColumnError]);
    }
    return {};
}

Qt::ItemFlags LiveTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.isValid() && sending_ && ColumnAt(index.column()) == Send)
        flags |= Qt::ItemIsEditable | Qt::ItemIsUserCheckable;
    return flags;
}

bool LiveTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || ColumnAt(index.column()) != Send || table_ != Table::Write)
        return false;
    if (role == Qt::CheckStateRole) {
        // Reports true even when the tick is ignored for want of a typed value; the check box is
        // drawn from everyPoll and so stays clear.
        SetSentEveryPoll(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    if (role != Qt::EditRole) return false;
    const QString typed = value.toString().trimmed();
    Row& row = rows_[static_cast<std::size_t>(index.row())];
    // Emptying the cell also ends sending on every poll, as no value is left to repeat.
    if (typed.isEmpty()) {
        row.typed.clear();
        emit dataChanged(index, index);
        SetSentEveryPoll(index.row(), false);
        return true;
    }
    const modbus::PreparedWrite prepared = Prepared(index.row(), typed);
    // Refused text is not stored: the cell keeps its former text, nothing is sent, and a row sent
    // on every poll goes on with its former value.
    if (!prepared.words) {
        emit ValueRefused(Q(prepared.message));
        return false;
    }
    // Stored before the signals, so that a slot calling TypedValue gets the new value. Slots must
    // not replace the rows, since `row` is read again after SendRequested.
    row.typed = typed;
    emit dataChanged(index, index);
    emit SendRequested(index.row(), *prepared.words);
    // The box was ticked with the old words, so whoever repeats them needs the new ones.
    if (row.everyPoll) emit EveryPollChanged(index.row(), prepared.words);
    return true;
}

}  // namespace tessel
