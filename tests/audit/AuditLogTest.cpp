// The audit log: the record's JSON line as documented, appends from many writers at once that
// stay whole, and the reader that takes records and names the lines that hold none.
#include "audit/AuditLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>

#include "platform/InputFile.h"
#include "platform/TimeText.h"

namespace tessel::audit {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

class AuditLog : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("audit-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path Log() const { return folder_ / "audit.jsonl"; }
    void Put(const std::string& text) const {
        std::ofstream(Log(), std::ios::binary | std::ios::app) << text;
    }
    fs::path folder_;
};

AuditRecord FullRecord() {
    AuditRecord record;
    record.time = std::chrono::system_clock::time_point(milliseconds(1'797'585'330'250));
    record.user = "ana";
    record.host = "line-3";
    record.program = "tessel-cli";
    record.version = "2.005";
    record.operation = Operation::Update;
    record.port = "/dev/ttyUSB0";
    record.configuration = ConfigurationPlace{"Straße 1", "/p/PROJECTS/Straße 1"};
    record.image = ImageDigest{std::string(64, 'a'), 1984};
    record.firmware =
        FirmwareDigest{"/p/MASTER/sim4810.sim", std::string(64, 'b'), 131072, std::string(64, 'b')};
    record.deviceImageBefore = ImageDigest{std::string(64, 'c'), 40};
    record.result = "differs";
    record.reason = "The configuration read back differs from the image.";
    record.exitStatus = 4;
    return record;
}

TEST_F(AuditLog, RecordIsOneLineOfTheDocumentedLayout) {
    AuditRecord record = FullRecord();
    record.firmware->pinnedSha256.reset();
    record.deviceImageBefore.reset();
    record.registerWrite = RegisterWrite{"ProfiBUS_OUT", 40, {1, 65535}};
    EXPECT_EQ(platform::JsonText(AuditJson(record)),
              R"({"schema_version":1,"time":"2026-12-18T09:15:30.250Z","user":"ana",)"
              R"("host":"line-3","program":"tessel-cli","version":"2.005","operation":"update",)"
              R"("port":"/dev/ttyUSB0","configuration":{"name":"Straße 1",)"
              R"("folder":"/p/PROJECTS/Straße 1"},"image":{"sha256":")" +
                  std::string(64, 'a') +
                  R"(","size":1984},"firmware":{"file":"/p/MASTER/sim4810.sim","sha256":")" +
                  std::string(64, 'b') +
                  R"(","size":131072,"pinned_sha256":null},"device_image_before":null,)"
                  R"("register_write":{"table":"ProfiBUS_OUT","address":40,"words":[1,65535]},)"
                  R"("result":"differs","reason":"The configuration read back differs from the )"
                  R"(image.","exit_status":4})");
}

TEST_F(AuditLog, RecordsReadBackAsWritten) {
    AuditRecord bare = NewAuditRecord(Operation::Read, "Ser_4810_Update", "2.005");
    bare.result = "read";
    for (const AuditRecord& record : {FullRecord(), bare}) {
        ASSERT_EQ(AppendAuditRecord(Log(), record), "");
    }
    const AuditLogContents contents = ReadAuditLog(Log());
    EXPECT_FALSE(contents.missing);
    EXPECT_TRUE(contents.problems.empty());
    ASSERT_EQ(contents.entries.size(), 2u);
    EXPECT_EQ(contents.entries[0].record, FullRecord());
    EXPECT_EQ(contents.entries[1].record, bare);
    EXPECT_EQ(contents.entries[1].line, 2u);
    EXPECT_FALSE(bare.user.empty());
    EXPECT_FALSE(bare.host.empty());
}

TEST_F(AuditLog, LinesThatHoldNoRecordAreNamedAndTheRestRead) {
    const std::string good = platform::JsonText(AuditJson(FullRecord()));
    // A later version's member is left aside; a write cut short leaves half a line, which the
    // next writer's line follows on a line of its own only when the cut line ended.
    std::string later = good;
    later.replace(later.find("\"schema_version\":1"), 18, "\"schema_version\":2,\"new\":[1]");
    std::string quotedStatus = good;
    quotedStatus.replace(quotedStatus.find("\"exit_status\":4"), 15, "\"exit_status\":\"4\"");
    Put(good + "\n\n" + later + "\r\n" + "{\"schema_version\":1,\"time\":\"2026\n" + "not json\n" +
        "{\"schema_version\":1}\n" + "[1]\n" + std::string(70000, ' ') + "\n" + quotedStatus +
        "\n" + good);
    const AuditLogContents contents = ReadAuditLog(Log());
    ASSERT_EQ(contents.entries.size(), 3u);
    EXPECT_EQ(contents.entries[0].line, 1u);
    EXPECT_EQ(contents.entries[1].line, 3u);
    EXPECT_EQ(contents.entries[1].json.Find("new")->Items().size(), 1u);
    EXPECT_EQ(contents.entries[1].record, FullRecord());
    EXPECT_EQ(contents.entries[2].line, 10u);  // the last line, without its line end
    std::vector<std::size_t> lines;
    for (const AuditLineProblem& problem : contents.problems) lines.push_back(problem.line);
    EXPECT_EQ(lines, (std::vector<std::size_t>{4, 5, 6, 7, 8, 9}));
    EXPECT_NE(contents.problems[2].reason.find("\"time\""), std::string::npos);
    EXPECT_NE(contents.problems[4].reason.find("longer than"), std::string::npos);
}

