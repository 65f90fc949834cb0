#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "serial_updater/BootProtocol.h"
#include "serial_updater/TimeBudgets.h"

using namespace updater;

namespace {

// Byte i holds i, so all 128 values differ and a byte lost or out of place shows; their XOR is 0,
// which keeps the expected checks easy to work out.
kBlockBytes CountingBlock() {
    kBlockBytes block{};
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i);
    return block;
}

// A conversion of its own, so that expected texts do not come from the code under test. The high
// digit goes first: 0xA5 gives "A5".
std::string HexOf(const kBlockBytes& block) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (auto b : block) text += {digits[b >> 4], digits[b & 0xF]};
    return text;
}

}  // namespace

TEST(BootFrames, RequestFramesAreUpperCaseHexWithCarriageReturn) {
    struct Case {
        std::uint8_t memory;
        std::uint32_t address;
        std::uint16_t count;
        std::uint8_t command;
        const char* frame;
    };
    const Case cases[] = {
        {0x00, 0x3F000, 128, 0x03, "0003F000030080\r"},  // the protection read
        {0x00, 0x24080, 128, 0x03, "00024080030080\r"},  // second block of the configuration
        {0x01, 0x00ABCD, 0, 0x04, "0100ABCD040000\r"},
        {0x00, 0x1234567, 128, 0x03, "00234567030080\r"},  // only six address digits exist
    };
    for (const Case& c : cases) {
        // The arguments go memory, address, count, command, but in the frame the command stands
        // before the count: 00 03F000 03 0080.
        std::string frame = CommandFrame(c.memory, c.address, c.count, c.command);
        EXPECT_EQ(frame, c.frame);
        EXPECT_EQ(frame.size(), kCommandFrameLength);
    }
}

TEST(BootFrames, WriteFrameCarriesBlockAndItsXor) {
    kBlockBytes block = CountingBlock();  // 0x00..0x7F: XOR of all is 0x00
    block[0] = 0xA5;                      // ... now 0xA5
    std::string frame = WriteFrame(0x00, 0x4000, block);
    // Checked first because the cuts below rely on it: 14 characters of header, 256 data digits
    // from position 14, two of check at 270 and the carriage return, 273 in all.
    ASSERT_EQ(frame.size(), kWriteFrameLength);
    EXPECT_EQ(frame.substr(0, 14), "00004000020080");
    EXPECT_EQ(frame.substr(14, 256), HexOf(block));
    EXPECT_EQ(frame.substr(270), "A5\r");

    kBlockBytes zeros{};
    EXPECT_EQ(WriteFrame(0x00, 0x27F80, zeros).substr(0, 14), "00027F80020080");
    EXPECT_EQ(WriteFrame(0x00, 0x27F80, zeros).substr(270), "00\r");
}

// The verdict is all four characters: a reply spoiled in any one of them is no acknowledgement,
// the last included ("O.K?"), which a check of the first three alone would take.
TEST(BootReplies, AcknowledgementNeedsOKAtPositionsThreeToSix) {
    const std::pair<const char*, bool> cases[] = {
        {">07O.K.\r\n", true},
        {"xyzO.K.", true},
        {"\r\n>O.K.", true},
        {"O.K.", false},
        {"O.K.O.K.", false},
        {">07o.k.", false},
        {"", false},
        {">07O.K", false},
        {">070.K.\r\n", false},
        {">07O,K.\r\n", false},
        {">07O.X.\r\n", false},
        {">07O.K?\r\n", false},
        {">07O.K\r\n", false},
    };
    for (auto [reply, ok] : cases) EXPECT_EQ(AckOk(reply), ok) << reply;
}

