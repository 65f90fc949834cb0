// The Ethernet update dialog: address fields, the ping check, pages, and the start of Lanflash.
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <pugixml.hpp>

#include "device_update/EthernetUpdateDialog.h"
#include "device_update/ExeName.h"
#include "device_update/UpdateTestSupport.h"
#include "platform/Paths.h"
#include "platform/QtText.h"
#include "platform/XmlRules.h"

namespace tessel::testing {
namespace {

using std::chrono::milliseconds;

// What the fake echo client saw, and the fake time it spent.
struct EchoLog {
    // Advanced by the fake echoes and by the dialog's pauses, so a check that spans ten seconds
    // runs without waiting.
    milliseconds now{0};
    std::vector<std::string> hosts;
    std::vector<std::string> data;
    std::vector<milliseconds> timeouts;
};

// Answers from a script, one entry per echo (the last one repeats): a byte count, or to raise -1
// for an address that is none, -2 for no right to send ICMP, -3 for a send the system refused.
// An unanswered echo costs its whole time-out, an answered one a millisecond.
class ScriptedEcho : public platform::IcmpEcho {
  public:
    ScriptedEcho(EchoLog& log, std::vector<int> script) : log_(log), script_(std::move(script)) {}
    std::size_t Echo(const std::string& host, std::string_view data,
                     milliseconds timeout) override {
        const int reply = script_[std::min(log_.hosts.size(), script_.size() - 1)];
        log_.hosts.push_back(host);
        log_.data.emplace_back(data);
        log_.timeouts.push_back(timeout);
        using Kind = platform::IcmpError::Kind;
        if (reply == -1) throw platform::IcmpError(Kind::NotAnAddress, "not an address");
        if (reply == -2) throw platform::IcmpError(Kind::NotPermitted, "Operation not permitted");
        if (reply == -3) throw platform::IcmpError(Kind::Failed, "Network is unreachable");
        log_.now += reply > 0 ? milliseconds(1) : timeout;
        return static_cast<std::size_t>(reply);
    }

  private:
    EchoLog& log_;
    std::vector<int> script_;
};

// Drives the dialog with a fake echo client and a fake clock that share one log: echoes and pauses
// push log.now forward, and the dialog reads its time from there. Unless a test swaps the client
// through UseEchoLayer, each echo is answered with 24 bytes.
class EthernetDialogTest : public UpdateDialogTest {
  protected:
    EthernetDialogTest()
        : dialog(state, prompts, Recorder(), nullptr, Echoes({24}),
                 PingClock{[this] { return log.now; }, [this](milliseconds d) { log.now += d; }}) {}

    std::unique_ptr<platform::IcmpEcho> Echoes(std::vector<int> script) {
        return std::make_unique<ScriptedEcho>(log, std::move(script));
    }
    // Takes an index from 0 to 3 for the controls named E_IP1 to E_IP4.
    QLineEdit* Field(int i) {
        return Child<QLineEdit>(dialog, ("E_IP" + std::to_string(i + 1)).c_str());
    }
    void SetFields(const QStringList& parts) {
        for (int i = 0; i < 4; ++i) Field(i)->setText(parts[i]);
    }
    QStringList Fields() {
        QStringList parts;
        for (int i = 0; i < 4; ++i) parts << Field(i)->text();
        return parts;
    }
    QLabel* Result() { return Child<QLabel>(dialog, "LPing"); }
    QColor ResultColour() { return Result()->palette().color(QPalette::WindowText); }
    // isVisibleTo tells whether the button would show if the dialog were shown, so the page can be
    // checked without opening the window.
    bool OnPage2() { return Child<QPushButton>(dialog, "Btn_Update")->isVisibleTo(&dialog); }
    // FillControls has to come first: it drops an earlier ping result and may refill the fields
    // from the remembered address. A failed ASSERT_TRUE leaves only this helper, so the calling
    // test still goes on.
    void PingLoopbackFound() {
        dialog.FillControls();
        SetFields({"127", "0", "0", "1"});
        dialog.PingDevice();
        ASSERT_TRUE(dialog.pingAnswered);
    }

