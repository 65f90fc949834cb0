// The PROFIBUS byte map of a register map: which row and which half uses each byte.
#pragma once
// For each direction (the Modbus Read table fills the PROFIBUS input bytes, the Modbus Write
// table the output bytes) the map lists, byte by byte, every register row whose high or low byte
// lands there, and which register addresses occur in more than one row of the table. It only
// describes the map: two rows on one byte are allowed (a master may read one byte twice on
// purpose), so double use is something to show, never a reason to refuse.
//
// Typical use:
//   const outputs::ByteMap map = outputs::BuildByteMap(sdoMap, byteIn, byteOut);
//   for (int b = 0; b < map.read.ByteSlots(); ++b)
//       switch (map.read.StateOf(b)) { case outputs::ByteState::UsedTwice: ... }
//   summary: map.BytesUsedTwice(), map.RepeatedRegisters(), map.BytesOutsideExchange()
#include <cstdint>
#include <string>
#include <vector>

#include "project/SdoFile.h"

namespace tessel::outputs {

// Which half of a 16-bit register a byte carries.
enum class ByteHalf { High, Low };

// One use of a byte: the table row (counted from 1) and the half of its register.
struct ByteUse {
    int row = 0;
    ByteHalf half = ByteHalf::High;
    bool operator==(const ByteUse&) const = default;
};

// How a byte is used, for colouring: not at all, by one row's high or low byte, or more than
// once (two rows, or one row whose high and low byte are the same byte).
enum class ByteState { Free, High, Low, UsedTwice };

// A register address that more than one row of the same table holds.
struct RepeatedRegister {
    std::int32_t address = 0;
    std::vector<int> rows;  // table rows from 1, ascending
    bool operator==(const RepeatedRegister&) const = default;
};

// One register row as the map reads it: its table row number and the texts of its register
// address, high byte and low byte cells. A row whose register address is blank is not in use, as
// in the tables, and places nothing. Only texts that the configurator's integer conversion
// accepts count; a byte address outside 0..byte count, or a register address outside 0..65535,
// is not placed (the range checks report those).
struct MapRow {
    int row = 0;
    std::string address, high, low;
};

// The rows of one sdo.xml section numbered as the table shows them: position + 1.
std::vector<MapRow> NumberedRows(const std::vector<project::SdoRow>& rows);

// The largest byte count a map covers; a count above it (from a damaged ParGen.xml) is cut here.
inline constexpr std::int32_t kMaxMapByteCount = 65535;

// The byte map of one direction: bytes 0 to the byte count, both inclusive, as the tables bound
// the PROFIBUS columns.
class DirectionByteMap {
  public:
    // Number of bytes shown: byteCount + 1 (0 for a negative count).
    int ByteSlots() const { return static_cast<int>(uses_.size()); }
    // The uses of byte `byte` in row order, high before low within a row; empty outside the map.
    const std::vector<ByteUse>& UsesOf(int byte) const;
    ByteState StateOf(int byte) const;
    // Bytes with more than one use.
    int BytesUsedTwice() const;
    // The bytes the master exchanges in this direction are 0 to ExchangedBytes() - 1, the byte
    // count. The tables accept one byte more (their bound is the count itself, and stored files
    // may rely on it): that last byte lies outside the exchanged data.
    int ExchangedBytes() const { return ByteSlots() > 0 ? ByteSlots() - 1 : 0; }
    // Whether `byte` is used although it lies outside the exchanged data.
    bool UsedOutsideExchange(int byte) const {
        return byte >= ExchangedBytes() && !UsesOf(byte).empty();
    }
    // Register addresses in more than one row, ascending by address.
    const std::vector<RepeatedRegister>& RepeatedRegisters() const { return repeated_; }

    // Bytes shown: the map's, then the bytes past the byte count that rows use all the same (the
    // range checks refuse those cells), up to kLastShownByte, so that no byte in use is hidden.
    // UsesOf and StateOf describe them too; the counts above are the map's alone.
    int BytesShown() const { return ByteSlots() + static_cast<int>(pastTheCount_.size()); }
    // Whether `byte` lies past the byte count and a row uses it.
    bool PastTheCount(int byte) const { return byte >= ByteSlots() && !UsesOf(byte).empty(); }

  private:
    friend DirectionByteMap BuildDirectionMap(const std::vector<MapRow>& rows,
                                              std::int32_t byteCount);
    std::vector<std::vector<ByteUse>> uses_;
    std::vector<std::vector<ByteUse>> pastTheCount_;  // bytes ByteSlots() onwards
    std::vector<RepeatedRegister> repeated_;
};

// The last byte shown past a byte count: 244, the largest byte count.
inline constexpr std::int32_t kLastShownByte = 244;

// The rows (table row numbers, ascending) that use a byte which the master does not exchange with
// `byteCount` bytes: a high or low byte address of `byteCount` or more. Rows not in use, and
// addresses that are not integers, do not count (the range checks report those).
std::vector<int> RowsOutsideExchange(const std::vector<MapRow>& rows, std::int32_t byteCount);

// The byte counts of both directions: Profi_NB_IN for the Modbus Read table, Profi_NB_OUT for
// the Modbus Write table.
struct ByteCounts {
    std::int32_t in = 0, out = 0;
};

// The rows of each table of `map` (numbered by their place in the section, as the tables show
// them) that changing the byte counts from `before` to `after` newly leaves outside the exchanged
// data; rows that were outside already are not named again.
struct RowsLeftOutside {
    std::vector<int> read, write;
    bool Empty() const { return read.empty() && write.empty(); }
};
RowsLeftOutside RowsLeftOutsideBy(const project::SdoMap& map, ByteCounts before, ByteCounts after);

// Builds one direction from its rows (any order; uses come out sorted by row).
DirectionByteMap BuildDirectionMap(const std::vector<MapRow>& rows, std::int32_t byteCount);

// Both directions: `read` for the Modbus Read table (ProfiBUS_IN, bound Profi_NB_IN), `write`
// for the Modbus Write table (ProfiBUS_OUT, bound Profi_NB_OUT).
struct ByteMap {
    DirectionByteMap read, write;
    // Sums over both directions, what the one-line summary under the tables counts.
    int BytesUsedTwice() const { return read.BytesUsedTwice() + write.BytesUsedTwice(); }
    int RepeatedRegisters() const {
        return static_cast<int>(read.RepeatedRegisters().size() + write.RepeatedRegisters().size());
    }
    int BytesOutsideExchange() const {
        return static_cast<int>(read.UsedOutsideExchange(read.ExchangedBytes())) +
               static_cast<int>(write.UsedOutsideExchange(write.ExchangedBytes()));
    }
};

// The map of an sdo.xml map, rows numbered by their position in each section.
ByteMap BuildByteMap(const project::SdoMap& map, std::int32_t byteIn, std::int32_t byteOut);

}  // namespace tessel::outputs