// A reply is taken as data only when it holds exactly the 256 digits of the block asked for and
// its check fits them; characters that are no digits may stand between them (noise on the line).
TEST(BootReplies, DataReplyDecoding) {
    kBlockBytes block = CountingBlock();
    block[5] = 0xFE;
    const std::string data = HexOf(block);
    const std::string check = "FB";  // XOR of 0x00..0x7F is 0; 0x05 became 0xFE: 0x05 ^ 0xFE
    std::string lower_data = data;
    lower_data[11] = 'e';  // the 0xFE byte written as "Fe"

    struct Case {
        const char* name;
        std::string reply;
        bool ok;
        std::size_t length;
    };
    const Case cases[] = {
        {"upper case", data + check, true, 128},
        {"check in lower case", data + "fb", true, 128},
        {"wrong check", data + "FC", false, 128},
        {"non-digit in the check", data + "F ", false, 128},
        {"lower-case data digit is skipped", lower_data + check, false, 127},
        {"noise between digits is skipped", "0" + std::string("\r\n") + data.substr(1) + check,
         true, 128},
        {"more digits than a block", data + "1234" + check, false, 128},
        {"one digit more", "0" + data + check, false, 128},
        {"one digit short", data.substr(1) + check, false, 127},
        // The check fits what is there, but the block is short.
        {"short block", "0102" + std::string("03"), false, 2},
        {"short block padded with noise", "0102" + std::string(254, ' ') + "03", false, 2},
        {"only a check", "00", false, 0},
        {"noise and a check", std::string(256, 'f') + "00", false, 0},
        {"one character", "0", false, 0},
        {"empty", "", false, 0},
    };
    for (const Case& c : cases) {
        DataReply decoded = DecodeDataReply(c.reply);
        EXPECT_EQ(decoded.Ok, c.ok) << c.name;
        EXPECT_EQ(decoded.Length, c.length) << c.name;
    }
    DataReply good = DecodeDataReply(data + check);
    EXPECT_EQ(good.Block, block);
}

// Random blocks, spoiled at random in the ways a line or a device spoils them, each with the check
// of the block and with a check that fits what a reader skipping stray characters would decode:
// none is ever taken as data. Noise added between the digits, which spoils nothing, still is.
TEST(BootReplies, NoSpoiledReplyIsEverTakenAsData) {
    std::mt19937 random(33);
    auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    constexpr char kNoise[] = " \r\n\t\0\x7F\xFF.-:GXYZghxz";
    const std::string noise(kNoise, sizeof kNoise - 1);
    auto noise_char = [&] { return noise[below(noise.size())]; };
    const char* const digits = "0123456789ABCDEF";
    enum Spoiling { NonHex, LowerCase, Short, DigitLost, DigitAdded, Clean };
    const char* const names[] = {"non-hex",    "lower case",  "short",
                                 "digit lost", "digit added", "noise between digits"};
    for (int round = 0; round < 20000; ++round) {
        kBlockBytes block;
        for (auto& b : block) b = static_cast<std::uint8_t>(random());
        std::string text = HexOf(block);
        const auto spoiling = static_cast<Spoiling>(round % 6);
        const std::size_t count = 1 + below(8);
        switch (spoiling) {
            case NonHex:
                for (std::size_t k = 0; k < count; ++k) text[below(text.size())] = noise_char();
                break;
            case LowerCase: {
                std::vector<std::size_t> letters;
                for (std::size_t i = 0; i < text.size(); ++i)
                    if (text[i] >= 'A' && text[i] <= 'F') letters.push_back(i);
                if (letters.empty()) letters.push_back(0), text[0] = 'A';
                for (std::size_t k = 0; k < count; ++k) {
                    char& c = text[letters[below(letters.size())]];
                    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
                }
                break;
            }
            case Short:
                text.resize(2 * below(kBlockSize));
                text += std::string(below(300), ' ');  // filler, so a reader would take it
                break;
            case DigitLost:
                for (std::size_t k = 0; k < count; ++k) text.erase(below(text.size()), 1);
                break;
            case DigitAdded:
                for (std::size_t k = 0; k < count; ++k)
                    text.insert(below(text.size() + 1), 1, digits[below(16)]);
                break;
            case Clean:
                for (std::size_t k = 0; k < count; ++k)
                    text.insert(2 * below(kBlockSize + 1), 1, noise_char());
                break;
        }
        // What a reader that skips everything but digits would decode, at most 128 bytes.
        std::uint8_t lenient = 0;
        std::string kept;
        for (char c : text)
            if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) kept += c;
        for (std::size_t i = 0; i + 1 < kept.size() && i < 2 * kBlockSize; i += 2)
            lenient ^= static_cast<std::uint8_t>(std::stoi(kept.substr(i, 2), nullptr, 16));
        for (std::uint8_t check : {XorOf(block), lenient}) {
            char tail[3];
            std::snprintf(tail, sizeof tail, "%02X", check);
            const DataReply decoded = DecodeDataReply(text + tail);
            if (spoiling == Clean) {
                ASSERT_EQ(decoded.Ok, check == XorOf(block)) << names[spoiling] << " " << text;
                if (decoded.Ok) {
                    ASSERT_EQ(decoded.Block, block);
                }
            } else {
                ASSERT_FALSE(decoded.Ok) << names[spoiling] << " " << text << tail;
            }
        }
    }
}

