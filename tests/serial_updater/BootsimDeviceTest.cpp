// The stand-in device that the end-to-end tests run against must be as strict as the real one,
// or it would let a faulty updater pass.
#include <gtest/gtest.h>

#include <string>

#include "tools/bootsim/BootDevice.h"

using namespace bootsim;

namespace {

std::string WriteFrameText(const std::string& address, const std::string& data,
                           const std::string& check) {
    return "00" + address + "020080" + data + check;
}

}  // namespace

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
        BootDevice device(0);
        Reply reply = device.Handle(c.frame);
        EXPECT_EQ(reply.Kind, c.kind) << c.name;
        if (reply.Kind == ReplyKind::Data) {
            EXPECT_EQ(reply.Text.size(), 258u) << c.name;
        } else {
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
    EXPECT_EQ(device.Handle("00024000030080").Text, std::string(256, 'F') + "00");
    EXPECT_EQ(device.Handle("0003F000030080").Text.substr(0, 10), "4810A5C3FF");
    EXPECT_EQ(device.Memory()[0x24080], 0x3C);
}

TEST(BootsimDevice, SpoiledReplyIsRejectedByTheUpdatersRules) {
    BootDevice device(0);
    Reply data = device.Handle("00004000030080");
    for (unsigned which : {0u, 7u, 255u, 1000u}) {
        std::string spoiled = Corrupt(data, which);
        EXPECT_EQ(spoiled.size(), data.Text.size());
        EXPECT_NE(spoiled, data.Text);
    }
    Reply ack = device.Handle("00004000040000");
    EXPECT_NE(Corrupt(ack, 3).substr(3, 4), "O.K.");
}
