// The requests that read a register map: as few as the protocol's limits allow.
#pragma once
#include <cstdint>
#include <vector>

#include "modbus/ModbusClient.h"

namespace tessel::modbus {

// Registers between two wanted addresses that one request reads through rather than splitting in
// two. Each costs two bytes of the reply; a second request costs a round trip and some hundred
// bytes of headers, so a short gap is cheaper read than skipped.
inline constexpr int kReadThroughGap = 8;

// `count` registers from `start`.
struct AddressSpan {
    std::uint16_t start = 0;
    std::uint16_t count = 0;
    bool Contains(std::uint16_t address) const {
        return address >= start && address - start < count;
    }
    bool operator==(const AddressSpan&) const = default;
};

// The wanted addresses grouped into spans, in address order, each address in exactly one span.
// The addresses are sorted and each is read once however often it is wanted. A span takes in the
// next address while at most `maxGap` unwanted registers lie between the two and the span stays
// within `maxCount` registers; otherwise that address starts the next span. Taking in every
// address that fits gives the fewest spans under these two limits.
std::vector<AddressSpan> GroupAddresses(std::vector<std::uint16_t> addresses,
                                        int maxGap = kReadThroughGap, int maxCount = kMaxReadCount);

// The two tables of the register map.
enum class MapTable { Read, Write };

struct PlannedRead {
    MapTable table = MapTable::Read;
    RegisterKind kind = RegisterKind::Holding;
    AddressSpan span;
    bool operator==(const PlannedRead&) const = default;
};

// The reads of one poll: the Read table's addresses as `readKind` registers, then the Write
// table's as holding registers (pass none when the device does not let them be read). The tables
// are planned apart: the same address in both is read once for each.
std::vector<PlannedRead> PlanReads(const std::vector<std::uint16_t>& readAddresses,
                                   RegisterKind readKind,
                                   const std::vector<std::uint16_t>& writeAddresses,
                                   int maxGap = kReadThroughGap);

}  // namespace tessel::modbus
