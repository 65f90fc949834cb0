// One table of the Live window: the rows of a register table with what the device holds in them.
#pragma once
#include <optional>
#include <vector>

#include <QAbstractTableModel>
#include <QString>

#include "modbus/LiveMap.h"
#include "modbus/LiveSession.h"
#include "modbus/TypedWrite.h"

namespace tessel {

struct UiTextTable;

// The Modbus Read or the Modbus Write table as the Live window shows it: the map's columns, the
// row's value type, then the value as the PLC sees it (typed, scaled, with its unit; "part of row
// n" for the second register of another row's 32-bit value), the raw words in hexadecimal and as
// their bytes, the value's age and the row's last error. The Write table has a Send column before
// the value: a value typed there, in the row's type and unit, is sent at once, and its check box
// sends it on every poll. Numbers follow the language's decimal mark.
class LiveTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum class Table { Read, Write };
    enum Column {
        Number,
        Register,
        High,
        Low,
        Mnemonic,
        Type,
        Send,
        Value,
        Hex,
        Bytes,
        Age,
        Error
    };

    // How long a changed value stays marked.
    static constexpr std::chrono::milliseconds kChangeMark{1500};

    LiveTableModel(Table table, const UiTextTable& texts, QObject* parent = nullptr);

    // New rows, with nothing read yet and nothing typed.
    void SetRows(std::vector<modbus::LiveRow> rows);
    // The same rows with new value descriptions (LiveMap::SetValues): a row whose description
    // changed loses what was typed into its Send cell, and is no longer sent on every poll.
    void SetDescriptions(const std::vector<modbus::LiveRow>& rows);
    const std::vector<modbus::LiveRow>& Rows() const { return map_; }
    // The readings of a poll that ended at `at`; ages are as of then.
    void ShowReadings(const std::vector<modbus::RowReading>& readings,
                      modbus::Clock::time_point at);
    // Change marks as of `now`, and ages too unless `agesToo` is false (while polling, the ages
    // stay as of the last poll, so that rows read in every poll need no drawing between polls).
    void ShowTime(modbus::Clock::time_point now, bool agesToo);
    // Values can be typed into Send while a connection is wanted.
    void SetSending(bool sending);
    // The header texts again, in the language in use.
    void ApplyTexts();

    // The words of the value typed into the row's Send cell, when it is one the row takes.
    std::optional<modbus::WriteWords> TypedValue(int row) const;
    bool SentEveryPoll(int row) const;
    // Ticks or clears the row's every-poll check box (only with a typed value).
    void SetSentEveryPoll(int row, bool every);
    // The model's column in the view: the Read table has no Send column.
    int ColumnOf(Column column) const;
    Column ColumnAt(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  signals:
    // A value typed into Send: to be sent once, now.
    void SendRequested(int row, const modbus::WriteWords& words);
    // The row's value to send on every poll, or none any more.
    void EveryPollChanged(int row, const std::optional<modbus::WriteWords>& words);
    // Typed text that the row does not take, and why.
    void ValueRefused(const QString& why);

  private:
    // What a row's changing columns show, to draw only the rows whose look changed.
    struct Look {
        std::optional<std::uint16_t> value, second;
        modbus::ModbusError error;
        bool sent = false;
        long long ageTenths = -1;  // the age shown, in tenths of a second; -1 for none
        bool marked = false;
        bool operator==(const Look&) const = default;
    };
    struct Row {
        modbus::RowReading reading;
        QString typed;
        bool everyPoll = false;
        Look shown;
    };
    QVariant Display(std::size_t row, Column column) const;
    // The row's value to send, or why not.
    modbus::PreparedWrite Prepared(int row, const QString& typed) const;
    Look LookOf(const Row& row) const;
    // Draws again the changing columns of the rows whose look changed.
    void Refresh();
    void ChangedColumns(Column first, Column last);

    Table table_;
    const UiTextTable& texts_;
    std::vector<modbus::LiveRow> map_;  // the rows of the map, one for each of rows_
    std::vector<Row> rows_;
    modbus::Clock::time_point ageNow_{};   // ages are shown as of this time
    modbus::Clock::time_point markNow_{};  // change marks are shown as of this time
    bool sending_ = false;
};

}  // namespace tessel
