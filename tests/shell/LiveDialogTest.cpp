// The Live window against the test server on loopback: what the device holds reaches the tables,
// typed values reach the device, faults reach the status line and pass, and the window never
// waits for a device that does not answer.
#include "shell/LiveDialog.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "app/ActiveConfiguration.h"
#include "localisation/UiTexts.h"
#include "modbus/PollCsv.h"
#include "platform/Prompts.h"
#include "platform/TimeText.h"
#include "project/LoopCheckFile.h"
#include "project/ValuesFile.h"
#include "shell/LiveCheckPage.h"
#include "shell/LiveImagePage.h"
#include "shell/LiveRecorder.h"
#include "shell/LiveTableModel.h"
#include "shell/LiveTrendPage.h"
#include "shell/LoopCheckModel.h"
#include "shell/ProfibusImageModel.h"
#include "support/FakePrompts.h"
#include "support/LiveConfiguration.h"
#include "support/TempDir.h"
#include "tools/modbussim/TestServer.h"
#include "widgets/ByteGrid.h"

namespace tessel {
namespace {

using namespace std::chrono_literals;
using Column = LiveTableModel::Column;
using modbussim::Faults;
using modbussim::TestServer;
using testing::LiveConfiguration;
using testing::ReadFile;
using testing::TempDir;

// Runs a real LiveDialog against a test server in the same process. A test calls Open() before it
// touches dialog_, and from then on lets the event loop run through WaitUntil or NextPolls,
// because results reach the window only there.
class LiveDialogTest : public ::testing::Test {
  protected:
    LiveDialogTest() {
        FillDefaultTexts(texts_);
        // Holding register 100 and input register 100 hold different values, so a read with the
        // wrong function shows a wrong number.
        server_.SetHolding(100, 4660);
        server_.SetHolding(101, 7);
        server_.SetInput(100, 44);
    }
    // Fills in the server's port, and default registers where a list is empty. The files are
    // written before the configuration is opened, and it is opened before the dialog is built,
    // whose address fields start with its values.
    void Open(LiveConfiguration configuration = {}) {
        configuration.port = server_.Port();
        if (configuration.read.empty()) configuration.read = {"100", "101"};
        if (configuration.write.empty()) configuration.write = {"200", "201"};
        configuration.WriteTo(dir_ / "PROJECTS" / "P");
        active_.Open(dir_ / "PROJECTS", "P");
        dialog_ = std::make_unique<LiveDialog>(texts_, active_, prompts_);
        // Short limits keep the fault tests quick; the second is the wait for an answer.
        dialog_->SetTimeouts({500ms, 200ms});
        dialog_->show();
    }
    // Lets the window's event loop run until `done` holds (at most 10 s); whether it held.
    template <typename Done>
    bool WaitUntil(Done done) {
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!done() && std::chrono::steady_clock::now() < until)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        // Asked once more, so a condition that came true in the last pass still counts.
        return done();
    }
    // Counts from the latest snapshot: after poll 5, NextPolls(2) waits for poll 7. Before the
    // first snapshot it counts from 0, so NextPolls(1) waits for the first one.
    bool NextPolls(int polls) {
        const auto first = dialog_->LastSnapshot() ? dialog_->LastSnapshot()->poll : 0;
        return WaitUntil([&] {
            return dialog_->LastSnapshot() && dialog_->LastSnapshot()->poll >= first + polls;
        });
    }
    QString Cell(LiveTableModel& table, int row, Column column) {
        return table.index(row, table.ColumnOf(column)).data().toString();
    }
    QString Status() { return dialog_->L_Status->text(); }