    // Must stay declared before dialog. Members are built in this order and destroyed in reverse,
    // so the log is ready when the constructor hands out references to it and is still there when
    // the dialog goes.
    EchoLog log;
    EthernetUpdateDialog dialog;
};

TEST_F(EthernetDialogTest, ShowingTakesTheRememberedAddressOnlyWhenValid) {
    struct Case {
        const char* remembered;
        QStringList fields;
    };
    const Case cases[] = {{"192.168.1.100", {"192", "168", "1", "100"}},
                          {"300.1.1.1", {"10", "0", "0", "7"}},
                          {"1.2.3", {"10", "0", "0", "7"}},
                          {"", {"10", "0", "0", "7"}},
                          {" 1. 2 .3.4 ", {"1", "2", "3", "4"}},
                          {"010.0.0.255", {"10", "0", "0", "255"}},
                          {"1.2.3.+4", {"10", "0", "0", "7"}}};
    for (const Case& c : cases) {
        SetFields({"10", "0", "0", "7"});
        state.LastIpAddress = c.remembered;
        dialog.FillControls();
        EXPECT_EQ(Fields(), c.fields) << '"' << c.remembered << '"';
    }
    EXPECT_EQ(Child<QLabel>(dialog, "L_IP_Address")->text(), NumberedText(58) + " GX4810");
}

TEST_F(EthernetDialogTest, DotKeyMovesToTheNextFieldAndIsNeverTyped) {
    dialog.show();
    Field(0)->setFocus();
    Field(0)->selectAll();
    for (QChar ch : QStringLiteral("192.168.1.100.5")) {
        // Asked anew for each character, because a dot moves the focus. The first three dots lead
        // to the fourth field, and the fourth dot lands there as text.
        QWidget* target = dialog.focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, ch.toLatin1());
    }
    // The fourth field has no dot key: what is typed there stays.
    EXPECT_EQ(Fields(), QStringList({"192", "168", "1", "100.5"}));
    dialog.hide();
}

TEST_F(EthernetDialogTest, PingCheckOutcomes) {
    const QColor green(0, 128, 0), red(255, 0, 0);
    const int notPossible = TextNumber(Text::PingNotPossible);
    struct Case {
        const char* what;
        std::vector<int> script;
        bool found;
        int text;
        QColor colour;
        std::size_t echoes;
        std::string told = {};  // the box that says why no ping could be sent
    };
    state.UiTexts.items[static_cast<std::size_t>(TextNumber(Text::PingNotPermitted))] = "#%1";
    state.UiTexts.items[static_cast<std::size_t>(TextNumber(Text::PingNotSent))] = "#%1 %2";
    // Unanswered echoes cost 400 ms plus the 10 ms pause: the 10 s bound passes after 25 of them.
    const Case cases[] = {
        {"answers every echo", {24}, true, 69, green, 2},
        {"never answers", {0}, false, 70, red, 25},
        {"answers once, then stops", {24, 0}, false, 70, red, 26},
        {"silent twice, then answers", {0, 0, 24}, true, 69, green, 4},
        {"answers, misses one, answers", {24, 0, 24}, true, 69, green, 3},
        {"the echo client raises", {-1}, false, 71, red, 1},
        {"answers, then the client raises", {24, -1}, false, 71, red, 2},
        // No address would help here: the system's reason is kept, not "check the address".
        {"no right to send ICMP", {-2}, false, notPossible, red, 1, "#Operation not permitted"},
        {"the system refuses the send",
         {24, -3},
         false,
         notPossible,
         red,
         2,
         "#127.0.0.1 Network is unreachable"},
    };
    for (const Case& c : cases) {
        log = {};
        dialog.UseEchoLayer(Echoes(c.script));
        dialog.FillControls();
        SetFields({"127", "0", "0", "1"});
        dialog.PingDevice();
        EXPECT_EQ(dialog.pingAnswered, c.found) << c.what;
        EXPECT_EQ(Result()->text(), NumberedText(c.text)) << c.what;
        EXPECT_EQ(ResultColour(), c.colour) << c.what;
        EXPECT_EQ(log.hosts.size(), c.echoes) << c.what;
        EXPECT_EQ(log.hosts.back(), "127.0.0.1") << c.what;
        EXPECT_EQ(log.data.back(), "abcdefghijklmnopqrstuvwa") << c.what;
        EXPECT_EQ(log.timeouts.back(), milliseconds(400)) << c.what;
        const std::vector<QString> told =
            c.told.empty() ? std::vector<QString>{} : std::vector{QString::fromStdString(c.told)};
        EXPECT_EQ(prompts.errors, told) << c.what;
        EXPECT_EQ(Result()->toolTip().toStdString(), c.told) << c.what;
        prompts.errors.clear();
    }
}

// The ping goes to the address the fields name, each read as the address check reads it:
// leading zeros are no obstacle. Fields that are no octets go as typed and are refused there.
TEST_F(EthernetDialogTest, PingGoesToTheOctetsAsNumbers) {
    const struct {
        QStringList fields;
        const char* host;
    } cases[] = {
        {{"127", "0", "0", "01"}, "127.0.0.1"},    {{"192", "168", "001", "010"}, "192.168.1.10"},
        {{" 127", "000", "0 ", "1"}, "127.0.0.1"}, {{"127", "0", "0", "one"}, "127.0.0.one"},
        {{"127", "0", "0", "256"}, "127.0.0.256"}, {{"127", "0", "0", "+1"}, "127.0.0.+1"},
    };
    for (const auto& c : cases) {
        log = {};
        dialog.UseEchoLayer(Echoes({24}));
        SetFields(c.fields);
        dialog.PingDevice();
        ASSERT_FALSE(log.hosts.empty()) << c.host;
        EXPECT_EQ(log.hosts.back(), c.host);
        EXPECT_EQ(Fields(), c.fields) << "the fields keep what was typed";
    }
}

// The check takes up to 10 s: while it runs the label says so instead of showing the last result.
TEST_F(EthernetDialogTest, LabelSaysThatACheckIsRunning) {
    // Leaves the text of a finished check in the label, so that the echoes below would catch it if
    // it were still there.
    PingLoopbackFound();
    ASSERT_EQ(Result()->text(), NumberedText(69));
    std::vector<QString> seen;
    // Calls its hook from inside Echo, the one point where the test gets control while PingDevice
    // is still running, and then reports no answer.
    struct Watching : platform::IcmpEcho {
        std::function<void()> onEcho;
        std::size_t Echo(const std::string&, std::string_view, milliseconds) override {
            onEcho();
            return 0;
        }
    };
    auto echo = std::make_unique<Watching>();
    // The hook refers to locals of this test, while the dialog that owns the client lives on in
    // the fixture, so no ping may follow once the test body has ended.
    echo->onEcho = [&] {
        seen.push_back(Result()->text());
        // Plays the time-out. With only the 10 ms pauses moving the clock, the check would need
        // about 1000 echoes to reach its bound.
        log.now += milliseconds(400);
    };
    dialog.UseEchoLayer(std::move(echo));
    dialog.PingDevice();
    ASSERT_FALSE(seen.empty());
    for (const QString& text : seen) EXPECT_EQ(text, NumberedText(430));
    EXPECT_EQ(Result()->text(), NumberedText(70));
}

TEST_F(EthernetDialogTest, NextNeedsAFoundDeviceAndRemembersTheAddress) {
    state.LastIpAddress = "";
    dialog.FillControls();
    dialog.GoToUpdatePage();
    EXPECT_EQ(prompts.errors, std::vector<QString>{NumberedText(72)});
    EXPECT_FALSE(OnPage2());
    EXPECT_EQ(dialog.ConfirmedAddress(), std::nullopt);

    PingLoopbackFound();
    Field(3)->setText("010");  // a change after the ping is taken as it is
    dialog.GoToUpdatePage();
    EXPECT_TRUE(OnPage2());
    EXPECT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(dialog.ConfirmedAddress(), "127.0.0.010");

    // The next showing starts over: page 1, no result, a new ping needed, the address that the
    // main window kept, each octet as the device takes it.
    state.LastIpAddress = *dialog.ConfirmedAddress();
    dialog.FillControls();
    EXPECT_EQ(dialog.ConfirmedAddress(), std::nullopt);
    EXPECT_FALSE(OnPage2());
    EXPECT_FALSE(dialog.pingAnswered);
    EXPECT_EQ(Result()->text(), "");
    EXPECT_EQ(Fields(), QStringList({"127", "0", "0", "10"}));
}

TEST_F(EthernetDialogTest, ExecuteWritesLanflashXmlBeforeStartingTheUpdater) {
    state.Maker.acceptedProtectionEthernet = 0x3C;
    const auto file = appDir() / "Lanflash.xml";
    std::string seenAtStart;
    onStart = [&] { seenAtStart = ReadFile(file); };
    PingLoopbackFound();
    dialog.GoToUpdatePage();
    Child<QCheckBox>(dialog, "CB_Conf")->setChecked(false);
    Child<QPushButton>(dialog, "Btn_Update")->click();

    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program.toStdString(),
              platform::PathToUtf8(appDir() / "Lanflash") + platform::ExecutableSuffix());
    EXPECT_EQ(started[0].commandLine, "");
    pugi::xml_document doc;
    ASSERT_NO_THROW(platform::LoadXmlText(doc, seenAtStart, "Lanflash.xml"));
    const auto root = platform::DocumentRoot(doc);
    EXPECT_STREQ(root.name(), "Lanflash");
    EXPECT_STREQ(root.child("IP_Address_Dev").text().get(), "127.0.0.1");
    EXPECT_STREQ(root.child("Protections").child("Protection").text().get(), "0x3C");
    const auto operations = root.child("Operations");
    EXPECT_EQ(std::distance(operations.begin(), operations.end()), 1);
    EXPECT_STREQ(operations.child("Operation").child("Ope_GoToApp_After").text().get(), "1");
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_TRUE(OnPage2());
}

