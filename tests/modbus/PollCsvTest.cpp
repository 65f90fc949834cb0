// The polls as CSV lines, as tessel-cli monitor prints them and the Live window records them.
#include "modbus/PollCsv.h"

#include <gtest/gtest.h>

namespace tessel::modbus {
namespace {

// A map of four read rows and one write row is given value descriptions, paired with a snapshot of
// one poll and printed as CSV, which is compared whole. Readings belong to rows by position, and
// the read rows come before the write row. The rows cover a scaled float, a bad register, the
// float's second register, a signed value and a failed request.
TEST(PollCsv, OneLinePerRowWithTheErrorInWordsAndTheTypedReading) {
    LiveMap map;
    map.read = {{1, "100", "0", "1", "", 100},
                {2, "x", "2", "3", "", std::nullopt},
                {3, "101", "4", "5", "", 101},
                {4, "7", "6", "7", "", 7}};
    map.write = {{1, "200", "0", "1", "", 200}};
    project::ValueTable values;
    // Keyed by register, not by row number. An f32 fills registers 100 and 101, so row 3 has no
    // reading of its own.
    values.read[100] = {*project::ParseValueType("f32"), 0.1, 0, "bar, abs", ""};
    values.read[7] = {*project::ParseValueType("s16"), 1, 0, "", ""};
    map.SetValues(values);
    LiveSnapshot snapshot;
    snapshot.time =
        std::chrono::system_clock::time_point(std::chrono::milliseconds(1'797'585'330'250));
    snapshot.read.resize(4);
    snapshot.read[0].value = 0x4357;  // 215.0 as a float, scale 0.1
    // The float's low word comes from here, not from row 3's own value.
    snapshot.read[0].second = 0x0000;
    snapshot.read[1].error = {Failure::NoRegister, 0, "x"};
    snapshot.read[2].value = 0x0000;
    snapshot.read[3].value = 0xFFFE;
    snapshot.write.resize(1);
    snapshot.write[0].error = {Failure::MismatchedReply, 0, {}, {ReplyField::Transaction, 8, 7}};
    EXPECT_EQ(std::string(kPollCsvHeader), "time,table,register,value,error,type,reading,unit");
    // The value column keeps the raw first word (0x4357 is 17239) while the reading is decoded and
    // scaled, 215.0 x 0.1 = 21.5. Only fields with a comma in them are quoted.
    EXPECT_EQ(PollCsv(map, snapshot, BuiltInTexts()),
              "2026-12-18T09:15:30.250Z,read,100,17239,,f32-abcd,21.5,\"bar, abs\"\n"
              "2026-12-18T09:15:30.250Z,read,x,,Not a register address (0 to 65535): not "
              "polled,u16,,\n"
              "2026-12-18T09:15:30.250Z,read,101,0,,u16,,\n"  // part of row 1
              "2026-12-18T09:15:30.250Z,read,7,65534,,s16,-2,\n"
              "2026-12-18T09:15:30.250Z,write,200,,\"Transaction id 8 instead of 7 (reply out of "
              "step, connection closed)\",u16,,\n");
}

}  // namespace
}  // namespace tessel::modbus