    UiTextTable texts_;
    TempDir dir_;
    TestServer server_;
    ActiveConfiguration active_;
    platform::FakePrompts prompts_;
    // Declared last and so destroyed first, while the texts, configuration and prompts given to it
    // still exist.
    std::unique_ptr<LiveDialog> dialog_;
};

TEST_F(LiveDialogTest, ShowsWhatTheDeviceHoldsAndSendsTypedValues) {
    Open();
    EXPECT_EQ(dialog_->E_Host->text(), "127.0.0.1");
    EXPECT_EQ(dialog_->E_Port->text(), QString::number(server_.Port()));
    EXPECT_EQ(dialog_->SE_Interval->value(), 250);
    EXPECT_EQ(Status().toStdString(), texts_[Text::LiveDisconnected]);
    dialog_->Connect();
    ASSERT_TRUE(NextPolls(1));
    LiveTableModel& read = dialog_->ReadTable();
    // 4660 is 0x1234; its bytes are shown high first, 0x12 = 18 and 0x34 = 52.
    EXPECT_EQ(Cell(read, 0, Column::Value), "4660");
    EXPECT_EQ(Cell(read, 0, Column::Hex), "0x1234");
    EXPECT_EQ(Cell(read, 0, Column::Bytes), "18 52");
    EXPECT_EQ(Cell(read, 1, Column::Value), "7");
    EXPECT_TRUE(Status().startsWith("Connected to 127.0.0.1:")) << Status().toStdString();

    server_.SetHolding(101, 8);
    // Waits for the value and not for one more poll, since a poll already under way may have read
    // the old 7.
    ASSERT_TRUE(WaitUntil([&] { return Cell(read, 1, Column::Value) == "8"; }));
    // The changed value is marked, the other not.
    const auto background = [&](int row) {
        return read.index(row, read.ColumnOf(Column::Value)).data(Qt::BackgroundRole);
    };
    EXPECT_TRUE(background(1).isValid());
    EXPECT_FALSE(background(0).isValid());

    LiveTableModel& write = dialog_->WriteTable();
    // Row 1 of the write table is register 201, the second default write address; 0x00FF typed
    // there arrives as 255.
    const QModelIndex send = write.index(1, write.ColumnOf(Column::Send));
    EXPECT_TRUE(write.setData(send, "0x00FF", Qt::EditRole));
    ASSERT_TRUE(WaitUntil([&] { return server_.Holding(201) == 255; }));
    // Every poll writes it again, also after the device changed it.
    dialog_->SetSendEveryPoll(1, true);
    // Nothing is typed after this reset, so only the repeated write can bring 255 back.
    server_.SetHolding(201, 0);
    ASSERT_TRUE(WaitUntil([&] { return server_.Holding(201) == 255; }));
    EXPECT_EQ(Cell(write, 1, Column::Value), "255");

    // 70000 is above 65535: the edit is refused with a box and nothing is sent.
    EXPECT_FALSE(write.setData(send, "70000", Qt::EditRole));
    ASSERT_EQ(prompts_.errors.size(), 1u);
    EXPECT_EQ(prompts_.errors[0].toStdString(),
              "\"70000\" is not a register value: 0 to 65535, -32768 to -1 or 0x0000 to 0xFFFF.");
}

// Values as the PLC sees them: typed, scaled and with their unit beside the raw words, in the
// language's number format; "Show as" changes a type and keeps it in values.xml.
TEST_F(LiveDialogTest, ShowsTypedValuesAndKeepsATypeChosenWithShowAs) {
    LiveConfiguration configuration;
    configuration.read = {"100", "101", "102"};
    configuration.Typed(true, 100, "f32", 0.1, 0, "bar");
    server_.SetHolding(100, 0x4357);  // 215.0 as a float
    server_.SetHolding(101, 0x0000);
    server_.SetHolding(102, 0xFFFF);
    std::string german = "Deutsch";
    LoadLanguage(texts_, std::filesystem::path(TESSEL_SOURCE_DIR) / "assets/LANGUAGE", german);
    Open(configuration);
    dialog_->Connect();
    ASSERT_TRUE(NextPolls(1));
    LiveTableModel& read = dialog_->ReadTable();
    EXPECT_EQ(Cell(read, 0, Column::Type), "f32-abcd");
    EXPECT_EQ(Cell(read, 0, Column::Value), "21,5 bar");
    EXPECT_EQ(Cell(read, 0, Column::Hex), "0x4357 0x0000");
    EXPECT_EQ(Cell(read, 0, Column::Bytes), "67 87 0 0");
    EXPECT_EQ(Cell(read, 1, Column::Value), "Teil von Zeile 1");
    EXPECT_EQ(Cell(read, 1, Column::Hex), "0x0000");
    EXPECT_EQ(Cell(read, 2, Column::Value), "65535");
    // Texts that a narrow column may cut show whole in their tool tips.
    const auto tip = [&](int row, Column column) {
        return read.index(row, read.ColumnOf(column)).data(Qt::ToolTipRole).toString();
    };
    EXPECT_EQ(tip(1, Column::Value), "Teil von Zeile 1");
    EXPECT_EQ(tip(1, Column::Mnemonic), "in 101");

    dialog_->ShowAs(modbus::MapTable::Read, 2, *project::ParseValueType("s16"));
    EXPECT_EQ(Cell(read, 2, Column::Type), "s16");
    EXPECT_EQ(Cell(read, 2, Column::Value), "-1");
    dialog_->ShowAs(modbus::MapTable::Read, 0, *project::ParseValueType("hex"));
    ASSERT_TRUE(WaitUntil([&] { return Cell(read, 0, Column::Value) == "0x4357 bar"; }));
    EXPECT_EQ(Cell(read, 1, Column::Value), "0");  // no longer part of row 1
    const project::ValuesRead kept = project::ReadValues(dir_ / "PROJECTS" / "P");
    EXPECT_EQ(kept.values.read.at(102).type.kind, project::ValueKind::S16);
    // Hex shows the word as it is: the scale is gone with the float; the unit stays.
    EXPECT_EQ(kept.values.read.at(100),
              (project::ValueDescription{*project::ParseValueType("hex"), 1, 0, "bar", ""}));
    // Only the next poll reads 101 for a 32-bit row again.
    dialog_->ShowAs(modbus::MapTable::Read, 0, *project::ParseValueType("u32-cdab"));
    ASSERT_TRUE(WaitUntil([&] { return Cell(read, 0, Column::Value) == "17239 bar"; }));
    EXPECT_TRUE(prompts_.errors.empty());
}

TEST_F(LiveDialogTest, SendTakesTheRowsTypeAndAsksBeforeSplittingARefusedWrite) {
    LiveConfiguration configuration;
    configuration.write = {"200", "201", "300"};
    configuration.Typed(false, 200, "f32-cdab", 0.1).Typed(false, 300, "u16", 0.5, 0, "mm");
    Faults refuse16;
    refuse16.refusedFunctions = {16};
    server_.SetFaults(refuse16);
    Open(configuration);
    dialog_->Connect();
    ASSERT_TRUE(NextPolls(1));
    LiveTableModel& write = dialog_->WriteTable();
    const auto send = [&](int row, const char* typed) {
        return write.setData(write.index(row, write.ColumnOf(Column::Send)), typed, Qt::EditRole);
    };
    EXPECT_TRUE(send(2, "12.5"));
    ASSERT_TRUE(WaitUntil([&] { return server_.Holding(300) == 25; }));
    EXPECT_FALSE(send(2, "12.25"));
    EXPECT_FALSE(send(1, "1"));
    ASSERT_EQ(prompts_.errors.size(), 2u);
    EXPECT_EQ(prompts_.errors[0].toStdString(),
              "\"12.25\" cannot be written as u16 (mm): a number from 0.0 to 32767.5 in steps of "
              "0.5.");
    EXPECT_EQ(prompts_.errors[1].toStdString(),
              "Row 2 is part of the 32-bit value of row 1: write the value in row 1.");

    // The device refuses function 16: the user is asked once, and two writes take its place.
    prompts_.confirmAnswers = {true};
    EXPECT_TRUE(send(0, "21.5"));
    ASSERT_TRUE(WaitUntil([&] { return server_.Holding(201) == 0x4357; }));
    ASSERT_EQ(prompts_.questions.size(), 1u);
    EXPECT_NE(prompts_.questions[0].indexOf("function 16"), -1);
    EXPECT_EQ(server_.Holding(200), 0x0000);
    EXPECT_TRUE(send(0, "-1"));  // -10.0 is 0xC1200000, low word first
    ASSERT_TRUE(WaitUntil([&] { return server_.Holding(201) == 0xC120; }));
    EXPECT_EQ(prompts_.questions.size(), 1u);
}

// In the Write table the current cell is the Send cell of the selected row, shown selected, and
// typing there starts its editor as a spreadsheet does: Return sends the value.
TEST_F(LiveDialogTest, TypingInTheWriteTableEditsTheSendCellOfTheRow) {
    Open();
    dialog_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
    dialog_->Connect();
    ASSERT_TRUE(NextPolls(1));
    dialog_->PC_Live->setCurrentWidget(dialog_->TS_Live_Write);
    QTableView& view = *dialog_->TV_Write;
    LiveTableModel& write = dialog_->WriteTable();
    view.setFocus();
    const int send = write.ColumnOf(Column::Send);
    const auto current = [&] {
        return std::pair(view.currentIndex().row(), view.currentIndex().column());
    };
    EXPECT_EQ(current(), std::pair(0, send));
    EXPECT_TRUE(view.selectionModel()->isSelected(view.currentIndex()));

    // A click anywhere in the second row, then the value typed and Return.
    const QModelIndex number = write.index(1, write.ColumnOf(Column::Number));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(number).center());
    EXPECT_EQ(current(), std::pair(1, send));
    for (const char c : std::string("513")) QTest::keyClick(QApplication::focusWidget(), c);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return server_.Holding(201) == 513; }));
    EXPECT_EQ(Cell(write, 1, Column::Send), "513");
    // Right and Left keep to the Send column; Down moves to the next row's.
    QTest::keyClick(&view, Qt::Key_Up);
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(current(), std::pair(0, send));
}

