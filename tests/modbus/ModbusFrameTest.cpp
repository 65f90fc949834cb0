// Requests as bytes, and replies taken in the reader's steps: a reply is taken only when every
// field fits its request, and the first field that does not is named.
#include "modbus/ModbusFrame.h"

#include <array>
#include <string_view>

#include <gtest/gtest.h>

namespace tessel::modbus {
namespace {

// Requests are compared with bytes written out in hex, and replies go through Take, which gives a
// ReplyReader exactly the number of bytes it asks for until it asks for none. Asking for none
// means either a whole reply or a refused one, so the tests look at the error, the values and the
// bytes left over together. Expected refusals are built with OutOfStep and compared as whole
// ModbusError values. The last test drives the reader by hand to pin down the size of each step.
std::vector<std::uint8_t> Hex(std::string_view text) {
    std::string digits;
    // Spaces only group the digits for reading, so "000A 0002" gives the four bytes 00 0A 00 02. A
    // single digit left over at the end is dropped.
    for (const char c : text)
        if (c != ' ') digits += c;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

// What a reader of `request` made of `reply`, fed in its own steps as the client feeds it.
struct Taken {
    ModbusError error;
    std::vector<std::uint16_t> values;
    std::size_t unread = 0;  // bytes of the reply the reader did not ask for
    bool ended = true;       // false when the reply ran out before the reader was done
};

Taken Take(const ModbusRequest& request, const std::vector<std::uint8_t>& reply) {
    ReplyReader reader(request);
    std::span<const std::uint8_t> rest(reply);
    // Wanted() returns 0 both when the reply is complete and when a field was refused, so bytes
    // behind a refused field stay in `rest` and are counted as unread.
    while (const std::size_t wanted = reader.Wanted()) {
        // Too few bytes for the next step: the reader is not given a partial step, and its error
        // and values are left out of the result.
        if (rest.size() < wanted) return {{}, {}, rest.size(), false};
        reader.Take(rest.first(wanted));
        rest = rest.subspan(wanted);
    }
    return {reader.Error(), reader.Values(), rest.size(), true};
}

// The received number comes first, then the expected one; swapping them would still compile, as
// both are unsigned.
ModbusError OutOfStep(ReplyField field, unsigned received, unsigned expected) {
    return {Failure::MismatchedReply, 0, {}, {field, received, expected}};
}

TEST(ModbusFrame, RequestsAsTheyGoOntoTheConnection) {
    const std::array<std::uint16_t, 2> values = {0x0102, 0xBEEF};
    EXPECT_EQ(RequestBytes(ReadRequest(7, kReadHoldingRegisters, 10, 2)),
              Hex("0007 0000 0006 FF 03 000A 0002"));
    EXPECT_EQ(RequestBytes(ReadRequest(0xFFFF, kReadInputRegisters, 65535, 125)),
              Hex("FFFF 0000 0006 FF 04 FFFF 007D"));
    // 300 is 012C and 4660 is 1234, high byte first.
    EXPECT_EQ(RequestBytes(WriteSingleRequest(8, 300, 4660)),
              Hex("0008 0000 0006 FF 06 012C 1234"));
    // The length 000B counts everything after itself: unit, function, start (2), register count
    // (2), byte count and 4 bytes of data make 11.
    EXPECT_EQ(RequestBytes(WriteMultipleRequest(9, 400, values)),
              Hex("0009 0000 000B FF 10 0190 0002 04 0102 BEEF"));
}

TEST(ModbusFrame, RepliesThatFitTheirRequestAreTaken) {
    const std::array<std::uint16_t, 2> two = {1, 2};
    const Taken read = Take(ReadRequest(7, kReadHoldingRegisters, 10, 2),
                            Hex("0007 0000 0007 FF 03 04 1234 FFFF"));
    EXPECT_FALSE(read.error);
    EXPECT_EQ(read.values, (std::vector<std::uint16_t>{0x1234, 0xFFFF}));
    // Nothing is left over: 8 bytes, then the byte count, then the 4 data bytes it announces make
    // up all 13.
    EXPECT_EQ(read.unread, 0u);
    EXPECT_FALSE(
        Take(WriteSingleRequest(8, 300, 4660), Hex("0008 0000 0006 FF 06 012C 1234")).error);
    // The reply to a multiple write echoes only the start and the count, so 1 and 2 do not come
    // back.
    EXPECT_FALSE(
        Take(WriteMultipleRequest(9, 400, two), Hex("0009 0000 0006 FF 10 0190 0002")).error);
    // 86 is function 06 with the high bit set, which marks an exception; the byte after it is the
    // exception code, here 2.
    const Taken refused = Take(WriteSingleRequest(8, 300, 4660), Hex("0008 0000 0003 FF 86 02"));
    EXPECT_EQ(refused.error, (ModbusError{Failure::Exception, 2, {}}));
}

TEST(ModbusFrame, EveryFieldThatDoesNotFitIsNamedAndEndsTheReading) {
    const std::array<std::uint16_t, 2> two = {1, 2};
    const ModbusRequest read = ReadRequest(7, kReadHoldingRegisters, 10, 2);
    const ModbusRequest single = WriteSingleRequest(8, 300, 4660);
    const ModbusRequest multiple = WriteMultipleRequest(9, 400, two);
    struct Case {
        const char* name;
        // A reference, so the three requests above must outlive the table.
        const ModbusRequest& request;
        const char* reply;
        ModbusError error;
        std::size_t unread;  // a refused reply is not read on
    };
    using F = ReplyField;
    // Transaction, protocol, unit, function and length are all judged on the first 8 bytes, which
    // leaves 5 of a 13-byte reply unread. The function goes before the length: a read's reply to a
    // write has both wrong (3 for 6, 7 for 6) and is named by its function. The length expected
    // depends on the kind of reply, 7 for two registers but 3 for an exception. A wrong byte count
    // shows one byte later, and a write's echo only after all 12 bytes.
    const Case cases[] = {
        {"transaction", read, "0008 0000 0007 FF 03 04 1234 FFFF", OutOfStep(F::Transaction, 8, 7),
         5},
        {"protocol", read, "0007 0001 0007 FF 03 04 1234 FFFF", OutOfStep(F::Protocol, 1, 0), 5},
        {"unit", read, "0007 0000 0007 01 03 04 1234 FFFF", OutOfStep(F::Unit, 1, 255), 5},
        {"function", read, "0007 0000 0007 FF 04 04 1234 FFFF", OutOfStep(F::Function, 4, 3), 5},
        {"another function's exception", read, "0007 0000 0003 FF 84 02",
         OutOfStep(F::Function, 0x84, 3), 1},
        {"length 65535", read, "0007 0000 FFFF FF 03 04 1234 FFFF", OutOfStep(F::Length, 65535, 7),
         5},
        {"length longer than the data", read, "0007 0000 0009 FF 03 04 1234 FFFF",
         OutOfStep(F::Length, 9, 7), 5},
        {"length shorter than the data", read, "0007 0000 0005 FF 03 04 1234 FFFF",
         OutOfStep(F::Length, 5, 7), 5},
        {"exception with a long length", read, "0007 0000 0007 FF 83 02",
         OutOfStep(F::Length, 7, 3), 1},
        {"odd byte count", read, "0007 0000 0007 FF 03 05 1234 FFFF 00",
         OutOfStep(F::ByteCount, 5, 4), 5},
        {"one register short", read, "0007 0000 0005 FF 03 02 1234", OutOfStep(F::Length, 5, 7), 3},
        {"echo of another value", single, "0008 0000 0006 FF 06 012C 1235",
         OutOfStep(F::EchoedValue, 0x1235, 0x1234), 0},
        {"echo of another register", single, "0008 0000 0006 FF 06 012D 1234",
         OutOfStep(F::EchoedRegister, 301, 300), 0},
        {"echo of another count", multiple, "0009 0000 0006 FF 10 0190 0003",
         OutOfStep(F::EchoedCount, 3, 2), 0},
        {"echo of another start", multiple, "0009 0000 0006 FF 10 0191 0002",
         OutOfStep(F::EchoedRegister, 401, 400), 0},
        {"a read's reply to a write", single, "0008 0000 0007 FF 03 04 1234 FFFF",
         OutOfStep(F::Function, 3, 6), 5},
    };
    for (const auto& c : cases) {
        const Taken taken = Take(c.request, Hex(c.reply));
        // Tells a refusal from a reply that merely ran out, which would also have no values.
        EXPECT_TRUE(taken.ended) << c.name;
        EXPECT_EQ(taken.error, c.error) << c.name;
        // Holds even where the reply carried well-formed data, such as 1234 FFFF behind a wrong
        // transaction id.
        EXPECT_TRUE(taken.values.empty()) << c.name;
        EXPECT_EQ(taken.unread, c.unread) << c.name;
    }
}

TEST(ModbusFrame, EachStepAsksForWhatTheRequestSaysComesNext) {
    // A device that has sent only part of a reply leaves the reader waiting, never done.
    const ModbusRequest read = ReadRequest(7, kReadInputRegisters, 0, 125);
    ReplyReader reader(read);
    // The 7-byte header and the function code, enough to tell an exception from a normal reply
    // before more is asked for.
    EXPECT_EQ(reader.Wanted(), 8u);
    // Length 00FD is 253: unit, function and byte count, then 250 bytes for 125 registers.
    reader.Take(Hex("0007 0000 00FD FF 04"));
    EXPECT_EQ(reader.Wanted(), 1u);
    reader.Take(Hex("FA"));
    EXPECT_EQ(reader.Wanted(), 250u);
    EXPECT_FALSE(reader.Error());
    // One byte where 250 are wanted: a step must be fed whole, so a caller has to gather the bytes
    // first.
    EXPECT_THROW(reader.Take(Hex("00")), std::invalid_argument);
}

}  // namespace
}  // namespace tessel::modbus