// The maker's updater and the images it is to load are looked at before the parameter file is
// written: a missing one is named with its path, and nothing is written or started.
TEST_F(EthernetDialogTest, MissingUpdaterOrImageIsNamedBeforeAnythingIsWritten) {
    namespace fs = std::filesystem;
    const fs::path lanflash = appDir() / (std::string("Lanflash") + platform::ExecutableSuffix());
    const fs::path firmware = state.MasterDir / "sim4810K.sim";
    const std::pair<fs::path, Text> cases[] = {{lanflash, Text::EthernetUpdaterMissing},
                                               {firmware, Text::FirmwareImageMissing}};
    PingLoopbackFound();
    dialog.GoToUpdatePage();
    for (const auto& [removed, message] : cases) {
        SCOPED_TRACE(removed.string());
        PutUpdateFiles();
        fs::remove(appDir() / "Lanflash.xml");
        fs::remove(removed);
        prompts.errors.clear();
        state.UiTexts.items[static_cast<std::size_t>(TextNumber(message))] = "%1";
        dialog.StartUpdater();
        EXPECT_TRUE(started.empty());
        EXPECT_EQ(prompts.errors, std::vector<QString>{platform::Q(platform::ShownPath(removed))});
        EXPECT_FALSE(fs::exists(appDir() / "Lanflash.xml"));
    }
}