// The reply time-out is set beside the poll interval and holds for the next connection: a device
// that answers later than it is reported as not answering in time.
TEST_F(LiveDialogTest, ReplyTimeOutIsSetBesideThePollInterval) {
    Faults slow;
    slow.replyDelay = 400ms;
    server_.SetFaults(slow);
    Open();
    ASSERT_NE(dialog_->SE_Timeout, nullptr);
    EXPECT_EQ(dialog_->SE_Timeout->value(), 200);  // the test's own, set before showing
    dialog_->Connect();
    EXPECT_TRUE(dialog_->SE_Timeout->isReadOnly());  // for the next connection
    ASSERT_TRUE(WaitUntil([&] { return !Cell(dialog_->ReadTable(), 0, Column::Error).isEmpty(); }));
    dialog_->Disconnect();
    EXPECT_FALSE(dialog_->SE_Timeout->isReadOnly());
    dialog_->SE_Timeout->setValue(2000);
    dialog_->Connect();
    ASSERT_TRUE(NextPolls(1));
    EXPECT_EQ(Cell(dialog_->ReadTable(), 0, Column::Value), "4660");
    EXPECT_EQ(Cell(dialog_->ReadTable(), 0, Column::Error), "");
}

TEST_F(LiveDialogTest, TheConfigurationChoosesTheReadFunction) {
    LiveConfiguration generation1;
    generation1.generation = "1";
    generation1.inputRegisters = true;
    Open(generation1);
    EXPECT_EQ(dialog_->L_Read_Kind->text().toStdString(), texts_[Text::LiveReadAsInput]);
    dialog_->Connect();
    ASSERT_TRUE(NextPolls(1));
    // 44 is in input register 100 only; the holding register of that number has 4660. Nothing was
    // typed into the write table, so every recorded request must be a read with function 4, Read
    // Input Registers.
    EXPECT_EQ(Cell(dialog_->ReadTable(), 0, Column::Value), "44");
    for (const auto& request : server_.Requests()) EXPECT_EQ(request.function, 4);
}

