// tessel-cli provision: the manifest as a spreadsheet writes it, the values and lines it refuses
// before any device is touched, and whole runs against four bootsims.
#include <algorithm>

#include "CliUpdateFixture.h"
#include "audit/AuditLog.h"
#include "outputs/ImageDecoder.h"
#include "platform/Json.h"
#include "platform/Sha256.h"
#include "project/ParGenFile.h"
#include "project/RegisterMapCsv.h"
#include "tools/tessel-cli/Manifest.h"
#include "tools/tessel-cli/ProvisionPlan.h"

namespace cli_test {
namespace {

using tessel::cli::ManifestColumn;
using tessel::cli::ManifestError;
using tessel::cli::ReadManifest;
using tessel::platform::JsonValue;

// The first equals sign ends the variable's name, so its value is "start=1". Provision passes this
// string to Run with each call, beside the path of the audit log.
const std::string kNoStartWait = "TESSEL_UPDATER_BUDGETS=start=1";

// A generation-1 configuration with the dialog's defaults and two map rows.
void MakeTemplate(const fs::path& dir) {
    // Makes missing parents too, which ProvisionPlan::SetUp needs: it has just removed root_ when
    // it asks for root_/T.
    fs::create_directories(dir);
    tessel::project::ParGenFields fields;
    // No manifest column in these tests sets this field, so SetsTheLineValuesOverTheTemplate can
    // use it to see that a template value survives the planning.
    fields.Device_Type = "1";
    tessel::project::WriteParGen(dir / "ParGen.xml", fields);
    Put(dir / "sdo.xml",
        "<COBID><ProfiBUS_IN><Row1 Address=\"100\" Add_Profi_Hi=\"0\" Add_Profi_Lo=\"1\" "
        "Mnemonic=\"Speed\"/>"
        "</ProfiBUS_IN><ProfiBUS_OUT><Row1 Address=\"200\" Add_Profi_Hi=\"0\" Add_Profi_Lo=\"1\" "
        "Mnemonic=\"Mode\"/></ProfiBUS_OUT></COBID>");
}

// The fields of each line of CSV text, its header first.
std::vector<std::vector<std::string>> CsvLines(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    // The loop keeps the temporary result of SplitCsv alive because records is a data member of
    // it. Going through a function that returns a reference would leave the loop on a destroyed
    // object before C++23.
    for (const auto& record : tessel::project::SplitCsv(text, ',').records)
        lines.push_back(record.fields);
    return lines;
}

// Four files of different bytes describe the same device, so one set of expectations serves them
// all. The umlaut must come out as UTF-8 (C3 BC) whatever the file's encoding, and the columns are
// found by their header, since their order differs between the cases.
TEST(Manifest, ReadsWhatSpreadsheetsWrite) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Builds little-endian UTF-16: the mark FF FE, then each character as its byte and a zero, so
    // "n" becomes 6E 00. This works for the umlaut as well, because its Windows-1252 byte FC is
    // also its code point, U+00FC. The zeros are appended one by one, as a literal holding them
    // would be cut at the first when made into a string.
    const std::string utf16 = [] {
        std::string bytes = "\xFF\xFE";
        for (char c : std::string("name\tport\ttemplate\tip\r\nP\xFC\tttyS1\tT\t10.0.0.9\r\n")) {
            bytes += c;
            bytes += '\0';
        }
        return bytes;
    }();
    const Case cases[] = {
        {"comma", "port,name,template,ip\nttyS1,P\xC3\xBC,T,10.0.0.9\n"},
        {"sep= line, semicolons, blank line, case",
         "\"sep=;\"\nPort;NAME;Template;IP\n\n"
         "ttyS1 ; P\xC3\xBC;T; 10.0.0.9\n"},
        {"UTF-16 with tabs", utf16},
        {"Windows-1252, mark-less", "port,name,template,ip\r\nttyS1,P\xFC,T,10.0.0.9\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = ReadManifest(c.bytes, "m.csv");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].port.text, "ttyS1");
        EXPECT_EQ(lines[0].name.text, "P\xC3\xBC");
        EXPECT_EQ(lines[0].templateDir.text, "T");
        // The port, name and template have members of their own; values holds the other columns
        // that are given, as pairs of column and cell, so here just the address.
        ASSERT_EQ(lines[0].values.size(), 1u);
        EXPECT_EQ(lines[0].values[0].first, ManifestColumn::Ip);
        EXPECT_EQ(lines[0].values[0].second.text, "10.0.0.9");
    }
}

TEST(Manifest, RefusesNamingTheLineAndColumn) {
    const std::pair<std::string, std::string> cases[] = {
        {"port,name,template,ip_address\n", "m.csv line 1, column 4: \"ip_address\" is no column"},
        {"port,name,template,ip,IP\n", "m.csv line 1, column 5: the column ip is named twice"},
        {"port,name,ip\nttyS1,a,1.2.3.4\n", "m.csv line 1: the header must name the columns"},
        {"port,name,template\n\n", "names no device"},
        {"port,name,template\nttyS1,,T\n", "m.csv line 2, column 2 (name): empty"},
        {"port,name,template\nttyS1,a,T,x\n", "m.csv line 2: 4 fields, the header names 3"},
        {"port,name,template\nttyS1,\"a,T\n", "m.csv line 2: a quoted field is never closed"},
        {"port,name,template\nttyS1,\xC3\xA4\xFC,T\n",
         "m.csv line 2: the text on this line is "
         "neither UTF-8 nor Windows-1252"},
    };
    for (const auto& [bytes, message] : cases) {
        SCOPED_TRACE(bytes);
        try {
            ReadManifest(bytes, "m.csv");
            // Records a failure without leaving the test, so the remaining cases still run. An
            // exception of another type is not caught here and fails the test through GoogleTest.
            ADD_FAILURE() << "accepted";
        } catch (const ManifestError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

// Plans manifests against a real template folder on disk, without the program or a simulator. Plan
// passes root_ as the place where a template named "T" is found and root_/out as the parent of the
// device folders.
class ProvisionPlan : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time apart. Ids are reused, so
        // the folder is removed first in case a run that broke off left one behind.
        root_ = fs::temp_directory_path() / ("provision-plan-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        MakeTemplate(root_ / "T");
    }
    void TearDown() override { fs::remove_all(root_); }
    std::vector<tessel::cli::ProvisionTarget> Plan(const std::string& manifest) {
        return tessel::cli::PlanProvision(ReadManifest(manifest, "m.csv"), "m.csv", root_,
                                          root_ / "out");
    }
    fs::path root_;
};

TEST_F(ProvisionPlan, SetsTheLineValuesOverTheTemplate) {
    const auto targets = Plan(
        "port,name,template,ip,subnet,gateway,modbus_port,profibus_address\n"
        "ttyS1,a,T,10.1.2.3,255.255.0.0,10.1.0.1,1502,7\n"
        "ttyS2,b,T,,,,,\n");
    ASSERT_EQ(targets.size(), 2u);
    const auto& a = targets[0].parGen;
    // A bare port name gets /dev/ in front. The refusal of a port named twice quotes this full
    // form as well.
    EXPECT_EQ(targets[0].port, "/dev/ttyS1");
    EXPECT_EQ(targets[0].folder, root_ / "out" / "a");
    EXPECT_EQ(a.TCP_IP_1 + "." + a.TCP_IP_2 + "." + a.TCP_IP_3 + "." + a.TCP_IP_4, "10.1.2.3");
    EXPECT_EQ(a.TCP_SM_2 + "." + a.TCP_SM_3, "255.0");
    EXPECT_EQ(a.TCP_GA_4, "1");
    EXPECT_EQ(a.TCP_EN_GAT, "1") << "a gateway given is used";
    EXPECT_EQ(a.TCP_PORT, "1502");
    EXPECT_EQ(a.Profi_ID, "7");
    EXPECT_EQ(a.Device_Type, "1");
    // Empty cells keep the template's values.
    EXPECT_EQ(targets[1].parGen.TCP_IP_4, "5");
    // The template leaves the gateway off, so the "1" of the first target comes from its gateway
    // cell alone.
    EXPECT_EQ(targets[1].parGen.TCP_EN_GAT, "0");
}

TEST_F(ProvisionPlan, RefusesWhatSetCommunicationRefuses) {
    // Each line below needs five commas to match these six columns; with another number it would
    // be refused for its field count before its value mattered.
    const std::string header = "port,name,template,ip,modbus_port,profibus_address\n";
    // The messages are matched as substrings, so most cases give just the part that tells them
    // apart. 10000 is refused as a port although it would fit in 16 bits. "../a" would lead out of
    // the output folder, and "a" and "A" count as one device, since names become folders and some
    // file systems ignore case.
    const std::pair<std::string, std::string> cases[] = {
        {"ttyS1,a,T,10.0.0.256,,\n",
         "m.csv line 2, column 4 (ip): \"10.0.0.256\" is no address "
         "of four numbers from 0 to 255"},
        {"ttyS1,a,T,10.0.0,,\n", "column 4 (ip): \"10.0.0\" is no address of four numbers"},
        {"ttyS1,a,T,,10000,\n", "column 5 (modbus_port): Error Modbus TCP Slave!! PORT"},
        {"ttyS1,a,T,,,0\n", "column 6 (profibus_address): Error PROFIBUS Slave!! ID Device"},
        {"ttyS1,../a,T,,,\n", "column 2 (name): \"../a\" cannot be a folder name"},
        {"ttyS1,a,missing,,,\n", "m.csv line 2 (template): The configuration folder"},
        {"ttyS1,a,T,,,\nttyS1,b,T,,,\n", "m.csv lines 2 and 3 both name the port /dev/ttyS1"},
        {"ttyS1,a,T,,,\nttyS2,A,T,,,\n", "m.csv lines 2 and 3 both name the device \"A\""},
    };
    for (const auto& [lines, message] : cases) {
        SCOPED_TRACE(lines);
        try {
            Plan(header + lines);
            ADD_FAILURE() << "accepted";
        } catch (const ManifestError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

// Whole runs: each device on a bootsim of its own.
class CliProvision : public CliUpdate {
  protected:
    // Each simulator gets a folder of its own. Call this before Manifest, which takes the port of
    // device i from devices_[i] and so needs at least as many devices as addresses.
    void StartDevices(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const fs::path folder = root_ / ("device" + std::to_string(i));
            fs::create_directories(folder);
            devices_.push_back(
                std::make_unique<DeviceStandIn>(Simulator, folder, std::vector<std::string>{}));
        }
    }
    // Manifest lines "port,name,template,ip" for the devices, dev0 at 10.0.0.10 and so on.
    std::string Manifest(const std::vector<std::string>& addresses) {
        std::string text = "port,name,template,ip\n";
        for (std::size_t i = 0; i < addresses.size(); ++i)
            text += devices_[i]->Port() + ",dev" + std::to_string(i) + ",T," + addresses[i] + "\n";
        return text;
    }
    // Each call overwrites the manifest but leaves the output folder and the audit log in place,
    // and a rerun depends on that to find what is already done. The word "provision" is not among
    // the arguments: it goes through command_, which is set before Run.
    RunResult Provision(const std::string& manifest, std::vector<std::string> options = {}) {
        Put(root_ / "manifest.csv", manifest);
        std::vector<std::string> args = {(root_ / "manifest.csv").string(), "--out", Out().string(),
                                         "--firmware", Firmware().string()};
        args.insert(args.end(), options.begin(), options.end());
        command_ = "provision";
        return Run(args, Program, {kNoStartWait, "TESSEL_AUDIT_LOG=" + AuditLog().string()});
    }
    fs::path Out() const { return root_ / "out"; }
    fs::path AuditLog() const { return root_ / "audit.jsonl"; }
    // The result column of each line of provision.csv.
    std::vector<std::string> Results() const {
        std::vector<std::string> results;
        const auto lines = CsvLines(ReadWholeFile(Out() / "provision.csv"));
        // Starts at 1 to pass over the header. Index 2 is the result column, as the header check
        // in the four-device test pins down.
        for (std::size_t i = 1; i < lines.size(); ++i) results.push_back(lines[i][2]);
        return results;
    }
    void TearDown() override {
        // The simulators are destroyed before the base class cleans up, because their folders lie
        // under its root_.
        devices_.clear();
        CliUpdate::TearDown();
    }
    std::vector<std::unique_ptr<DeviceStandIn>> devices_;
};

// Decodes a configuration image and joins its four address settings with dots. A missing setting
// becomes -1, so the text, such as "10.0.-1.10", matches no expected address and shows which part
// is absent.
std::string AddressIn(const std::string& image) {
    const auto decoded = tessel::outputs::DecodeImage(
        {reinterpret_cast<const std::uint8_t*>(image.data()), image.size()});
    std::string text;
    for (const char* key : {"TCP_IP_1", "TCP_IP_2", "TCP_IP_3", "TCP_IP_4"})
        text += (text.empty() ? "" : ".") + std::to_string(decoded.Setting(key).value_or(-1));
    return text;
}

// Three runs share one output folder: the first writes all four devices, the second finds one
// address changed, the third is forced. The devices are read back after the last run, so their
// memory is compared with the changed addresses.
TEST_F(CliProvision, FourDevicesEachWithItsOwnAddressThenARerunSkipsThem) {
    MakeTemplate(root_ / "T");
    Put(Firmware(), Bytes(4096, 7));
    StartDevices(4);
    const std::vector<std::string> addresses = {"10.0.0.10", "10.0.0.11", "10.0.0.12", "10.0.0.13"};
    RunResult r = Provision(Manifest(addresses), {"--json"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(Results(), std::vector<std::string>(4, "verified"));
    const JsonValue document = tessel::platform::ParseJson(r.out);
    EXPECT_EQ(document.Find("command")->AsString(), "provision");
    EXPECT_EQ(document.Find("exit_status")->AsInteger(), 0);
    ASSERT_EQ(document.Find("lines")->Items().size(), 4u);
    const auto audit = tessel::audit::ReadAuditLog(AuditLog());
    ASSERT_EQ(audit.entries.size(), 4u);
    EXPECT_TRUE(audit.problems.empty());
    const auto lines = CsvLines(ReadWholeFile(Out() / "provision.csv"));
    EXPECT_EQ(lines[0],
              (std::vector<std::string>{"name", "port", "result", "update_exit", "reason",
                                        "image_sha256", "firmware_sha256", "duration_s"}));
    // The CSV lines have a header, so device i is at i + 1 there but at i in the JSON lines and
    // the audit entries.
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(addresses[i]);
        const fs::path folder = Out() / ("dev" + std::to_string(i));
        const std::string bank = ReadWholeFile(folder / "bin" / "bank.bin");
        EXPECT_EQ(AddressIn(bank), addresses[i]);
        EXPECT_EQ(lines[i + 1][1], devices_[i]->Port());
        EXPECT_EQ(lines[i + 1][3], "0");
        // Hashed here from the bank.bin on disk, so that the CSV, the JSON and the audit record
        // are all held to the bytes themselves and not just to one another.
        const auto digest = tessel::platform::Sha256Hex(
            {reinterpret_cast<const std::uint8_t*>(bank.data()), bank.size()});
        EXPECT_EQ(lines[i + 1][5], digest);
        const JsonValue& line = document.Find("lines")->Items()[i];
        EXPECT_EQ(line.Find("result")->AsString(), "verified");
        EXPECT_EQ(line.Find("update_exit")->AsInteger(), 0);
        EXPECT_EQ(line.Find("image_sha256")->AsString(), digest);
        EXPECT_TRUE(line.Find("audit")->Find("written")->AsBool());
        const tessel::audit::AuditRecord& record = audit.entries[i].record;
        EXPECT_EQ(record.operation, tessel::audit::Operation::Provision);
        EXPECT_EQ(record.port, devices_[i]->Port());
        EXPECT_EQ(record.result, "verified");
        // Has to be an ASSERT, since the next lines dereference the image.
        ASSERT_TRUE(record.image);
        EXPECT_EQ(record.image->sha256, digest);
        EXPECT_EQ(record.image->size, bank.size());
        EXPECT_TRUE(ReadWholeFile(folder / "report.pdf").starts_with("%PDF"));
    }

    // The same manifest with one address changed: only that device is written again.
    std::vector<std::string> changed = addresses;
    changed[2] = "10.0.0.99";
    r = Provision(Manifest(changed));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(Results(), (std::vector<std::string>{"skipped", "skipped", "verified", "skipped"}));
    // Nothing has changed since the run before, so without --force all four would be skipped.
    r = Provision(Manifest(changed), {"--force"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(Results(), std::vector<std::string>(4, "verified"));

    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(devices_[i]->Stop(), 0);
        // Looks at the device's own memory, not at what the tool reported. The region is cut to
        // the length of bank.bin, so that just the image is decoded and not what may follow it.
        EXPECT_EQ(
            AddressIn(devices_[i]->Region(1).substr(
                0, ReadWholeFile(Out() / ("dev" + std::to_string(i)) / "bin" / "bank.bin").size())),
            changed[i]);
        EXPECT_TRUE(SameMemory(devices_[i]->Region(0).substr(0, 4096), Bytes(4096, 7)));
    }
}

TEST_F(CliProvision, ARefusedAddressStopsTheRunBeforeAnyDeviceIsWritten) {
    MakeTemplate(root_ / "T");
    Put(Firmware(), Bytes(4096, 7));
    StartDevices(2);
    const RunResult r = Provision(Manifest({"10.0.0.10", "10.0.300.11"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("manifest.csv line 3, column 4 (ip): \"10.0.300.11\" is no address"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(Out())) << "nothing is made for a manifest that is refused";
    for (auto& device : devices_) {
        ASSERT_EQ(device->Stop(), 0);
        EXPECT_EQ(device->Reported("frames"), 0u) << "nothing is sent";
    }
}

TEST_F(CliProvision, AMissingDeviceFailsItsLineOnly) {
    MakeTemplate(root_ / "T");
    Put(Firmware(), Bytes(4096, 7));
    StartDevices(1);
    // The added line has the four columns of the Manifest header, with a full path in the port
    // column where nothing exists.
    const std::string manifest =
        Manifest({"10.0.0.10"}) + (root_ / "no-such-port").string() + ",gone,T,10.0.0.11\n";
    const RunResult r = Provision(manifest);
    // The run's exit status, 8, differs from the 5 that the failed device has in its own
    // update_exit column; the good device is still verified.
    EXPECT_EQ(r.status, 8) << r.out << r.err;
    EXPECT_EQ(Results(), (std::vector<std::string>{"verified", "failed"}));
    const auto lines = CsvLines(ReadWholeFile(Out() / "provision.csv"));
    EXPECT_EQ(lines[2][3], "5");
    EXPECT_NE(lines[2][4].find("cannot be opened"), std::string::npos) << lines[2][4];
    EXPECT_FALSE(fs::exists(Out() / "gone" / "report.pdf"));
}

}  // namespace
}  // namespace cli_test
