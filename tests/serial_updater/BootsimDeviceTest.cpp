// The stand-in device that the end-to-end tests run against must be as strict as the real one,
// or it would let a faulty updater pass.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "serial_updater/support/DeviceStandIn.h"
#include "tools/bootsim/BootDevice.h"

using namespace bootsim;

namespace {

// Builds a write request of 272 characters: two digits of memory, six of address, the command 02,
// the count 0080 (128 bytes), 256 data digits and two of check. Like the other frames handed to
// Handle here it has no carriage return at its end. Nothing is validated, so that a caller can
// also build frames the device has to refuse.
std::string WriteFrameText(const std::string& address, const std::string& data,
                           const std::string& check) {
    return "00" + address + "020080" + data + check;
}

}  // namespace

// Some addresses in the table sit on the edges: 0x3FF80 + 0x80 is 0x40000, the first address
// beyond memory, and 0x3EF80 + 0x80 is 0x3F000, where the protection block begins.
TEST(BootsimDevice, AnswersAndRefusals) {
    const std::string ones(256, '1');  // 128 bytes of 0x11: XOR is 0x00
    const std::string ff(256, 'F');    // 128 bytes of 0xFF: XOR is 0x00
    const struct {
        const char* name;
        std::string frame;
        ReplyKind kind;
    } cases[] = {
        {"read", "00004000030080", ReplyKind::Data},
        {"read of the last block", "0003FF80030080", ReplyKind::Data},
        {"read beyond memory", "00040000030080", ReplyKind::Refusal},
        {"write", WriteFrameText("004000", ones, "00"), ReplyKind::Ack},
        {"write with a wrong check", WriteFrameText("004000", ones, "11"), ReplyKind::Refusal},
        {"write one digit short", WriteFrameText("004000", ones.substr(1), "00"),
         ReplyKind::Refusal},
        {"write in lower case", WriteFrameText("004000", std::string(256, 'f'), "00"),
         ReplyKind::Refusal},
        {"write into the protection block", WriteFrameText("03F000", ff, "00"), ReplyKind::Refusal},
        {"write just below it", WriteFrameText("03EF80", ff, "00"), ReplyKind::Ack},
        {"external memory", "01004000030080", ReplyKind::Refusal},
        {"count other than 128", "00004000030040", ReplyKind::Refusal},
        {"erase", "00004000040000", ReplyKind::Ack},
        {"short frame", "0000400003", ReplyKind::Refusal},
        {"empty frame", "", ReplyKind::Refusal},
    };
    for (const auto& c : cases) {
        // A new device per case, so that a block written or erased by one case cannot change the
        // answer to the next.
        BootDevice device(0);
        Reply reply = device.Handle(c.frame);
        EXPECT_EQ(reply.Kind, c.kind) << c.name;
        if (reply.Kind == ReplyKind::Data) {
            EXPECT_EQ(reply.Text.size(), 258u) << c.name;
        } else {
            // The verdict fills positions 3 to 6, so seven characters are needed; with a shorter
            // reply substr could throw or cut the text, and the test stops here instead.
            ASSERT_GE(reply.Text.size(), 7u) << c.name;
            EXPECT_EQ(reply.Text.substr(3, 4), c.kind == ReplyKind::Ack ? "O.K." : "ERR.")
                << c.name;
        }
    }
}

TEST(BootsimDevice, WrittenBlockIsReadBackAndProtectionWordSits) {
    BootDevice device(0x4810A5C3);
    std::string data;
    for (int i = 0; i < 128; ++i) data += i % 2 ? "A5" : "3C";  // XOR of 64 pairs: 0x00
    ASSERT_EQ(device.Handle(WriteFrameText("024080", data, "00")).Kind, ReplyKind::Ack);
    EXPECT_EQ(device.Handle("00024080030080").Text, data + "00");
    // The block before it, at 0x24000, must still be erased: 0xFF an even number of times, so its
    // check is 00.
    EXPECT_EQ(device.Handle("00024000030080").Text, std::string(256, 'F') + "00");
    EXPECT_EQ(device.Handle("0003F000030080").Text.substr(0, 10), "4810A5C3FF");
    EXPECT_EQ(device.Memory()[0x24080], 0x3C);
}

TEST(BootsimDevice, SpoiledReplyIsRejectedByTheUpdatersRules) {
    BootDevice device(0);
    Reply data = device.Handle("00004000030080");
    // 1000 is more than the 258 characters of the reply, yet the result must still differ and keep
    // its length.
    for (unsigned which : {0u, 7u, 255u, 1000u}) {
        std::string spoiled = Corrupt(data, which);
        EXPECT_EQ(spoiled.size(), data.Text.size());
        EXPECT_NE(spoiled, data.Text);
    }
    Reply ack = device.Handle("00004000040000");
    // A change elsewhere in an acknowledgement would not do: the updater judges positions 3 to 6
    // alone, so the damage has to fall there.
    EXPECT_NE(Corrupt(ack, 3).substr(3, 4), "O.K.");
}

