// The PROFIBUS image of the Live window as a table: one row per byte the master exchanges, the
// value of each direction's byte beside the rows that fill it.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include <QAbstractTableModel>
#include <QString>

#include "modbus/LivePoller.h"
#include "modbus/ProfibusImage.h"

namespace tessel {

struct UiTextTable;

// Columns: the byte; the input byte's value and the Modbus Read rows that fill it; the output
// byte's value and the Modbus Write rows. A value shows in hexadecimal and in binary ("12  0001
// 0010"); a byte no row fills stays blank, one whose row has no value in the last poll shows
// "??", one on which rows disagree "!!" (its tip says what each row puts there). A byte used more
// than once is marked as the Byte Map marks it; a byte past a direction's count is drawn as not
// there; a value that was sent rather than read back is in italics.
class ProfibusImageModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { Byte, InputValue, InputRows, OutputValue, OutputRows, ColumnCount };

    ProfibusImageModel(const UiTextTable& texts, QObject* parent = nullptr);

    // A new map: its layout, nothing read yet.
    void SetMap(const modbus::LiveMap& map);
    // The bytes as a poll fills them; only the cells whose look changed are drawn again.
    void ShowSnapshot(std::shared_ptr<const modbus::LiveSnapshot> snapshot);
    // The header and the rows' texts again, in the language in use.
    void ApplyTexts();

    // What the last poll put on a byte of a direction (none outside the direction).
    std::optional<modbus::ImageByte> ByteAt(bool output, int byte) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    struct Direction {
        const modbus::ImageLayout* layout = nullptr;
        std::vector<modbus::ImageByte> shown;
        std::vector<QString> rows;  // per byte: "row 1 high, row 3 low"
        bool output = false;
        Column value, uses;
    };
    void ShowDirection(Direction& direction, const std::vector<modbus::RowReading>& readings);
    QVariant DirectionData(const Direction& direction, int byte, bool valueColumn, int role) const;
    QString DisagreementTip(const Direction& direction, int byte) const;
    const Direction& DirectionOf(Column column) const;

    const UiTextTable& texts_;
    std::unique_ptr<modbus::ProfibusImage> image_;
    std::shared_ptr<const modbus::LiveSnapshot> snapshot_;
    Direction input_{nullptr, {}, {}, false, InputValue, InputRows};
    Direction output_{nullptr, {}, {}, true, OutputValue, OutputRows};
    int bytes_ = 0;  // rows: the larger direction
};

// A byte's value as the image shows it: "12  0001 0010".
QString ImageByteText(std::uint8_t value);

}  // namespace tessel