// Each case: the looks at the line (microseconds after the frame was sent, characters waiting)
// and what the watch decides at the last one: Read with a count, Wait until a moment (also in
// microseconds after sending), or GiveUp. Every look before the last must decide to wait.
struct Look {
    long us;
    int waiting;
};
struct WatchCase {
    const char* name;
    std::vector<Look> looks;
    ReplyStep step;
    long value = 0;  // Read: count; Wait: until
};

// An arbitrary fixed moment: the looks carry their own times instead of reading the clock, so the
// expected moments can be exact.
const Steady::time_point Sent{std::chrono::hours(1)};

Steady::time_point At(long us) {
    return Sent + std::chrono::microseconds(us);
}

template <typename Watch>
void CheckWatch(Watch watch, const WatchCase& c) {
    ReplyDecision decision{ReplyStep::Wait};
    for (std::size_t i = 0; i < c.looks.size(); ++i) {
        decision = watch.OnLook(At(c.looks[i].us), c.looks[i].waiting);
        if (i + 1 < c.looks.size()) {
            ASSERT_EQ(decision.Step, ReplyStep::Wait) << c.name << ", look " << i;
            // A moment no later than the look itself would have the caller look again without any
            // wait.
            ASSERT_GT(decision.Until, At(c.looks[i].us)) << c.name << ", look " << i;
        }
    }
    ASSERT_EQ(decision.Step, c.step) << c.name;
    if (c.step == ReplyStep::Read) {
        EXPECT_EQ(decision.Count, c.value) << c.name;
    } else if (c.step == ReplyStep::Wait) {
        EXPECT_EQ(decision.Until, At(c.value)) << c.name;
    }
}

