// The checks of a typed device address: IPv4 dotted quads (read as decimal) and host names.
#include "modbus/DeviceAddress.h"

#include <gtest/gtest.h>

namespace tessel::modbus {
namespace {

// CheckedHost returns the address in the form to use, not just a verdict: leading zeros are
// dropped from a quad, while host names come back as typed.
TEST(DeviceAddress, TakesDottedQuadsAndHostNamesOnly) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"192.168.2.205", "192.168.2.205"},
        {"192.168.002.010", "192.168.2.10"},  // decimal, never octal
        {"127.0.0.1", "127.0.0.1"},
        {"localhost", "localhost"},
        {"gateway-7.plant.example", "gateway-7.plant.example"},
        {"", std::nullopt},
        {" 127.0.0.1", std::nullopt},
        {"192.168.2", std::nullopt},
        {"192.168.2.205.1", std::nullopt},
        {"256.1.1.1", std::nullopt},
        {"1.2.3.-4", std::nullopt},
        {"1..2.3", std::nullopt},
        {"1.2.3.4:502", std::nullopt},
        {"http://gateway", std::nullopt},
        {"-gateway", std::nullopt},
        {"gateway-", std::nullopt},
        {"plant..example", std::nullopt},
        {"gateway.", std::nullopt},
        {"gate way", std::nullopt},
        {"::1", std::nullopt},
    };
    for (const auto& [typed, checked] : cases) EXPECT_EQ(CheckedHost(typed), checked) << typed;
    // The limit holds for each label, not the whole name: 63 letters plus ".example" make 71
    // characters and pass.
    EXPECT_FALSE(CheckedHost(std::string(64, 'a')));  // a label longer than 63
    EXPECT_TRUE(CheckedHost(std::string(63, 'a') + ".example"));
}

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