// The data faults make replies that a reader skipping stray characters and checking only the XOR
// would take: what is left of the digits decodes to fewer bytes whose XOR is the check sent.
TEST(BootsimDevice, SpoiledDataRepliesHaveAFittingCheck) {
    BootDevice device(0);
    std::string bytes;
    for (int i = 0; i < 128; ++i) bytes += static_cast<char>(i * 37 + 11);
    ASSERT_TRUE(device.Load(kDumpRegions[1], bytes));
    const std::string reply = device.Handle("00024000030080").Text;
    auto lenient = [](const std::string& text, std::size_t& count) {
        std::string digits;
        for (char c : text.substr(0, text.size() - 2))
            if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) digits += c;
        std::uint8_t check = 0;
        for (count = 0; 2 * count + 1 < digits.size(); ++count)
            check ^= static_cast<std::uint8_t>(std::stoi(digits.substr(2 * count, 2), nullptr, 16));
        return check == std::stoi(text.substr(text.size() - 2), nullptr, 16);
    };
    for (unsigned which : {0u, 5u, 77u, 4000u, 123456u}) {
        SCOPED_TRACE(which);
        std::size_t count = 0;
        const std::string non_hex = SpoilData(reply, DataFault::NonHex, which);
        EXPECT_EQ(non_hex.size(), reply.size());
        EXPECT_TRUE(lenient(non_hex, count));
        EXPECT_GE(count, 112u);
        EXPECT_LT(count, 128u);
        const std::string short_block = SpoilData(reply, DataFault::ShortBlock, which);
        EXPECT_TRUE(lenient(short_block, count));
        EXPECT_EQ(short_block.size(), 2 * count + 2);
        EXPECT_LT(count, 128u);
    }
    std::string lower = reply;
    for (char& c : lower) c = static_cast<char>(std::tolower(c));
    EXPECT_EQ(SpoilData(reply, DataFault::LowerCase, 0), lower);
    EXPECT_NE(lower, reply);
}

// --load is the reverse of --dump: what a dump holds, a device started with it holds again; a
// short file leaves the rest of its region erased, a missing one the whole region.
TEST(BootsimDevice, LoadsWhatADumpHolds) {
    BootDevice device(0);
    // The region starts at 0x24000, so 130 bytes fill the block there and two bytes of the one at
    // 0x24080; the third byte read back is erased.
    EXPECT_TRUE(device.Load(kDumpRegions[1], std::string(130, '\x11')));
    EXPECT_EQ(device.Handle("00024080030080").Text.substr(0, 6), "1111FF");
    EXPECT_FALSE(device.Load(kDumpRegions[1], std::string(16 * 1024 + 1, '\0')));

    const auto root =
        std::filesystem::temp_directory_path() / ("bootsim-load-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "loaded");
    const std::string config = updater_test::Bytes(300, 7);
    std::ofstream(root / "loaded" / "region1.bin", std::ios::binary) << config;
    {
        updater_test::DeviceStandIn device_in(TESSEL_BIN_DIR "/bootsim", root,
                                              {"--load", (root / "loaded").string()});
        // The memory is on disk once bootsim has ended, so Region comes after Stop.
        ASSERT_EQ(device_in.Stop(), 0);
        EXPECT_EQ(device_in.Region(0), updater_test::ErasedFirmware);
        EXPECT_EQ(device_in.Region(1),
                  config + std::string(updater_test::kConfigurationRegionSize - 300, '\xFF'));
    }
    // A file longer than its region, and a folder that is not there: bootsim does not start.
    std::ofstream(root / "loaded" / "region0.bin", std::ios::binary)
        << std::string(128 * 1024 + 1, '\0');
    // The first folder now holds a good region1.bin beside a region0.bin that is one byte too
    // long, so one bad file is enough to refuse the start.
    for (const auto& folder : {root / "loaded", root / "absent"}) {
        updater_test::Child child({TESSEL_BIN_DIR "/bootsim", "--load", folder.string()},
                                  {{}, (root / "err").string()});
        EXPECT_EQ(child.Wait(std::chrono::seconds(10)), 1);
        EXPECT_TRUE(child.Lines().empty());
        EXPECT_NE(updater_test::ReadWholeFile(root / "err").find("bootsim: "), std::string::npos);
    }
    std::filesystem::remove_all(root);
}
