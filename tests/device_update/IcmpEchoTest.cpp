// The system's ICMP echo client, against loopback only, and the ping check that uses it.
#include <QLabel>
#include <QLineEdit>

#include "device_update/EthernetUpdateDialog.h"
#include "device_update/UpdateTestSupport.h"
#include "platform/IcmpEcho.h"

namespace tessel::testing {
namespace {

using std::chrono::milliseconds;

// Skips the test when this system gives no ICMP socket to this user (no datagram ICMP and no
// raw socket), which is a sandbox's limit, not a fault of the client.
#define SKIP_WITHOUT_ICMP()                                                                \
    do {                                                                                   \
        try {                                                                              \
            platform::MakeSystemIcmpEcho()->Echo("127.0.0.1", "probe", milliseconds(400)); \
        } catch (const platform::IcmpError& e) {                                           \
            GTEST_SKIP() << "ICMP sockets are not allowed here, so no ping can be sent: "  \
                         << e.what();                                                      \
        }                                                                                  \
    } while (0)

TEST(IcmpEcho, LoopbackAnswersEachEchoWithItsData) {
    SKIP_WITHOUT_ICMP();
    auto echo = platform::MakeSystemIcmpEcho();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(echo->Echo("127.0.0.1", kPingData, platform::kIcmpReceiveTimeout), 24u);
    EXPECT_EQ(echo->Echo("127.0.0.1", "x", platform::kIcmpReceiveTimeout), 1u);
}

// The host is never looked up or handed on: anything but a dotted IPv4 address text (read as the
// address check reads it) is refused before a packet is sent.
TEST(IcmpEcho, HostMustBeADottedIpv4Address) {
    const char* hosts[] = {"localhost",         "1.2.3",      "",          "127.0.0.+1", "::1",
                           "127.0.0.1; echo x", "0x7f.0.0.1", "300.1.1.1", "a.b.c.d"};
    auto echo = platform::MakeSystemIcmpEcho();
    for (const char* host : hosts) {
        try {
            echo->Echo(host, kPingData, milliseconds(400));
            ADD_FAILURE() << '"' << host << "\" was taken";
        } catch (const platform::IcmpError& e) {
            EXPECT_EQ(e.kind(), platform::IcmpError::Kind::NotAnAddress) << '"' << host << '"';
        }
    }
}

class SystemPingTest : public UpdateDialogTest {
  protected:
    void Ping(const QStringList& fields) {
        for (int i = 0; i < 4; ++i)
            Child<QLineEdit>(dialog, ("E_IP" + std::to_string(i + 1)).c_str())->setText(fields[i]);
        dialog.PingDevice();
    }
    SystemPingTest() { state.LastIpAddress = "127.0.0.1"; }
    EthernetUpdateDialog dialog{state, prompts, Recorder()};
};

TEST_F(SystemPingTest, FindsTheLoopbackDevice) {
    SKIP_WITHOUT_ICMP();
    dialog.FillControls();
    Ping({"127", "0", "0", "1"});
    EXPECT_TRUE(dialog.pingAnswered);
    EXPECT_EQ(Child<QLabel>(dialog, "LPing")->text(), NumberedText(69));
}

TEST_F(SystemPingTest, LeadingZerosStillFindTheLoopbackDevice) {
    SKIP_WITHOUT_ICMP();
    dialog.FillControls();
    Ping({"127", "000", "0", "01"});
    EXPECT_TRUE(dialog.pingAnswered);
    EXPECT_EQ(Child<QLabel>(dialog, "LPing")->text(), NumberedText(69));
}

TEST_F(SystemPingTest, AnAddressThatIsNoAddressAsksToCheckIt) {
    dialog.FillControls();
    Ping({"127", "0", "0", "one"});
    EXPECT_FALSE(dialog.pingAnswered);
    EXPECT_EQ(Child<QLabel>(dialog, "LPing")->text(), NumberedText(71));
}

}  // namespace
}  // namespace tessel::testing