TEST_F(LiveDialogTest, AFaultReachesTheStatusLineAndPollingRecovers) {
    Open();
    dialog_->Connect();
    ASSERT_TRUE(NextPolls(1));
    // The dialog keeps polling after this, so its next attempts meet a closed port.
    server_.Stop();
    ASSERT_TRUE(WaitUntil([&] { return Status().startsWith("No connection to 127.0.0.1:"); }));
    EXPECT_TRUE(Status().contains("Connection refused")) << Status().toStdString();
    EXPECT_EQ(Cell(dialog_->ReadTable(), 0, Column::Error), "Connection refused");
    EXPECT_EQ(Cell(dialog_->ReadTable(), 0, Column::Value), "4660");  // the last value stays
    server_.Restart();
    // Connect() is not called again: the polling that went on during the fault finds the server by
    // itself.
    ASSERT_TRUE(WaitUntil([&] { return Status().startsWith("Connected to"); }));
    ASSERT_TRUE(NextPolls(1));
    EXPECT_EQ(Cell(dialog_->ReadTable(), 0, Column::Error), "");
}

TEST_F(LiveDialogTest, AddressesAreCheckedBeforeAnythingIsSent) {
    Open();
    // The first host has only three parts; the second row has a good host, so its port 0 alone is
    // refused. Each row must give one box, in this order.
    const std::pair<QString, QString> typed[] = {{"192.168.2", "502"}, {"127.0.0.1", "0"}};
    for (const auto& [host, port] : typed) {
        dialog_->E_Host->setText(host);
        dialog_->E_Port->setText(port);
        dialog_->Connect();
        EXPECT_FALSE(dialog_->IsPolling());
    }
    ASSERT_EQ(prompts_.errors.size(), 2u);
    EXPECT_EQ(prompts_.errors[0].toStdString(),
              "\"192.168.2\" is not an IPv4 address (such as 192.168.2.205) or a host name.");
    EXPECT_EQ(prompts_.errors[1].toStdString(), "\"0\" is not a TCP port (1 to 65535).");
    EXPECT_EQ(server_.ConnectionsAccepted(), 0);
}

