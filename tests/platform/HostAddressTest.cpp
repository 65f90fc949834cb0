// The one reading of a typed device address, shared by the Ethernet update, the live view,
// tessel-cli and the ping.
#include "platform/HostAddress.h"

#include <gtest/gtest.h>

namespace tessel::platform {
namespace {

// Each typed text is paired with the normalised text, or with nullopt where it must be refused.
// Leading zeros are dropped within three digits, so "002" gives 2, but the four digits of "0001"
// are refused. Blanks may surround a number but not split one: " 2 " is taken, while the part "2
// 3" in "1.2 3.4.5" is not.
TEST(HostAddress, Ipv4IsFourDecimalOctetsWithBlanksAroundEachPartIgnored) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"192.168.2.205", "192.168.2.205"},
        {"192.168.002.010", "192.168.2.10"},  // decimal, never octal
        {"0.0.0.0", "0.0.0.0"},
        {"255.255.255.255", "255.255.255.255"},
        {" 1. 2 .3.4\t", "1.2.3.4"},
        {"", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1.2.3.4.", std::nullopt},
        {"1..3.4", std::nullopt},
        {"256.1.1.1", std::nullopt},
        {"1.2.3.256", std::nullopt},
        {"0001.2.3.4", std::nullopt},
        {"+1.2.3.4", std::nullopt},
        {"1.2.3.-4", std::nullopt},
        {"1.2.3.-0", std::nullopt},
        {"1.2 3.4.5", std::nullopt},
        {"0x7f.0.0.1", std::nullopt},
        {"a.b.c.d", std::nullopt},
        {"1.2.3.4:502", std::nullopt},
    };
    for (const auto& [typed, text] : cases) {
        const auto address = ParseIpv4(typed);
        // Both sides are optionals, so a refusal compares as nullopt and Text() is called only on
        // an address that was parsed.
        EXPECT_EQ(address ? std::optional(address->Text()) : std::nullopt, text) << typed;
    }
    // Four different octets show their order: the first one typed is stored at index 0.
    const auto address = ParseIpv4("10.20.30.40");
    ASSERT_TRUE(address);
    EXPECT_EQ(address->Octets, (std::array<std::uint8_t, 4>{10, 20, 30, 40}));
}

TEST(HostAddress, HostIsAnAddressOrAHostNameWithoutTheBlanksAroundIt) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"127.0.0.1", "127.0.0.1"},
        {" 127.000.0.1 ", "127.0.0.1"},
        {"localhost", "localhost"},
        {" gateway-7.plant.example\t", "gateway-7.plant.example"},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"192.168.2", std::nullopt},  // all digits and dots: a broken address, not a name
        {"256.1.1.1", std::nullopt},
        {"http://gateway", std::nullopt},
        {"-gateway", std::nullopt},
        {"gateway-", std::nullopt},
        {"plant..example", std::nullopt},
        {"gateway.", std::nullopt},
        {"gate way", std::nullopt},
        {"::1", std::nullopt},
    };
    for (const auto& [typed, checked] : cases) EXPECT_EQ(CheckedHost(typed), checked) << typed;
    EXPECT_FALSE(CheckedHost(std::string(64, 'a')));  // a label longer than 63
    // The limit of 63 holds for each label between dots, not for the whole name, which here has 71
    // characters.
    EXPECT_TRUE(CheckedHost(std::string(63, 'a') + ".example"));
    EXPECT_FALSE(CheckedHost(std::string(127, 'a') + "." + std::string(126, 'b')));  // 254 in all
}

}  // namespace
}  // namespace tessel::platform
