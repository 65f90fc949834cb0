// The PROFIBUS byte map of a register map: which row and which half uses each byte.
#include "outputs/ByteMap.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>

#include "platform/AsciiText.h"
#include "platform/IntConv.h"

namespace tessel::outputs {
namespace {

// Turns a register table round: rows that name byte addresses become bytes that list their rows.
// BuildDirectionMap does this for one direction, putting bytes up to the count into uses_ and used
// bytes beyond it into pastTheCount_, and UsesOf looks a byte up in whichever of the two holds it.
// BuildByteMap runs this over the numbered rows of both sections. RowsOutsideExchange works from
// the cell texts instead, and RowsLeftOutsideBy compares its answers for two pairs of byte counts.
constexpr std::int32_t kLastRegister = 65535;

// The cell's value when the integer conversion accepts it and it lies in 0..last.
std::optional<std::int32_t> ValueIn(const std::string& text, std::int32_t last) {
    const auto value = platform::ParseInt(text);
    // With a negative last no value passes, which is how a negative byte count places nothing in
    // uses_.
    if (!value || *value < 0 || *value > last) return std::nullopt;
    return value;
}

// UsesOf returns a reference, so its empty answer has to be an object that outlives the call.
const std::vector<ByteUse> kNoUses;

}  // namespace

std::vector<MapRow> NumberedRows(const std::vector<project::SdoRow>& rows) {
    std::vector<MapRow> numbered;
    numbered.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        numbered.push_back(
            {static_cast<int>(i) + 1, rows[i].Address, rows[i].Add_Profi_Hi, rows[i].Add_Profi_Lo});
    }
    return numbered;
}

const std::vector<ByteUse>& DirectionByteMap::UsesOf(int byte) const {
    if (byte < 0 || byte >= BytesShown()) return kNoUses;
    // With a count of 32 there are 33 slots, so byte 35 is read from index 2 here.
    if (byte >= ByteSlots()) return pastTheCount_[static_cast<std::size_t>(byte - ByteSlots())];
    return uses_[static_cast<std::size_t>(byte)];
}

ByteState DirectionByteMap::StateOf(int byte) const {
    const auto& uses = UsesOf(byte);
    if (uses.empty()) return ByteState::Free;
    if (uses.size() > 1) return ByteState::UsedTwice;
    return uses.front().half == ByteHalf::High ? ByteState::High : ByteState::Low;
}

int DirectionByteMap::BytesUsedTwice() const {
    return static_cast<int>(std::count_if(uses_.begin(), uses_.end(),
                                          [](const auto& uses) { return uses.size() > 1; }));
}

DirectionByteMap BuildDirectionMap(const std::vector<MapRow>& rows, std::int32_t byteCount) {
    DirectionByteMap map;
    // Cutting the count first keeps last + 1 from overflowing and limits the memory a huge count
    // can claim.
    const std::int32_t last = std::min(byteCount, kMaxMapByteCount);
    map.uses_.resize(static_cast<std::size_t>(std::max(last + 1, 0)));

    std::vector<const MapRow*> ordered;
    ordered.reserve(rows.size());
    for (const MapRow& row : rows) {
        if (!platform::TrimBlanks(row.address).empty()) ordered.push_back(&row);
    }
    // Sorting once here is what puts the uses of a byte and the rows of a repeated register in row
    // order, as both are only appended to below. Rows with equal numbers keep their input order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const MapRow* a, const MapRow* b) { return a->row < b->row; });

    std::map<std::int32_t, std::vector<int>> rowsByRegister;
    for (const MapRow* row : ordered) {
        // An address that is no integer or is out of range only keeps the row out of the search
        // for repeated registers; its two bytes are still placed below.
        if (const auto address = ValueIn(row->address, kLastRegister)) {
            rowsByRegister[*address].push_back(row->row);
        }
        for (const auto& [text, half] :
             {std::pair{&row->high, ByteHalf::High}, std::pair{&row->low, ByteHalf::Low}}) {
            if (const auto byte = ValueIn(*text, last)) {
                map.uses_[static_cast<std::size_t>(*byte)].push_back({row->row, half});
            } else if (const auto past = ValueIn(*text, kLastShownByte); past && *past > last) {
                // With last at 32, byte 35 goes to index 2 and the list grows to three entries,
                // where 33 and 34 stay empty unless a row uses them. The list thus ends at the
                // highest byte in use. A count of 244 or more never gets here, since no byte can
                // then be above last and within kLastShownByte.
                const auto at = static_cast<std::size_t>(*past - last - 1);
                if (map.pastTheCount_.size() <= at) map.pastTheCount_.resize(at + 1);
                map.pastTheCount_[at].push_back({row->row, half});
            }
        }
    }
    // The std::map is walked by ascending address, which gives repeated_ its order. The row lists
    // can be moved out because the map is not read again.
    for (auto& [address, users] : rowsByRegister) {
        if (users.size() > 1) map.repeated_.push_back({address, std::move(users)});
    }
    return map;
}

std::vector<int> RowsOutsideExchange(const std::vector<MapRow>& rows, std::int32_t byteCount) {
    std::vector<int> outside;
    for (const MapRow& row : rows) {
        if (platform::TrimBlanks(row.address).empty()) continue;
        // The limit is kMaxMapByteCount and not byteCount, or the addresses this function looks
        // for would be dropped as out of range.
        const auto high = ValueIn(row.high, kMaxMapByteCount);
        const auto low = ValueIn(row.low, kMaxMapByteCount);
        // With 32 bytes exchanged, byte 31 is inside and byte 32 is the first one outside. A row
        // is listed once even when both of its bytes are outside.
        if ((high && *high >= byteCount) || (low && *low >= byteCount)) outside.push_back(row.row);
    }
    std::sort(outside.begin(), outside.end());
    return outside;
}

RowsLeftOutside RowsLeftOutsideBy(const project::SdoMap& map, ByteCounts before, ByteCounts after) {
    const auto newlyOutside = [](const std::vector<project::SdoRow>& section, std::int32_t was,
                                 std::int32_t now) {
        const std::vector<MapRow> rows = NumberedRows(section);
        const std::vector<int> already = RowsOutsideExchange(rows, was);
        std::vector<int> rowsNow = RowsOutsideExchange(rows, now), newly;
        // Both lists must be sorted for set_difference, which RowsOutsideExchange sees to. When
        // the count falls from 32 to 16, a row on byte 20 is newly outside, while a row on byte 40
        // was outside before and is left out.
        std::set_difference(rowsNow.begin(), rowsNow.end(), already.begin(), already.end(),
                            std::back_inserter(newly));
        return newly;
    };
    return {newlyOutside(map.in, before.in, after.in),
            newlyOutside(map.out, before.out, after.out)};
}

ByteMap BuildByteMap(const project::SdoMap& map, std::int32_t byteIn, std::int32_t byteOut) {
    return {BuildDirectionMap(NumberedRows(map.in), byteIn),
            BuildDirectionMap(NumberedRows(map.out), byteOut)};
}

}  // namespace tessel::outputs