TEST_F(LiveDialogTest, DisconnectDoesNotWaitForADeviceThatDoesNotAnswer) {
    Faults silent;
    // Longer than the 30 s answer limit set below, and both are far above the 5 s bound, so a
    // disconnect that waited for either would fail.
    silent.replyDelay = 60s;
    server_.SetFaults(silent);
    Open();
    dialog_->SetTimeouts({1s, 30s});
    dialog_->Connect();
    // The request has reached the server, so it is truly in flight when the button is clicked.
    ASSERT_TRUE(WaitUntil([&] { return !server_.Requests().empty(); }));
    const auto started = std::chrono::steady_clock::now();
    dialog_->Btn_Connect->click();
    // Destruction is part of the measured time, since a destructor that waited for the request
    // would freeze the window just the same.
    dialog_.reset();
    // A generous bound: the request in flight waits 30 s for its answer.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST_F(LiveDialogTest, NothingOfTheConfigurationIsWritten) {
    Open();
    const auto folder = dir_ / "PROJECTS" / "P";
    const std::string parGen = ReadFile(folder / "ParGen.xml"), sdo = ReadFile(folder / "sdo.xml");
    // Comparing the contents would miss a rewrite with the same text; the time of the last write
    // shows it.
    const auto written = std::filesystem::last_write_time(folder / "sdo.xml");
    dialog_->Connect();
    ASSERT_TRUE(NextPolls(2));
    dialog_->reject();
    EXPECT_EQ(ReadFile(folder / "ParGen.xml"), parGen);
    EXPECT_EQ(ReadFile(folder / "sdo.xml"), sdo);
    EXPECT_EQ(std::filesystem::last_write_time(folder / "sdo.xml"), written);
    // The two entries are ParGen.xml and sdo.xml, so no extra file was left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
}