TEST_F(EthernetDialogTest, AParameterFileThatCannotBeWrittenStopsTheUpdate) {
    PingLoopbackFound();
    dialog.GoToUpdatePage();
    std::filesystem::create_directory(appDir() / "Lanflash.xml");  // a folder: the write fails
    dialog.StartUpdater();
    EXPECT_TRUE(started.empty());
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_TRUE(prompts.errors[0].contains("Lanflash.xml")) << prompts.errors[0].toStdString();
    EXPECT_TRUE(OnPage2());
}

// Installed, the program folder is not the user's: the parameter file goes to the user's data
// folder and the maker's updater is looked for in the install's helper folder too.
TEST_F(EthernetDialogTest, InstalledTheParameterFileGoesToTheUsersDataFolder) {
    const auto bin = dir.path() / "usr" / "bin";
    const auto data = dir.path() / "home" / "data";
    std::filesystem::create_directories(bin);
    state.UseFolders(InstalledFolders(bin, dir.path() / "home" / "config", data,
                                      {"../share/tessel-cx4810", "../libexec/tessel-cx4810"}));
    state.OpenConfiguration("Plant A");
    PutUpdateFiles();  // the images in the user's data folder
    const auto helpers = dir.path() / "usr" / "libexec" / "tessel-cx4810";
    std::filesystem::create_directories(helpers);
    const auto lanflash = helpers / (std::string("Lanflash") + platform::ExecutableSuffix());
    WriteFile(lanflash, "");
    std::filesystem::permissions(lanflash, std::filesystem::perms::owner_all);
    PingLoopbackFound();
    dialog.GoToUpdatePage();
    dialog.StartUpdater();
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_TRUE(std::filesystem::exists(data / "Lanflash.xml"));
    EXPECT_FALSE(std::filesystem::exists(bin / "Lanflash.xml"));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program.toStdString(),
              platform::PathToUtf8(helpers / "Lanflash") + platform::ExecutableSuffix());
}

