// The PROFIBUS data that the master exchanges, byte by byte, as the polled registers fill it
// through the map's high and low bytes.
#include "modbus/ProfibusImage.h"

#include <algorithm>
#include <cstdio>

namespace tessel::modbus {
namespace {

// Keeps the rows in their order and carries over each row's own number, by which Fill() later
// finds the reading.
std::vector<outputs::MapRow> MapRowsOf(const std::vector<LiveRow>& rows) {
    std::vector<outputs::MapRow> mapRows;
    mapRows.reserve(rows.size());
    for (const LiveRow& row : rows) mapRows.push_back({row.number, row.address, row.high, row.low});
    return mapRows;
}

}  // namespace

ImageLayout::ImageLayout(const std::vector<LiveRow>& rows, std::int32_t byteCount)
    : map_(outputs::BuildDirectionMap(MapRowsOf(rows), byteCount)),
      bytes_(std::clamp(byteCount, 0, kMaxExchangedBytes)) {}

// Each byte starts as Unfilled and stays so when no row uses it. Otherwise its uses are merged one
// by one, and a disagreement outranks a missing value.
std::vector<ImageByte> ImageLayout::Fill(const std::vector<RowReading>& readings) const {
    std::vector<ImageByte> bytes(static_cast<std::size_t>(bytes_));
    for (int b = 0; b < bytes_; ++b) {
        ImageByte& byte = bytes[static_cast<std::size_t>(b)];
        bool first = true, missing = false;
        for (const outputs::ByteUse& use : UsesOf(b)) {
            // Row numbers count from 1 and readings from 0, so row 1 takes readings[0]. A row
            // beyond the end of the readings counts as one without a value.
            const auto index = static_cast<std::size_t>(use.row - 1);
            const RowReading* reading = index < readings.size() ? &readings[index] : nullptr;
            const auto current = reading ? CurrentValue(*reading) : std::nullopt;
            if (!current) {
                missing = true;
                // The loop goes on after a missing value, because two later rows may still
                // disagree.
                continue;
            }
            const std::uint8_t value = ByteOf(*current, use.half);
            // The first value found sets the byte and the later ones are compared with it: 0x12
            // and 0x12 stay Known, 0x12 and 0x34 become Disagreed.
            if (first) {
                byte = {ImageByte::State::Known, value, reading->sent};
                first = false;
            } else if (value != byte.value) {
                byte = {ImageByte::State::Disagreed, 0, false};
                break;
            } else {
                // One value that was read back is enough to clear the flag.
                byte.sent = byte.sent && reading->sent;
            }
        }
        // Runs after all uses, so a known value is withdrawn when another row on the byte has
        // none.
        if (missing && byte.state != ImageByte::State::Disagreed)
            byte = {ImageByte::State::Unknown, 0, false};
    }
    return bytes;
}

ProfibusImage::ProfibusImage(const LiveMap& map)
    : input(map.read, map.inputBytes), output(map.write, map.outputBytes) {}

std::string ImageText(const std::vector<ImageByte>& bytes) {
    std::string text;
    text.reserve(bytes.size() * 3);
    for (const ImageByte& byte : bytes) {
        if (!text.empty()) text += ' ';
        switch (byte.state) {
            case ImageByte::State::Unfilled:
                text += "--";
                break;
            case ImageByte::State::Unknown:
                text += "??";
                break;
            case ImageByte::State::Disagreed:
                text += "!!";
                break;
            case ImageByte::State::Known: {
                // Room for two digits and the terminating zero; a byte never prints longer than
                // "FF".
                char hex[4];
                std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(byte.value));
                text += hex;
                break;
            }
        }
    }
    return text;
}

}  // namespace tessel::modbus