// Read row 2 shares byte 1 with row 1's low byte and has its high byte on byte 3; the Write row
// has its halves swapped and cannot be read back, so its bytes are the ones sent.
TEST_F(LiveDialogTest, TheProfibusPageShowsTheBytesTheRowsFill) {
    LiveConfiguration configuration;
    configuration.read = {"100", "101"};
    configuration.readBytes = {{"0", "1"}, {"3", "1"}};
    configuration.inputBytes = "5";
    configuration.write = {"200"};
    configuration.writeBytes = {{"1", "0"}};
    configuration.outputBytes = "2";
    server_.SetHolding(101, 0x0734);
    Open(configuration);
    ProfibusImageModel& image = dialog_->ImagePage().Model();
    using ImageColumn = ProfibusImageModel::Column;
    const auto cell = [&](int byte, ImageColumn column, int role = Qt::DisplayRole) {
        return image.index(byte, column).data(role);
    };
    ASSERT_EQ(image.rowCount(), 5);
    EXPECT_EQ(cell(1, ImageColumn::InputRows).toString(), "row 1 low, row 2 low");
    EXPECT_EQ(cell(1, ImageColumn::InputValue).toString(), "??");
    dialog_->Connect();
    ASSERT_TRUE(NextPolls(1));
    EXPECT_EQ(cell(0, ImageColumn::InputValue).toString(), "12  0001 0010");
    EXPECT_EQ(cell(1, ImageColumn::InputValue).toString(), "34  0011 0100");
    EXPECT_EQ(cell(3, ImageColumn::InputValue).toString(), "07  0000 0111");
    EXPECT_FALSE(cell(2, ImageColumn::InputValue).isValid());  // no row fills byte 2
    EXPECT_EQ(cell(1, ImageColumn::InputRows, Qt::BackgroundRole).value<QColor>(),
              widgets::UsedTwiceColour());
    EXPECT_FALSE(cell(0, ImageColumn::InputRows, Qt::BackgroundRole).isValid());
    EXPECT_EQ(cell(0, ImageColumn::OutputValue).toString(), "??");
    // Past the two output bytes: drawn as not there.
    EXPECT_FALSE(cell(2, ImageColumn::OutputRows).isValid());
    EXPECT_TRUE(cell(2, ImageColumn::OutputRows, Qt::BackgroundRole).isValid());

    server_.SetHolding(101, 0x0735);
    ASSERT_TRUE(WaitUntil([&] { return cell(1, ImageColumn::InputValue).toString() == "!!"; }));
    EXPECT_EQ(cell(1, ImageColumn::InputValue, Qt::ToolTipRole).toString(),
              "row 1 low: 34, row 2 low: 35");

    LiveTableModel& write = dialog_->WriteTable();
    write.setData(write.index(0, write.ColumnOf(Column::Send)), "0x0102", Qt::EditRole);
    ASSERT_TRUE(
        WaitUntil([&] { return cell(0, ImageColumn::OutputValue).toString().startsWith("02"); }));
    EXPECT_EQ(cell(1, ImageColumn::OutputValue).toString(), "01  0000 0001");
    EXPECT_TRUE(cell(0, ImageColumn::OutputValue, Qt::FontRole).value<QFont>().italic());
}