TEST_F(AuditLog, FilterTakesTimePortAndFolder) {
    fs::create_directories(folder_ / "PROJECTS" / "A");
    const auto at = [](long long ms) {
        return std::chrono::system_clock::time_point(milliseconds(ms));
    };
    const std::tuple<long long, const char*, const char*> records[] = {
        {1000, "/dev/ttyUSB0", "A"}, {2000, "/dev/ttyUSB1", "A"}, {3000, "/dev/ttyUSB0", "B"}};
    for (const auto& [time, port, name] : records) {
        AuditRecord record = FullRecord();
        record.time = at(time);
        record.port = port;
        record.configuration = ConfigurationPlace{name, (folder_ / "PROJECTS" / name).string()};
        ASSERT_EQ(AppendAuditRecord(Log(), record), "");
    }
    const auto times = [&](const AuditFilter& filter) {
        std::vector<long long> found;
        for (const AuditEntry& e : ReadAuditLog(Log(), filter).entries)
            found.push_back(
                std::chrono::duration_cast<milliseconds>(e.record.time.time_since_epoch()).count());
        return found;
    };
    EXPECT_EQ(times({}), (std::vector<long long>{1000, 2000, 3000}));
    EXPECT_EQ(times({at(2000), {}, {}}), (std::vector<long long>{2000, 3000}));
    EXPECT_EQ(times({{}, "/dev/ttyUSB0", {}}), (std::vector<long long>{1000, 3000}));
    // The folder by another way to it.
    EXPECT_EQ(times({{}, {}, folder_ / "PROJECTS" / "x" / ".." / "A"}),
              (std::vector<long long>{1000, 2000}));
    EXPECT_EQ(times({at(1500), "/dev/ttyUSB0", folder_ / "PROJECTS" / "A"}),
              (std::vector<long long>{}));
}

// One write per line on a file opened for appending: writers at once never mix their lines.
TEST_F(AuditLog, WritersAtOnceLeaveWholeLines) {
    constexpr int kWriters = 16, kEach = 200;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            AuditRecord record = FullRecord();
            record.port = "/dev/pts/" + std::to_string(w);
            for (int i = 0; i < kEach; ++i) {
                record.reason = std::string(static_cast<std::size_t>(i * 7 % 900), 'x');
                EXPECT_EQ(AppendAuditRecord(Log(), record), "");
            }
        });
    }
    for (std::thread& writer : writers) writer.join();
    const AuditLogContents contents = ReadAuditLog(Log());
    EXPECT_TRUE(contents.problems.empty());
    ASSERT_EQ(contents.entries.size(), std::size_t{kWriters * kEach});
    std::set<std::string> ports;
    for (const AuditEntry& e : contents.entries) ports.insert(e.record.port);
    EXPECT_EQ(ports.size(), std::size_t{kWriters});
}

TEST_F(AuditLog, AFileThatCannotTakeTheLineSaysWhy) {
    AuditRecord record = FullRecord();
    // A folder in the log's place, and a folder on the way that is missing.
    fs::create_directories(folder_ / "dir.jsonl");
    EXPECT_NE(AppendAuditRecord(folder_ / "dir.jsonl", record), "");
    EXPECT_NE(AppendAuditRecord(folder_ / "missing" / "audit.jsonl", record), "");
    // The default log's folder is made.
    EXPECT_EQ(AppendAuditRecord(folder_ / "data" / "audit.jsonl", record, true), "");
    EXPECT_EQ(ReadAuditLog(folder_ / "data" / "audit.jsonl").entries.size(), 1u);
    EXPECT_EQ(AuditWarning("/x/audit.jsonl", "Permission denied"),
              "the audit log \"/x/audit.jsonl\" was not written: Permission denied; the "
              "operation's result stands as shown");
    EXPECT_TRUE(ReadAuditLog(folder_ / "none.jsonl").missing);
    EXPECT_THROW(ReadAuditLog(folder_ / "dir.jsonl"), platform::InputFileError);
}

void SetVariable(const char* value) {
#ifdef _WIN32
    _putenv_s(kAuditLogVariable, value ? value : "");
#else
    if (value)
        ::setenv(kAuditLogVariable, value, 1);
    else
        ::unsetenv(kAuditLogVariable);
#endif
}

TEST_F(AuditLog, TheOptionComesBeforeTheVariableAndTheVariableBeforeTheDataFolder) {
    SetVariable(nullptr);
    EXPECT_EQ(AuditLogPath(std::nullopt, folder_), folder_ / "audit.jsonl");
    SetVariable("");
    EXPECT_EQ(AuditLogPath(std::nullopt, folder_), folder_ / "audit.jsonl");
    SetVariable("/v/log.jsonl");
    EXPECT_EQ(AuditLogPath(std::nullopt, folder_), fs::path("/v/log.jsonl"));
    EXPECT_EQ(AuditLogPath(fs::path("/o/log.jsonl"), folder_), fs::path("/o/log.jsonl"));
    SetVariable(nullptr);
}

}  // namespace
}  // namespace tessel::audit
