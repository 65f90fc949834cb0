// The PROFIBUS byte map as a picture: one cell per byte for each direction, coloured by use.
#include "outputs/ByteMapPicture.h"

#include <algorithm>

#include <QPainter>

namespace tessel::outputs {
namespace {

constexpr int kCellsPerRow = 20;
constexpr int kCellWidth = kByteMapPictureWidth / kCellsPerRow;  // 34
constexpr int kCellHeight = 17;
constexpr int kTitleHeight = 22;
constexpr int kGapAfterGrid = 12;
constexpr int kLegendHeight = 22;
constexpr int kSwatchWidth = 26;

// The map may hold far more slots than the picture draws. Grid height, painting and cell lookup
// all go through this limit, so they agree on which cells exist.
int ShownBytes(const DirectionByteMap& direction) {
    return std::clamp(direction.ByteSlots(), 0, kByteMapShownBytes);
}

int GridRows(const DirectionByteMap& direction) {
    // Division rounded up, so a partly filled last row still gets its height: 33 bytes give (33 +
    // 19) / 20 = 2 rows, and 0 bytes give none.
    return (ShownBytes(direction) + kCellsPerRow - 1) / kCellsPerRow;
}

// Top of the grid of each direction: the Modbus Read grid under its title, the Modbus Write grid
// under the read grid and its own title.
int GridTop(const ByteMap& map, bool write) {
    // With 33 read bytes the write grid starts at 2 * 22 + 2 * 17 + 12 = 90.
    return write ? 2 * kTitleHeight + GridRows(map.read) * kCellHeight + kGapAfterGrid
                 : kTitleHeight;
}

int LegendTop(const ByteMap& map) {
    return GridTop(map, true) + GridRows(map.write) * kCellHeight + kGapAfterGrid;
}

QRect CellAt(int gridTop, int byte) {
    // Byte 25 falls in column 5 of row 1, so its cell is at x = 170 and y = gridTop + 17.
    return QRect((byte % kCellsPerRow) * kCellWidth, gridTop + (byte / kCellsPerRow) * kCellHeight,
                 kCellWidth, kCellHeight);
}

QString Caption(const UiTextTable& texts, Text text) {
    return QString::fromStdString(texts[text]).trimmed();
}

// A cell filled with the colour of its use; bytes used twice also carry a hatch, so they stand
// out on a print without colour.
void PaintCell(QPainter& p, const QRect& cell, ByteState state, int byte) {
    p.fillRect(cell, ByteStateColour(state));
    if (state == ByteState::UsedTwice)
        p.fillRect(cell, QBrush(QColor(255, 255, 255, 90), Qt::BDiagPattern));
    p.setPen(QColor(120, 120, 120));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so the
    // rectangle is shrunk to keep the line inside its own cell.
    p.drawRect(cell.adjusted(0, 0, -1, -1));
    // A negative byte means a legend swatch, which carries no number.
    if (byte >= 0) {
        p.setPen(state == ByteState::Free ? Qt::black : Qt::white);
        p.drawText(cell, Qt::AlignCenter, QString::number(byte));
    }
}

// The title line over the grid of one direction.
void PaintDirection(QPainter& p, int gridTop, const DirectionByteMap& direction,
                    const QString& title) {
    QFont bold = p.font();
    bold.setBold(true);
    // The restore after the title brings back the regular font, so the cell numbers are not drawn
    // bold.
    p.save();
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(QRect(0, gridTop - kTitleHeight, kByteMapPictureWidth, kTitleHeight),
               Qt::AlignLeft | Qt::AlignVCenter, title);
    p.restore();
    for (int byte = 0; byte < ShownBytes(direction); ++byte) {
        PaintCell(p, CellAt(gridTop, byte), direction.StateOf(byte), byte);
    }
}

void PaintLegend(QPainter& p, int top, const UiTextTable& texts) {
    const std::pair<ByteState, Text> entries[] = {{ByteState::Free, Text::ByteMapFree},
                                                  {ByteState::High, Text::ByteMapHighByte},
                                                  {ByteState::Low, Text::ByteMapLowByte},
                                                  {ByteState::UsedTwice, Text::ByteMapUsedTwice}};
    // Each entry gets 680 / 4 = 170 pixels. Its caption starts 32 pixels in, after the swatch and
    // a space of 6, and is 136 wide, ending 2 pixels before the next entry.
    const int slot = kByteMapPictureWidth / 4;
    for (int i = 0; i < 4; ++i) {
        const int left = i * slot;
        PaintCell(p, QRect(left, top + 3, kSwatchWidth, kCellHeight), entries[i].first, -1);
        // PaintCell leaves its grey outline pen set, so the caption needs its own colour.
        p.setPen(Qt::black);
        p.drawText(QRect(left + kSwatchWidth + 6, top, slot - kSwatchWidth - 8, kLegendHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, Caption(texts, entries[i].second));
    }
}

// "Modbus Read  →  Number Byte IN: 244"
QString DirectionTitle(const UiTextTable& texts, Text table, Text countLabel, std::int32_t count) {
    return Caption(texts, table) + QStringLiteral("  \u2192  ") + Caption(texts, countLabel) +
           QStringLiteral(": ") + QString::number(count);
}

}  // namespace

QColor ByteStateColour(ByteState state) {
    switch (state) {
        case ByteState::Free:
            return QColor(0xF4, 0xF4, 0xF4);
        case ByteState::High:
            return QColor(0x21, 0x66, 0xAC);
        case ByteState::Low:
            return QColor(0x1B, 0x9E, 0x77);
        case ByteState::UsedTwice:
            return QColor(0xD7, 0x30, 0x27);
    }
    return Qt::white;
}

QRect ByteMapCell(const ByteMap& map, bool write, int byte) {
    const DirectionByteMap& direction = write ? map.write : map.read;
    // A byte that the map holds but the picture leaves out, such as 245, gets the empty rectangle
    // too.
    if (byte < 0 || byte >= ShownBytes(direction)) return {};
    return CellAt(GridTop(map, write), byte);
}

QSize ByteMapPictureSize(const ByteMap& map) {
    // The legend is the lowest part, so its bottom edge is the height. With 33 bytes in each
    // direction the legend starts at 90 + 34 + 12 = 136 and the picture is 158 high.
    return {kByteMapPictureWidth, LegendTop(map) + kLegendHeight};
}

void PaintByteMap(QPainter& p, const ByteMap& map, std::int32_t byteIn, std::int32_t byteOut,
                  const UiTextTable& texts) {
    // Paired with the restore at the end, so the caller's painter gets back its own font and pen.
    p.save();
    QFont font(QStringLiteral("DejaVu Sans"));
    // The size is set in pixels because the cells are too; a point size would change with the
    // resolution of the paint device and could outgrow them.
    font.setPixelSize(10);
    font.setStyleStrategy(QFont::PreferNoShaping);
    p.setFont(font);
    PaintDirection(p, GridTop(map, false), map.read,
                   DirectionTitle(texts, Text::ModbusReadTab, Text::BytesInLabel, byteIn));
    PaintDirection(p, GridTop(map, true), map.write,
                   DirectionTitle(texts, Text::ModbusWriteTab, Text::BytesOutLabel, byteOut));
    PaintLegend(p, LegendTop(map), texts);
    p.restore();
}

QImage ByteMapPicture(const ByteMap& map, std::int32_t byteIn, std::int32_t byteOut,
                      const UiTextTable& texts, qreal pixelRatio) {
    QImage image(ByteMapPictureSize(map) * pixelRatio, QImage::Format_RGB32);
    // Set before the painter is created, so that the painter scales logical coordinates to the
    // larger image. At ratio 2 a picture of 680 by 158 fills 1360 by 316 pixels.
    image.setDevicePixelRatio(pixelRatio);
    // A new QImage has undefined contents, and the painting covers only cells and text, so the
    // background must be filled first.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    PaintByteMap(p, map, byteIn, byteOut, texts);
    return image;
}

}  // namespace tessel::outputs