// A tick keeps the row's value, the time and the name in loopcheck.xml; it needs a name and a
// value read, and clearing it asks first.
TEST_F(LiveDialogTest, TheLoopCheckKeepsWhatWasSeenAtThePlc) {
    LiveConfiguration configuration;
    configuration.read = {"100", "101"};
    configuration.Typed(true, 101, "s16", 0.5, 0, "bar");  // 7 reads as 3.5 bar
    Open(configuration);
    LiveCheckPage& page = dialog_->CheckPage();
    LoopCheckModel& checks = page.Model();
    const auto folder = dir_ / "PROJECTS" / "P";
    const QModelIndex seen = checks.index(1, LoopCheckModel::Seen);
    ASSERT_TRUE(checks.flags(seen) & Qt::ItemIsUserCheckable);
    checks.setData(seen, Qt::Checked, Qt::CheckStateRole);  // nothing read yet
    dialog_->Connect();
    ASSERT_TRUE(NextPolls(1));
    EXPECT_EQ(checks.index(1, LoopCheckModel::Value).data().toString(), "3.5 bar");
    checks.setData(seen, Qt::Checked, Qt::CheckStateRole);  // no name yet
    ASSERT_EQ(prompts_.errors.size(), 2u);
    EXPECT_EQ(prompts_.errors[0].toStdString(),
              "Modbus Read row 2 has no value to check: connect, and tick it once the row has "
              "been read.");
    EXPECT_EQ(prompts_.errors[1].toStdString(), texts_[Text::LiveCheckNeedsName]);
    EXPECT_FALSE(std::filesystem::exists(folder / "loopcheck.xml"));
    EXPECT_EQ(seen.data(Qt::CheckStateRole), Qt::Unchecked);

    page.E_Checked_By->setText("  M. Rossi ");
    const auto before = std::chrono::system_clock::now() - 1s;
    checks.setData(seen, Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(seen.data(Qt::CheckStateRole), Qt::Checked);
    const project::LoopCheckRecord record = project::ReadLoopCheck(folder);
    ASSERT_EQ(record.checks.size(), 1u) << record.refusal;
    const project::LoopCheck& check = record.checks[0];
    EXPECT_EQ(check.table, project::CheckedTable::Read);
    EXPECT_EQ(check.row, 2);
    EXPECT_EQ(check.address, "101");
    EXPECT_EQ(check.mnemonic, "in 101");
    EXPECT_EQ(check.value, "3.5");
    EXPECT_EQ(check.unit, "bar");
    EXPECT_EQ(check.checkedBy, "M. Rossi");
    const auto at = platform::ParseUtcText(check.checkedAt);
    ASSERT_TRUE(at);
    EXPECT_GE(*at, before);
    EXPECT_LE(*at, std::chrono::system_clock::now());
    EXPECT_EQ(checks.index(1, LoopCheckModel::CheckedBy).data().toString(), "M. Rossi");
    EXPECT_EQ(checks.index(1, LoopCheckModel::ValueChecked).data().toString(), "3.5 bar");

    prompts_.confirmAnswers = {false, true};
    checks.setData(seen, Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(seen.data(Qt::CheckStateRole), Qt::Checked);
    ASSERT_EQ(prompts_.questions.size(), 1u);
    EXPECT_TRUE(prompts_.questions[0].startsWith("Clear the check of Modbus Read row 2 (3.5 bar, "))
        << prompts_.questions[0].toStdString();
    EXPECT_TRUE(prompts_.questions[0].endsWith(" by M. Rossi)?"));
    checks.setData(seen, Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(seen.data(Qt::CheckStateRole), Qt::Unchecked);
    EXPECT_TRUE(project::ReadLoopCheck(folder).checks.empty());
}

// A loopcheck.xml that cannot be read is named on the page and never written over; one that
// cannot be written leaves the box clear and says why.
TEST_F(LiveDialogTest, ALoopCheckFileThatCannotBeReadOrWrittenIsNeverWrittenOver) {
    const auto folder = dir_ / "PROJECTS" / "P";
    const std::string broken = "<LoopCheck><Check Table=\"in\"/></LoopCheck>";
    testing::WriteFile((std::filesystem::create_directories(folder), folder / "loopcheck.xml"),
                       broken);
    Open();
    LiveCheckPage& page = dialog_->CheckPage();
    EXPECT_TRUE(
        page.L_Check_Note->text().startsWith("The loop check cannot be changed here: The file \""));
    EXPECT_TRUE(page.L_Check_Note->text().contains("Table must be read or write"));
    const QModelIndex seen = page.Model().index(0, LoopCheckModel::Seen);
    EXPECT_FALSE(page.Model().flags(seen) & Qt::ItemIsUserCheckable);
    page.E_Checked_By->setText("M. Rossi");
    dialog_->Connect();
    ASSERT_TRUE(NextPolls(1));
    page.SetSeen(0, true);
    EXPECT_EQ(ReadFile(folder / "loopcheck.xml"), broken);

    std::filesystem::remove(folder / "loopcheck.xml");
    std::filesystem::create_directory(folder / "loopcheck.xml");  // in the way of the new file
    dialog_->LoadFromFiles();
    EXPECT_TRUE(page.L_Check_Note->text().startsWith("The loop check cannot be changed here"));
    std::filesystem::remove(folder / "loopcheck.xml");
    testing::WriteFile(folder / "loopcheck.xml", "<LoopCheck/>");
    std::filesystem::permissions(folder / "loopcheck.xml",
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    dialog_->LoadFromFiles();
    EXPECT_EQ(page.L_Check_Note->text().toStdString(), texts_[Text::LiveCheckNote]);
    dialog_->Connect();
    ASSERT_TRUE(NextPolls(1));
    prompts_.errors.clear();
    page.SetSeen(0, true);
    ASSERT_EQ(prompts_.errors.size(), 1u);
    EXPECT_TRUE(prompts_.errors[0].startsWith("The loop check was not saved: "));
    EXPECT_TRUE(prompts_.errors[0].endsWith(
        "Make sure the configuration folder can be written, then try again."));
    EXPECT_EQ(seen.data(Qt::CheckStateRole), Qt::Unchecked);
    EXPECT_EQ(ReadFile(folder / "loopcheck.xml"), "<LoopCheck/>");
}

// Up to eight rows of either table are drawn, one sample per poll; a ninth is refused.
TEST_F(LiveDialogTest, TheTrendDrawsUpToEightRowsPollByPoll) {
    LiveConfiguration configuration;
    configuration.read = testing::Addresses(100, 9);
    Open(configuration);
    LiveTrendPage& trend = dialog_->TrendPage();
    ASSERT_EQ(trend.LB_Trend_Rows->count(), 11);  // 9 read rows and the 2 written ones
    EXPECT_EQ(trend.LB_Trend_Rows->item(0)->text(), "Modbus Read 1 in 100");
    EXPECT_EQ(trend.LB_Trend_Rows->item(9)->text(), "Modbus Write 1 out 200");
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_TRUE(trend.SetTrended({modbus::MapTable::Read, i}, true));
    // The eighth by its check box, as the user ticks it.
    trend.LB_Trend_Rows->item(9)->setCheckState(Qt::Checked);
    EXPECT_TRUE(trend.Store().Has({modbus::MapTable::Write, 0}));
    trend.LB_Trend_Rows->item(8)->setCheckState(Qt::Checked);
    EXPECT_EQ(trend.LB_Trend_Rows->item(8)->checkState(), Qt::Unchecked);
    ASSERT_EQ(prompts_.notices.size(), 1u);
    EXPECT_EQ(prompts_.notices[0].toStdString(),
              "The trend draws at most 8 rows: clear one of them first.");
    EXPECT_EQ(trend.Store().Series().size(), 8u);

    dialog_->Connect();
    ASSERT_TRUE(NextPolls(3));
    const auto& series = trend.Store().Series();
    ASSERT_GE(series[0].samples.size(), 3u);
    EXPECT_EQ(series[0].samples.back().value, 4660.0);
    EXPECT_FALSE(series[7].samples.back().value);  // the Write table cannot be read back
    trend.SetTrended({modbus::MapTable::Read, 0}, false);
    EXPECT_EQ(trend.Store().Series().size(), 7u);
    EXPECT_EQ(trend.LB_Trend_Rows->item(0)->checkState(), Qt::Unchecked);
}

// Each poll goes into the file in the monitor's form; the file holds the recording once it has
// ended, here because the window closed.
TEST_F(LiveDialogTest, RecordWritesThePollsInTheMonitorsFormUntilTheWindowCloses) {
    Open();
    LiveRecorder& recorder = dialog_->Recorder();
    const auto file = dir_ / "polls";
    prompts_.saveAnswers = {QString::fromStdString(file.string())};
    recorder.Record();
    ASSERT_TRUE(recorder.IsRecording());
    EXPECT_TRUE(recorder.L_Record->text().startsWith("Recording to polls.csv: 0 polls"));
    std::optional<modbus::RecordingEnd> ended;
    QObject::connect(&recorder, &LiveRecorder::RecordingEnded,
                     [&](const modbus::RecordingEnd& end) { ended = end; });
    dialog_->Connect();
    ASSERT_TRUE(NextPolls(2));
    dialog_->reject();
    ASSERT_TRUE(WaitUntil([&] { return ended.has_value(); }));
    EXPECT_TRUE(ended->complete) << ended->error;
    const std::string csv = ReadFile(dir_ / "polls.csv");
    EXPECT_TRUE(csv.starts_with(std::string(modbus::kPollCsvHeader) + "\n")) << csv;
    EXPECT_NE(csv.find(",read,100,4660,,u16,4660,\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",write,200,,,u16,,\n"), std::string::npos) << csv;
    const auto lines = std::count(csv.begin(), csv.end(), '\n');
    EXPECT_EQ(lines, 1 + 4 * static_cast<long>(ended->polls));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "polls.csv.part"));
    EXPECT_TRUE(recorder.L_Record->text().endsWith(
        "polls recorded in " + QString::fromStdString((dir_ / "polls.csv").string())));

    // A part file left by a recording that did not end is never written over.
    testing::WriteFile(dir_ / "polls.csv.part", "left");
    EXPECT_FALSE(recorder.RecordTo(dir_ / "polls.csv"));
    ASSERT_EQ(prompts_.errors.size(), 1u);
    EXPECT_TRUE(prompts_.errors[0].startsWith("The recording cannot start: Cannot write \""));
    EXPECT_EQ(ReadFile(dir_ / "polls.csv.part"), "left");
}

}  // namespace
}  // namespace tessel