TEST(BootReplies, AcknowledgementIsTakenAfterAShortQuietOnceItsVerdictIsIn) {
    // The quiet is counted from the look at which the number last grew: 7 characters at 24'500 and
    // 9 at 24'800 give 24'800 + 500 = 25'300. Seven characters are enough to hold the verdict at
    // positions 3 to 6; with fewer the quiet is 100 ms, so 4 at 24'500 give 124'500, and the
    // unchanged 4 at 34'500 do not move that.
    const WatchCase cases[] = {
        {"nothing yet: wait up to the limit", {{0, 0}}, ReplyStep::Wait, 11'000'000},
        {"nothing at all within 11 s", {{0, 0}, {11'000'000, 0}}, ReplyStep::GiveUp},
        {"port gone", {{5000, -1}}, ReplyStep::GiveUp},
        {"whole: wait 0.5 ms of quiet", {{24'500, 9}}, ReplyStep::Wait, 25'000},
        {"whole and quiet", {{24'500, 9}, {25'000, 9}}, ReplyStep::Read, 9},
        {"tail inside the gap starts it again",
         {{24'500, 7}, {24'800, 9}, {25'000, 9}},
         ReplyStep::Wait,
         25'300},
        {"tail inside the gap is read with it",
         {{24'500, 7}, {24'800, 9}, {25'300, 9}},
         ReplyStep::Read,
         9},
        {"verdict not in: wait 100 ms of quiet",
         {{24'500, 4}, {34'500, 4}},
         ReplyStep::Wait,
         124'500},
        {"verdict completed 20 ms later",
         {{24'500, 4}, {44'500, 9}, {45'000, 9}},
         ReplyStep::Read,
         9},
        {"short reply taken after 100 ms", {{24'500, 4}, {124'500, 4}}, ReplyStep::Read, 4},
        {"at most 256 taken, at once", {{24'500, 300}}, ReplyStep::Read, 256},
        {"the 11 s limit is for silence only",
         {{10'999'000, 3}, {11'050'000, 3}},
         ReplyStep::Wait,
         11'099'000},
    };
    for (const auto& c : cases) CheckWatch(AckWatch(Sent, std::chrono::seconds(11)), c);
    // A longer gap, as the worker sets after it saw a tail come late.
    CheckWatch(AckWatch(Sent, std::chrono::seconds(11), std::chrono::milliseconds(10)),
               {"own gap", {{24'500, 9}, {30'000, 9}}, ReplyStep::Wait, 34'500});
}

TEST(BootReplies, DataReplyIsTakenTheMomentItIsWholeOrGivenUpAfterHalfASecond) {
    // The length of a whole reply is known, 256 digits and two of check, so no quiet is awaited.
    // The limit runs from sending and does not move when characters arrive: 257 at 23'700 still
    // wait until 500'000.
    const WatchCase cases[] = {
        {"whole at once", {{23'700, 258}}, ReplyStep::Read, 258},
        {"growing", {{5000, 100}, {23'000, 257}, {23'700, 258}}, ReplyStep::Read, 258},
        {"at most 320 taken", {{23'700, 400}}, ReplyStep::Read, 320},
        {"short: wait up to the limit", {{23'700, 257}}, ReplyStep::Wait, 500'000},
        {"short at the limit", {{23'700, 257}, {500'000, 257}}, ReplyStep::GiveUp},
        {"nothing at the limit", {{500'000, 0}}, ReplyStep::GiveUp},
        {"late but inside the limit", {{0, 0}, {499'000, 258}}, ReplyStep::Read, 258},
        {"port gone", {{100, -1}}, ReplyStep::GiveUp},
    };
    for (const auto& c : cases) CheckWatch(DataWatch(Sent, std::chrono::milliseconds(500)), c);
}

TEST(BootReplies, ProtectionWordIsFirstFourBytesMostSignificantFirst) {
    kBlockBytes block{};
    EXPECT_EQ(ProtectionWordOf(block), 0);
    // The fifth byte is set to show that it does not enter the word.
    block[0] = 0x48, block[1] = 0x10, block[2] = 0xA5, block[3] = 0xC3, block[4] = 0x99;
    EXPECT_EQ(ProtectionWordOf(block), 0x4810A5C3);
    block.fill(0xFF);
    // The word is compared as a signed number, so four bytes of 0xFF read as -1.
    EXPECT_EQ(ProtectionWordOf(block), -1);
}

// The command line's region numbers choose the two regions and nothing else; the regions are
// whole blocks that neither overlap nor reach the protection block, so no write of one spoils the
// other or the word that guards the device. (Their addresses are what bootsim's memory map
// checks, end to end.)
TEST(BootMemoryMap, RegionsAreWholeBlocksApartFromEachOtherAndTheProtection) {
    ASSERT_TRUE(RegionOf(0) && RegionOf(1));
    EXPECT_FALSE(RegionOf(2));
    EXPECT_FALSE(RegionOf(-1));
    const Region firmware = *RegionOf(0), configuration = *RegionOf(1);
    for (const Region& r : {firmware, configuration}) {
        EXPECT_LT(r.First, r.End);
        EXPECT_EQ(r.First % kBlockSize, 0u);
        EXPECT_EQ(r.End % kBlockSize, 0u);
        EXPECT_TRUE(kProtectionAddress + kBlockSize <= r.First || kProtectionAddress >= r.End);
    }
    EXPECT_TRUE(firmware.End <= configuration.First || configuration.End <= firmware.First);
    // The largest generation-0 image (244 rows in each table) fits its region.
    EXPECT_GE(configuration.Size(), 32u + 4 * (244 + 244));
}

TEST(TimeBudgets, ReadFromTheEnvironmentText) {
    using std::chrono::milliseconds;
    const TimeBudgets defaults;
    TimeBudgets all{milliseconds(1000), milliseconds(300), milliseconds(3000), milliseconds(1)};
    EXPECT_EQ(ParseBudgets("ack=1000,data=300,block=3000,start=1"), all);
    EXPECT_EQ(ParseBudgets("start=5")->portStart, milliseconds(5));
    EXPECT_EQ(ParseBudgets("start=5")->ackWait, defaults.ackWait);
    EXPECT_EQ(ParseBudgets(""), defaults);
    // Refused are zero, a missing number, a number too large, an unknown name, an entry without an
    // equals sign and characters after the number.
    for (const char* refused : {"start=0", "start=", "start=600001", "begin=5", "ack", "ack=1;"}) {
        EXPECT_FALSE(ParseBudgets(refused)) << refused;
    }
}
