// The Byte Map page of Set Access: for each PROFIBUS byte, the register rows and halves on it.
#include "editors/ByteMapPage.h"

#include <algorithm>

#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "outputs/ByteMapText.h"
#include "platform/QtText.h"
#include "project/RegisterMapModel.h"
#include "widgets/ByteGrid.h"

namespace tessel {
namespace {

using platform::Q;

constexpr int kByteColumn = 0;
constexpr int kReadColumn = 1;
constexpr int kWriteColumn = 2;
constexpr int kColumnWidths[] = {60, 300, 300};
// The lines of repeated register addresses take at most this many lines of the page; more lines,
// and lines wider than the page (one address in many rows), scroll, so that the dialog keeps its
// size whatever the map holds.
constexpr int kRepeatedLinesShown = 4;

QTableWidgetItem* FixedItem(QTableWidget& table, int row, int column) {
    QTableWidgetItem* item = table.item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table.setItem(row, column, item);
    }
    return item;
}

void SetText(QTableWidgetItem& item, const QString& text) {
    if (item.text() != text) item.setText(text);
}

}  // namespace

std::vector<outputs::MapRow> MapRowsOf(const project::TextGrid& grid) {
    std::vector<outputs::MapRow> rows;
    for (std::size_t r = 0; r < grid.size(); ++r) {
        const auto& cells = grid[r];
        if (cells.size() < 3) continue;
        rows.push_back({static_cast<int>(r) + 1, cells[0], cells[1], cells[2]});
    }
    return rows;
}

ByteMapPage::ByteMapPage(const UiTextTable& texts, QWidget* parent)
    : QWidget(parent), texts_(texts) {
    setObjectName(QStringLiteral("TS_Byte_Map"));
    ASG_Byte_Map = new QTableWidget(0, 3, this);
    ASG_Byte_Map->setObjectName(QStringLiteral("ASG_Byte_Map"));
    widgets::SetUpReadOnlyGrid(*ASG_Byte_Map);
    for (int c = 0; c < 3; ++c) ASG_Byte_Map->setColumnWidth(c, kColumnWidths[c]);
    L_Repeated_Registers = new QLabel(this);
    L_Repeated_Registers->setObjectName(QStringLiteral("L_Repeated_Registers"));
    L_Repeated_Registers->setTextFormat(Qt::PlainText);
    L_Repeated_Registers->setContentsMargins(6, 2, 6, 2);
    L_Repeated_Registers->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    L_Repeated_Registers->setTextInteractionFlags(Qt::TextSelectableByMouse);
    repeatedArea_ = new QScrollArea(this);
    repeatedArea_->setFrameShape(QFrame::NoFrame);
    repeatedArea_->setWidgetResizable(true);
    repeatedArea_->setWidget(L_Repeated_Registers);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ASG_Byte_Map, 1);
    layout->addWidget(repeatedArea_);
    ApplyTexts();
}

void ByteMapPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitRepeatedArea();
}

// Makes the area as high as its lines, up to kRepeatedLinesShown of them, with room for the
// horizontal scroll bar when a line is wider than the page.
void ByteMapPage::FitRepeatedArea() {
    const int lines = static_cast<int>(L_Repeated_Registers->text().count(QLatin1Char('\n'))) + 1;
    const QMargins margins = L_Repeated_Registers->contentsMargins();
    int height =
        std::min(lines, kRepeatedLinesShown) * L_Repeated_Registers->fontMetrics().lineSpacing() +
        margins.top() + margins.bottom() + 2 * repeatedArea_->frameWidth();
    int room = width();
    if (lines > kRepeatedLinesShown) room -= repeatedArea_->verticalScrollBar()->sizeHint().width();
    if (L_Repeated_Registers->sizeHint().width() > room)
        height += repeatedArea_->horizontalScrollBar()->sizeHint().height();
    repeatedArea_->setFixedHeight(height);
}

void ByteMapPage::ApplyTexts() {
    ASG_Byte_Map->setHorizontalHeaderLabels({Q(texts_[Text::ByteMapByteColumn]),
                                             Q(texts_[Text::ModbusReadTab]),
                                             Q(texts_[Text::ModbusWriteTab])});
    ShowDirection(kReadColumn, map_.read, Text::ModbusReadTab);
    ShowDirection(kWriteColumn, map_.write, Text::ModbusWriteTab);
    ShowRepeatedRegisters();
}

