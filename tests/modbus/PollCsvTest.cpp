// The polls as CSV lines, as tessel-cli monitor prints them and the Live window records them.
#include "modbus/PollCsv.h"

#include <gtest/gtest.h>

namespace tessel::modbus {
namespace {

TEST(PollCsv, OneLinePerRowWithTheErrorInWords) {
    LiveMap map;
    map.read = {{1, "100", "0", "1", "", 100}, {2, "x", "2", "3", "", std::nullopt}};
    map.write = {{1, "200", "0", "1", "", 200}};
    LiveSnapshot snapshot;
    snapshot.time =
        std::chrono::system_clock::time_point(std::chrono::milliseconds(1'797'585'330'250));
    snapshot.read.resize(2);
    snapshot.read[0].value = 4660;
    snapshot.read[1].error = {Failure::NoRegister, 0, "x"};
    snapshot.write.resize(1);
    snapshot.write[0].error = {Failure::MismatchedReply, 0, {}, {ReplyField::Transaction, 8, 7}};
    EXPECT_EQ(PollCsv(map, snapshot, BuiltInTexts()),
              "2026-12-18T09:15:30.250Z,read,100,4660,\n"
              "2026-12-18T09:15:30.250Z,read,x,,Not a register address (0 to 65535): not polled\n"
              "2026-12-18T09:15:30.250Z,write,200,,\"Transaction id 8 instead of 7 (reply out of "
              "step, connection closed)\"\n");
}

}  // namespace
}  // namespace tessel::modbus
