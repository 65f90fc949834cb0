// The requests that read a register map: as few as the protocol's limits allow.
#include "modbus/RequestPlan.h"

#include <algorithm>

namespace tessel::modbus {

std::vector<AddressSpan> GroupAddresses(std::vector<std::uint16_t> addresses, int maxGap,
                                        int maxCount) {
    std::sort(addresses.begin(), addresses.end());
    // unique removes only neighbouring duplicates, so it depends on the sort before it.
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    std::vector<AddressSpan> spans;
    std::uint16_t last = 0;
    for (const std::uint16_t address : addresses) {
        if (!spans.empty()) {
            AddressSpan& span = spans.back();
            // Both operands are promoted to int, so nothing wraps at 16 bits. With maxGap 8,
            // addresses 10 and 19 have a gap of 8 and share one span of 10 registers; 10 and 20
            // have a gap of 9 and are split.
            const int gap = address - last - 1;
            const int length = address - span.start + 1;
            if (gap <= maxGap && length <= maxCount) {
                span.count = static_cast<std::uint16_t>(length);
                last = address;
                continue;
            }
        }
        // The first address always lands here, since there is no span yet to extend.
        spans.push_back({address, 1});
        last = address;
    }
    return spans;
}

std::vector<PlannedRead> PlanReads(const std::vector<std::uint16_t>& readAddresses,
                                   RegisterKind readKind,
                                   const std::vector<std::uint16_t>& writeAddresses, int maxGap) {
    std::vector<PlannedRead> plan;
    for (const AddressSpan& span : GroupAddresses(readAddresses, maxGap))
        plan.push_back({MapTable::Read, readKind, span});
    // An empty write list gives no spans, so the plan then holds only the first table's reads.
    for (const AddressSpan& span : GroupAddresses(writeAddresses, maxGap))
        plan.push_back({MapTable::Write, RegisterKind::Holding, span});
    return plan;
}

}  // namespace tessel::modbus