TEST_F(EthernetDialogTest, PagesPlaceTheirControlsWhereTheUserExpectsThem) {
    const Place page1[] = {{"L_IP_Address", 16, 75}, {"E_IP1", 35, 97},  {"E_IP2", 91, 97},
                           {"E_IP3", 147, 97},       {"E_IP4", 203, 97}, {"L_Ping", 16, 136},
                           {"Btn_Ping", 35, 155},    {"LPing", 151, 163}};
    EXPECT_EQ(dialog.size(), QSize(350, 233));
    dialog.FillControls();
    ExpectShownAt(dialog, page1);
    QList<QPoint> dots;
    // The dots share one object name, so they are collected together and compared in child order.
    // They lie 56 pixels apart, the same step as the address fields.
    for (QLabel* l : dialog.findChildren<QLabel*>("L_Dot")) dots << l->pos();
    EXPECT_EQ(dots, QList<QPoint>({{83, 105}, {139, 105}, {195, 105}}));
    PingLoopbackFound();
    dialog.GoToUpdatePage();
    ExpectShownAt(dialog, kOptionsPage);
    ExpectHidden(dialog, page1);
    for (const char* name : {"Btn_Cancel", "Btn_Next"})
        EXPECT_FALSE(Child<QWidget>(dialog, name)->isVisibleTo(&dialog)) << name;
    // Back where Cancel was, Execute ending where Next ended.
    EXPECT_EQ(Child<QWidget>(dialog, "Btn_Back")->geometry(), QRect(16, 5, 100, 28));
    // Runs from 126 to 334, which leaves 16 pixels at the right of the 350 pixel dialog, as much
    // as Btn_Back leaves at the left.
    EXPECT_EQ(Child<QWidget>(dialog, "Btn_Update")->geometry(), QRect(126, 5, 208, 28));
}

TEST_F(EthernetDialogTest, CaptionsAndHintsComeFromTheirTexts) {
    // Each row gives a control, the number of its caption and the number of its hint, with -1
    // where the row names none.
    const Caption captions[] = {
        {"L_SW_Desc", 57, -1},     {"E_IP1", -1, 341},     {"E_IP4", -1, 344},
        {"L_Ping", 59, -1},        {"Btn_Ping", 60, 345},  {"Btn_Cancel", 61, 346},
        {"Btn_Next", 62, 347},     {"L_Options", 63, -1},  {"CB_Firmware", 64, 348},
        {"CB_Read_Firm", 65, 349}, {"CB_Conf", 66, 350},   {"CB_Read_Conf", 67, 351},
        {"Btn_Update", 68, 352},   {"Btn_Back", 519, 520},
    };
    EXPECT_EQ(dialog.windowTitle(), NumberedText(57));
    ExpectCaptions(dialog, captions);
}

}  // namespace
}  // namespace tessel::testing
