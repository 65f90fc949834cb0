// The Byte Map page of Set Access: for each PROFIBUS byte, the register rows and halves on it.
#pragma once
#include <QWidget>

#include "localisation/UiTexts.h"
#include "outputs/ByteMap.h"
#include "project/RegisterMapModel.h"

class QLabel;
class QScrollArea;
class QTableWidget;

namespace tessel {

// One row per PROFIBUS byte from 0 to the larger byte count; a column for the Modbus Read table
// (input bytes) and one for the Modbus Write table (output bytes), each cell naming the rows and
// halves that use the byte ("row 3 high, row 5 low"). A byte used more than once is marked; a
// byte that the master does not exchange (the count itself, which the tables accept, and those
// past it) is greyed, or marked when a row uses it. Under the table, one line per register
// address that more than one row of a table holds and per used byte outside the exchanged data
// (a few lines high; more scroll).
class ByteMapPage : public QWidget {
    Q_OBJECT
  public:
    explicit ByteMapPage(const UiTextTable& texts, QWidget* parent = nullptr);

    void ApplyTexts();
    // Shows the map of the two tables' texts (rows numbered as the tables number them).
    void Show(const project::TextGrid& read, const project::TextGrid& write, int byteIn,
              int byteOut);
    // The map last shown.
    const outputs::ByteMap& Map() const { return map_; }

    QTableWidget* ASG_Byte_Map = nullptr;
    QLabel* L_Repeated_Registers = nullptr;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void FitRepeatedArea();
    void ShowDirection(int column, const outputs::DirectionByteMap& map, Text name);
    QString PastTheCountTip(const outputs::DirectionByteMap& map, int byte, Text name) const;
    void ShowRepeatedRegisters();

    const UiTextTable& texts_;
    outputs::ByteMap map_;
    QScrollArea* repeatedArea_ = nullptr;
};

// The table rows as the byte map reads them: data row r (from 1) with its register address, high
// and low byte cells.
std::vector<outputs::MapRow> MapRowsOf(const project::TextGrid& grid);

}  // namespace tessel
