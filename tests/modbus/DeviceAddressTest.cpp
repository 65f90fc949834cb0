// The check of a typed device port.
#include "modbus/DeviceAddress.h"

#include <gtest/gtest.h>

namespace tessel::modbus {
namespace {

TEST(DeviceAddress, PortsAreDecimal1To65535) {
    EXPECT_EQ(CheckedPort("502"), 502);
    EXPECT_EQ(CheckedPort("65535"), 65535);
    EXPECT_EQ(CheckedPort("0502"), 502);
    // 0 and 65536 lie just outside the range. The others show that the whole text must be digits:
    // "5o2" is not read as 5, and neither a sign nor a leading blank is skipped.
    for (const char* bad : {"", "0", "65536", "-1", "+502", "5o2", " 502", "0x1F6"})
        EXPECT_FALSE(CheckedPort(bad)) << bad;
}

}  // namespace
}  // namespace tessel::modbus
