// loopcheck.xml: written and read back whole, refused with the file and the line named when it is
// not one of ours, and matched to the rows of a map that may have changed since.
#include "project/LoopCheckFile.h"

#include <gtest/gtest.h>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

namespace tessel::project {
namespace {

using tessel::testing::TempDir;

// Takes the fields that decide which row a check belongs to and gives value, time and name one
// fixed text each. Mnemonic and unit keep their defaults, which the expected XML below shows to be
// empty.
LoopCheck Check(CheckedTable table, int row, const char* address, const char* high,
                const char* low) {
    LoopCheck check;
    check.table = table;
    check.row = row;
    check.address = address;
    check.high = high;
    check.low = low;
    check.value = "1450";
    // ReadLoopCheck refuses a time such as "yesterday", so a check that is to be read back needs
    // this form.
    check.checkedAt = "2026-12-18T09:15:30Z";
    check.checkedBy = "M. Rossi";
    return check;
}

TEST(LoopCheckFile, WrittenAndReadBackWhole) {
    TempDir dir;
    LoopCheck first = Check(CheckedTable::Read, 3, "100", "4", "5");
    // Holds the five characters XML reserves and a line break. An XML parser turns a raw line
    // break inside an attribute into a blank, so the comparison after reading back holds only if
    // the writer escapes it.
    first.mnemonic = "Pump <3> \"speed\" & 'load'\r\nline two";
    first.unit = "rpm";
    LoopCheck second = Check(CheckedTable::Write, 244, "65535", "0", "0");
    second.value = "21,5";
    second.checkedBy = "Jürgen Straße";
    // Pins the layout itself: attribute order, empty attributes written out rather than dropped,
    // and the UTF-8 name left unescaped.
    EXPECT_EQ(LoopCheckXml({second}),
              "<LoopCheck><Check Table=\"write\" Row=\"244\" Address=\"65535\" "
              "Add_Profi_Hi=\"0\" Add_Profi_Lo=\"0\" Mnemonic=\"\" Value=\"21,5\" Unit=\"\" "
              "CheckedAt=\"2026-12-18T09:15:30Z\" CheckedBy=\"Jürgen Straße\"/></LoopCheck>");
    WriteLoopCheck(dir.path(), {first, second});
    const LoopCheckRecord record = ReadLoopCheck(dir.path());
    EXPECT_TRUE(record.present);
    EXPECT_FALSE(record.Refused()) << record.refusal;
    EXPECT_EQ(record.checks, (std::vector<LoopCheck>{first, second}));
    EXPECT_EQ(record.path, dir.path() / "loopcheck.xml");

    // No file is an ordinary state, neither present nor refused, so a caller can tell "nothing
    // checked yet" from a file it must not write over.
    const LoopCheckRecord missing = ReadLoopCheck(dir.path() / "elsewhere");
    EXPECT_FALSE(missing.present);
    EXPECT_FALSE(missing.Refused());
    EXPECT_TRUE(missing.checks.empty());
}

TEST(LoopCheckFile, AFileThatIsNotOursIsRefusedNamingItsLine) {
    // Has no address, cells, value or name, so it also shows that a check without those attributes
    // is accepted.
    const std::string good = "<Check Table=\"read\" Row=\"1\" CheckedAt=\"2026-12-18T09:15:30Z\"/>";
    std::string tooMany = "<LoopCheck>";
    // The <= makes one check more than the limit: 489 elements for a limit of 488, which is 2
    // tables of 244 rows.
    for (std::size_t i = 0; i <= kMaxLoopChecks; ++i) tooMany += good;
    tooMany += "</LoopCheck>";
    const std::pair<std::string, std::string> cases[] = {
        {"<LoopCheck><Check", "is not well-formed"},
        {"<Other/>", "line 1: the file must start with LoopCheck"},
        {"<!-- note --><LoopCheck/>", "line 1: the file must start with LoopCheck"},
        {"<LoopCheck>\n" + good + "\n<Row/></LoopCheck>",
         "line 3: only Check elements belong in LoopCheck"},
        {"<LoopCheck>\n<Check Table=\"in\" Row=\"1\"/></LoopCheck>",
         "line 2: Table must be read or write, not \"in\""},
        {"<LoopCheck><Check Table=\"read\" Row=\"245\"/></LoopCheck>",
         "line 1: Row must be a number from 1 to 244, not \"245\""},
        {"<LoopCheck><Check Table=\"write\" Row=\"0x1\"/></LoopCheck>",
         "Row must be a number from 1 to 244, not \"0x1\""},
        {"<LoopCheck><Check Table=\"read\" Row=\"1\" CheckedAt=\"yesterday\"/></LoopCheck>",
         "CheckedAt must be a time such as 2026-12-18T09:15:30Z, not \"yesterday\""},
        {tooMany, "line 1: more than 488 checks (one per row of both tables)"},
    };
    // The reason is looked for as a part of the refusal, so a case may leave out the line number
    // or the end of the message.
    for (const auto& [text, reason] : cases) {
        TempDir dir;
        dir.Write("loopcheck.xml", text);
        const LoopCheckRecord record = ReadLoopCheck(dir.path());
        EXPECT_TRUE(record.present);
        EXPECT_TRUE(record.checks.empty());
        EXPECT_NE(record.refusal.find(platform::PathToUtf8(dir.path() / "loopcheck.xml")),
                  std::string::npos)
            << record.refusal;
        EXPECT_NE(record.refusal.find(reason), std::string::npos) << record.refusal;
    }
    TempDir dir;
    // A folder in the file's place is refused and not taken for a missing file, which would let a
    // caller start an empty record.
    std::filesystem::create_directory(dir.path() / "loopcheck.xml");
    EXPECT_TRUE(ReadLoopCheck(dir.path()).Refused());
    // A comment inside the root is passed over, though one ahead of the root is refused above. The
    // count of 1 shows that it is not taken for a check.
    dir.Write("comments/loopcheck.xml", "<LoopCheck><!-- kept -->" + good + "</LoopCheck>");
    EXPECT_EQ(ReadLoopCheck(dir.path() / "comments").checks.size(), 1u);
}

// Each change reads the file again, so that checks another window wrote meanwhile stay; a file
// that cannot be read is never written over.
TEST(LoopCheckFile, ChangesKeepWhatTheFileHoldsNow) {
    TempDir dir;
    const LoopCheck first = Check(CheckedTable::Read, 1, "100", "0", "1");
    const LoopCheck second = Check(CheckedTable::Write, 1, "200", "0", "1");
    // Adding to a folder without a file starts the record; the returned list is what the file then
    // holds.
    EXPECT_EQ(AddLoopCheck(dir.path(), first), std::vector<LoopCheck>{first});
    WriteLoopCheck(dir.path(), {first, second});  // another window's tick
    const LoopCheck third = Check(CheckedTable::Read, 2, "101", "2", "3");
    // The second check was never passed to AddLoopCheck, so it can only come from reading the file
    // again. The new check goes to the end.
    EXPECT_EQ(AddLoopCheck(dir.path(), third), (std::vector<LoopCheck>{first, second, third}));
    EXPECT_EQ(RemoveLoopCheck(dir.path(), first), (std::vector<LoopCheck>{second, third}));
    // Removing a check that is already gone is no error and leaves the others in place.
    EXPECT_EQ(RemoveLoopCheck(dir.path(), first), (std::vector<LoopCheck>{second, third}));
    EXPECT_EQ(ReadLoopCheck(dir.path()).checks, (std::vector<LoopCheck>{second, third}));

    const std::string broken = "<LoopCheck><Check Table=\"x\"/></LoopCheck>";
    dir.Write("loopcheck.xml", broken);
    EXPECT_THROW(AddLoopCheck(dir.path(), first), platform::FileError);
    EXPECT_THROW(RemoveLoopCheck(dir.path(), second), platform::FileError);
    // Comparing the bytes shows that neither failed call touched the file before it threw.
    EXPECT_EQ(tessel::testing::ReadFile(dir / "loopcheck.xml"), broken);
}

// The checks of rows 1 to 3 of the Read table; then a row is inserted above them, row 2's low
// byte moves, and a Write row takes the same cells as Read row 1.
TEST(LoopCheckFile, ChecksFollowTheirRowsThroughAChangedMap) {
    const std::vector<LoopCheck> checks = {Check(CheckedTable::Read, 1, "100", "0", "1"),
                                           Check(CheckedTable::Read, 2, "101", "2", "3"),
                                           Check(CheckedTable::Read, 3, "100", "0", "1")};
    const std::vector<CheckedRow> rows = {
        {CheckedTable::Read, 1, "7", "8", "9"},    {CheckedTable::Read, 2, "100", "0", "1"},
        {CheckedTable::Read, 3, "101", "2", "4"},  {CheckedTable::Read, 4, "100", "0", "1"},
        {CheckedTable::Write, 1, "100", "0", "1"}, {CheckedTable::Read, 5, "100", "0", "1"}};
    // One entry per row, holding the index of its check. Row 2 takes check 0, which moved down
    // from row 1. Row 3 has low byte 4 where check 1 has 3, so it gets none. Row 4 takes check 2.
    // Read row 5 has the same cells, but both matching checks are used up, as a check goes to one
    // row at most.
    const std::vector<std::optional<std::size_t>> expected = {
        std::nullopt, 0, std::nullopt, 2, std::nullopt, std::nullopt};
    EXPECT_EQ(MatchChecks(checks, rows), expected);
    // Unmoved, each check stays on the row of its number, though rows 1 and 3 are alike.
    EXPECT_EQ(MatchChecks(checks, {{CheckedTable::Read, 3, "100", "0", "1"},
                                   {CheckedTable::Read, 1, "100", "0", "1"}}),
              (std::vector<std::optional<std::size_t>>{2, 0}));
}

}  // namespace
}  // namespace tessel::project