void ByteMapPage::Show(const project::TextGrid& read, const project::TextGrid& write, int byteIn,
                       int byteOut) {
    map_ = {outputs::BuildDirectionMap(MapRowsOf(read), byteIn),
            outputs::BuildDirectionMap(MapRowsOf(write), byteOut)};
    const int rows = std::max(map_.read.BytesShown(), map_.write.BytesShown());
    if (ASG_Byte_Map->rowCount() != rows) {
        ASG_Byte_Map->setRowCount(rows);
        for (int b = 0; b < rows; ++b) {
            QTableWidgetItem* item = FixedItem(*ASG_Byte_Map, b, kByteColumn);
            item->setText(QString::number(b));
            item->setTextAlignment(Qt::AlignCenter);
            item->setBackground(widgets::ByteNumberBrush(palette()));
        }
    }
    ShowDirection(kReadColumn, map_.read, Text::ModbusReadTab);
    ShowDirection(kWriteColumn, map_.write, Text::ModbusWriteTab);
    ShowRepeatedRegisters();
}

// Why the tables refuse the uses of a byte past the byte count: the message of each cell.
QString ByteMapPage::PastTheCountTip(const outputs::DirectionByteMap& map, int byte,
                                     Text name) const {
    const auto table =
        name == Text::ModbusWriteTab ? project::AccessTable::Write : project::AccessTable::Read;
    QStringList lines;
    for (const outputs::ByteUse& use : map.UsesOf(byte)) {
        const int column = use.half == outputs::ByteHalf::High ? 2 : 3;
        lines << Q(project::FaultMessage(texts_, table, {use.row, column}, map.ByteSlots() - 1));
    }
    return lines.join(QLatin1Char('\n'));
}

void ByteMapPage::ShowDirection(int column, const outputs::DirectionByteMap& map, Text name) {
    // Bytes past the map, and the last byte of the map, which the master does not exchange, are
    // drawn as not there; the last byte in use stands out instead, with its warning as the tip.
    // Bytes past the map that rows use all the same stand out most, with the tables' refusal.
    const QBrush past = widgets::PastBytesBrush(palette());
    const QString outsideTip = Q(outputs::OutsideExchangeLine(map, name, texts_));
    for (int b = 0; b < ASG_Byte_Map->rowCount(); ++b) {
        QTableWidgetItem* item = FixedItem(*ASG_Byte_Map, b, column);
        SetText(*item, Q(outputs::UsesText(map.UsesOf(b), texts_)));
        const bool refused = map.PastTheCount(b);
        const bool twice = !refused && map.StateOf(b) == outputs::ByteState::UsedTwice;
        const bool outside = !refused && map.UsedOutsideExchange(b);
        const QBrush brush = refused                    ? QBrush(widgets::PastTheCountColour())
                             : twice                    ? QBrush(widgets::UsedTwiceColour())
                             : outside                  ? QBrush(widgets::OutsideExchangeColour())
                             : b < map.ExchangedBytes() ? QBrush()
                                                        : past;
        if (item->background() != brush) item->setBackground(brush);
        const QString tip = refused   ? PastTheCountTip(map, b, name)
                            : outside ? outsideTip
                                      : QString();
        if (item->toolTip() != tip) item->setToolTip(tip);
        if (item->font().bold() != twice) {
            QFont font = item->font();
            font.setBold(twice);
            item->setFont(font);
        }
    }
}

void ByteMapPage::ShowRepeatedRegisters() {
    QStringList lines;
    for (const auto& [direction, name] : {std::pair{&map_.read, Text::ModbusReadTab},
                                          std::pair{&map_.write, Text::ModbusWriteTab}}) {
        for (const outputs::RepeatedRegister& repeated : direction->RepeatedRegisters()) {
            lines << Q(outputs::RepeatedRegisterLine(repeated, name, texts_));
        }
    }
    for (const auto& [direction, name] : {std::pair{&map_.read, Text::ModbusReadTab},
                                          std::pair{&map_.write, Text::ModbusWriteTab}}) {
        const std::string outside = outputs::OutsideExchangeLine(*direction, name, texts_);
        if (!outside.empty()) lines << Q(outside);
    }
    L_Repeated_Registers->setText(lines.join(QLatin1Char('\n')));
    repeatedArea_->setVisible(!lines.isEmpty());
    FitRepeatedArea();
}

}  // namespace tessel
