// The request plan: the fewest reads of at most 125 registers, short gaps read through,
// duplicates read once, the two tables planned apart.
#include "modbus/RequestPlan.h"

#include <numeric>

#include <gtest/gtest.h>

namespace tessel::modbus {
namespace {

// Counts up from first, so Range(100, 126) ends at 225. Keep first + count within 65536, or the
// addresses wrap round to 0.
std::vector<std::uint16_t> Range(int first, int count) {
    std::vector<std::uint16_t> addresses(static_cast<std::size_t>(count));
    std::iota(addresses.begin(), addresses.end(), static_cast<std::uint16_t>(first));
    return addresses;
}

std::vector<std::uint16_t> WithLast(std::vector<std::uint16_t> addresses, std::uint16_t last) {
    addresses.push_back(last);
    return addresses;
}

struct GroupCase {
    const char* name;
    std::vector<std::uint16_t> addresses;
    std::vector<AddressSpan> spans;
};

TEST(RequestPlan, GroupsAddressesIntoTheFewestReads) {
    // A gap counts the unwanted registers in between: {0, 9} leaves 1 to 8, so one read of 10
    // covers it, while {0, 10} leaves nine and splits. With 0 to 119 and 125 the gap is just five,
    // but the read would need 126 registers. The last case ends at 65535, where the address after
    // the span no longer fits in 16 bits.
    const GroupCase cases[] = {
        {"empty map", {}, {}},
        {"one register", {7}, {{7, 1}}},
        {"contiguous, out of order", {12, 10, 11}, {{10, 3}}},
        {"duplicates read once", {5, 5, 6, 5}, {{5, 2}}},
        {"gap of 8 read through", {0, 9}, {{0, 10}}},
        {"gap of 9 splits", {0, 10}, {{0, 1}, {10, 1}}},
        {"exactly 125 in one", Range(100, 125), {{100, 125}}},
        {"126 in two", Range(100, 126), {{100, 125}, {225, 1}}},
        {"244 contiguous in two", Range(0, 244), {{0, 125}, {125, 119}}},
        {"a gap that would pass 125 starts a new read",
         WithLast(Range(0, 120), 125),
         {{0, 120}, {125, 1}}},
        {"top of the address range", {65535, 65530}, {{65530, 6}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GroupAddresses(c.addresses), c.spans) << c.name;
    }
}

TEST(RequestPlan, EveryWantedAddressIsInExactlyOneSpan) {
    // Scattered addresses: every third register, then a cluster, then far apart.
    std::vector<std::uint16_t> wanted;
    for (int a = 0; a < 600; a += 3) wanted.push_back(static_cast<std::uint16_t>(a));
    for (int a = 40000; a < 40044; ++a) wanted.push_back(static_cast<std::uint16_t>(a));
    const auto spans = GroupAddresses(wanted);
    for (const std::uint16_t address : wanted) {
        int holders = 0;
        // Counts the holders instead of stopping at the first, so an overlap shows as 2 and a
        // missed address as 0.
        for (const auto& span : spans) holders += span.Contains(address) ? 1 : 0;
        EXPECT_EQ(holders, 1) << address;
    }
    // Reading through gaps must not push a span past the limit.
    for (const auto& span : spans) EXPECT_LE(span.count, kMaxReadCount);
    // 200 registers three apart: 42 in each read of 124 registers, so five reads; the cluster
    // one more.
    EXPECT_EQ(spans.size(), 6u);
}

TEST(RequestPlan, TablesArePlannedApartWithTheirFunctions) {
    // Registers 2 and 3 are in both tables and are read once for each: the Read table asks for
    // input registers, the Write table for holding registers, so no answer could serve both.
    const auto plan = PlanReads({3, 1, 2}, RegisterKind::Input, {2, 3});
    const std::vector<PlannedRead> expected = {
        {MapTable::Read, RegisterKind::Input, {1, 3}},
        {MapTable::Write, RegisterKind::Holding, {2, 2}},
    };
    EXPECT_EQ(plan, expected);
    EXPECT_TRUE(PlanReads({}, RegisterKind::Holding, {}).empty());
}

}  // namespace
}  // namespace tessel::modbus
