// The plain models behind Set Communication and Set Access, without a dialog: the field and
// cell checks, the fault messages and the row moves of Delete Row / Insert Row.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "localisation/UiTexts.h"
#include "project/CommSettingsModel.h"
#include "project/RegisterMapModel.h"

namespace tessel::project {
namespace {

// One set of entries typed into the communication settings. Pointers to members let a case name
// just the fields it changes; the rest keep their defaults, which the first case shows to be
// valid.
struct FieldCase {
    std::vector<std::pair<std::string ParGenFields::*, const char*>> typed;  // over the defaults
    bool gateway;
    std::optional<Text> message;  // no value: accepted
};

// The limits are tested on both sides: ports 0 to 65535 without 10000, Profi_ID 1 to 125, byte
// counts up to 244 and octets up to 255. The last three cases fix the order: an IP octet is
// reported before a mask octet, the port before Profi_NB_OUT, and a gateway octet before Profi_ID.
TEST(CommSettingsModel, FirstInvalidFieldFollowsTheRangesAndTheirOrder) {
    const FieldCase cases[] = {
        {{}, false, std::nullopt},
        {{{&ParGenFields::TCP_PORT, "0"}}, false, std::nullopt},
        {{{&ParGenFields::TCP_PORT, "9999"}}, false, std::nullopt},
        {{{&ParGenFields::TCP_PORT, "10000"}}, false, Text::PortInvalid},  // the gateway's own
        {{{&ParGenFields::TCP_PORT, "10001"}}, false, std::nullopt},
        {{{&ParGenFields::TCP_PORT, "65535"}}, false, std::nullopt},
        {{{&ParGenFields::TCP_PORT, "65536"}}, false, Text::PortInvalid},
        {{{&ParGenFields::TCP_PORT, "-1"}}, false, Text::PortInvalid},
        {{{&ParGenFields::Profi_ID, "0"}}, false, Text::ProfibusIdInvalid},
        {{{&ParGenFields::Profi_ID, "1"}}, false, std::nullopt},
        {{{&ParGenFields::Profi_ID, "125"}}, false, std::nullopt},
        {{{&ParGenFields::Profi_ID, "126"}}, false, Text::ProfibusIdInvalid},
        {{{&ParGenFields::Profi_NB_IN, "0"}}, false, std::nullopt},
        {{{&ParGenFields::Profi_NB_IN, "245"}}, false, Text::BytesInInvalid},
        {{{&ParGenFields::Profi_NB_OUT, "244"}}, false, std::nullopt},
        {{{&ParGenFields::Profi_NB_OUT, "-1"}}, false, Text::BytesOutInvalid},
        {{{&ParGenFields::TCP_IP_1, ""}}, false, Text::IpOctet1Invalid},
        {{{&ParGenFields::TCP_IP_2, "1.5"}}, false, Text::IpOctet2Invalid},
        {{{&ParGenFields::TCP_IP_4, " 5"}}, false, Text::IpOctet4Invalid},  // no blanks taken
        {{{&ParGenFields::TCP_IP_4, "+5"}}, false, std::nullopt},
        {{{&ParGenFields::TCP_IP_4, "255"}}, false, std::nullopt},
        {{{&ParGenFields::TCP_IP_4, "256"}}, false, Text::IpOctet4Invalid},
        {{{&ParGenFields::TCP_SM_2, "0x1"}}, false, Text::MaskOctet2Invalid},
        {{{&ParGenFields::TCP_SM_4, "-1"}}, false, Text::MaskOctet4Invalid},
        // The gateway octets count only while the gateway is on.
        {{{&ParGenFields::TCP_GA_1, "999"}, {&ParGenFields::TCP_GA_4, "x"}}, false, std::nullopt},
        {{{&ParGenFields::TCP_GA_1, "999"}}, true, Text::GatewayOctet1Invalid},
        {{{&ParGenFields::TCP_GA_3, ""}}, true, Text::GatewayOctet3Invalid},
        {{{&ParGenFields::TCP_GA_4, "255"}}, true, std::nullopt},
        // Two failures: the earlier one in the fixed order is reported.
        {{{&ParGenFields::TCP_SM_2, "x"}, {&ParGenFields::TCP_IP_3, "999"}},
         false,
         Text::IpOctet3Invalid},
        {{{&ParGenFields::Profi_NB_OUT, "999"}, {&ParGenFields::TCP_PORT, "10000"}},
         false,
         Text::PortInvalid},
        {{{&ParGenFields::Profi_ID, "0"}, {&ParGenFields::TCP_GA_2, "x"}},
         true,
         Text::GatewayOctet2Invalid},
    };
    for (const FieldCase& c : cases) {
        CommSettingsValues values;
        // Names the gateway state and the typed texts, so a failure can be traced to its case.
        std::string label = c.gateway ? "gateway on:" : "gateway off:";
        for (const auto& [field, text] : c.typed) {
            // Writes through the member pointer into the fresh values made for this case, so
            // nothing carries over from the case before.
            values.texts.*field = text;
            label += std::string(" \"") + text + "\"";
        }
        values.gatewayOn = c.gateway;
        EXPECT_EQ(FirstInvalidField(values), c.message) << label;
    }
}

// Row 1 of a grid holding `cells`; the other rows empty.
TextGrid OneRow(std::vector<std::string> cells) {
    // Two empty rows stay below the filled one, so each accepted case also shows that empty rows
    // raise no fault.
    TextGrid grid = EmptyGrid(3, kAccessColumns);
    // Replaces the whole row, so its width becomes that of the cells passed in; the cases here
    // pass four.
    grid[0] = std::move(cells);
    return grid;
}

// Column 1 is the register address, 0 to 65535; columns 2 and 3 run from 0 to the bound, which is
// itself allowed: with bound 8, "8" passes and "9" is a fault. Checking goes from left to right,
// so a row with 999 in column 3 and a bell in column 4 reports column 3.
TEST(RegisterMapModel, FirstFaultChecksUsedRowsAgainstTheirRanges) {
    const struct {
        std::vector<std::string> row;
        std::int32_t bound;
        // Counted from 1, as in CellFault.
        std::optional<int> column;  // no value: no fault
    } cases[] = {
        {{"1", "8", "8", ""}, 8, std::nullopt},
        {{"1", "9", "0", ""}, 8, 2},
        {{"1", "0", "9", ""}, 8, 3},
        {{"1", "0", "0", ""}, 0, std::nullopt},
        {{"1", "0", "1", ""}, 0, 3},
        {{"0", "244", "244", ""}, 244, std::nullopt},
        {{"65535", "0", "0", ""}, 244, std::nullopt},
        {{"65536", "0", "0", ""}, 244, 1},
        {{"-1", "0", "0", ""}, 244, 1},
        {{"0x10", "0", "0", ""}, 244, 1},
        {{"1", "", "0", ""}, 244, 2},
        {{"1", " 1", "0", ""}, 244, 2},       // the integer conversion takes no blanks
        {{"70000", "999", "x", ""}, 244, 1},  // the first column that fails
        // A register address of blanks leaves the row unused: nothing else is checked.
        {{"  ", "999", "x", "note"}, 244, std::nullopt},
        {{"", "999", "x", ""}, 244, std::nullopt},
        // The mnemonic is free text but for what sdo.xml cannot hold.
        {{"1", "0", "0", "tab\tand\r\nbreaks"}, 244, std::nullopt},
        {{"1", "0", "0", "bell\a"}, 244, 4},
        {{"1", "0", "999", "bell\a"}, 244, 3},
    };
    for (const auto& c : cases) {
        const std::string what =
            c.row[0] + "/" + c.row[1] + "/" + c.row[2] + " bound " + std::to_string(c.bound);
        const auto fault = FirstFault(OneRow(c.row), c.bound);
        // Ends the test on a mismatch, so the column read below is known to have a value.
        ASSERT_EQ(fault.has_value(), c.column.has_value()) << what;
        if (fault) {
            // OneRow fills index 0, which is reported as row 1.
            EXPECT_EQ(fault->row, 1) << what;
            EXPECT_EQ(fault->column, *c.column) << what;
        }
    }
}

TEST(RegisterMapModel, FirstFaultIsTheTopmostFaultyRow) {
    TextGrid grid = EmptyGrid(kAccessRows, kAccessColumns);
    // Rows are filled from the bottom up, and both of these are faulty. Index 6 has to win as row
    // 7, and since its 245 and 300 both exceed 244, the leftmost, column 2, is named. Index 3 lies
    // higher but has a blank address, so its 999s are not looked at.
    grid[8] = {"1", "0", "300", ""};
    grid[6] = {"1", "245", "300", ""};
    grid[3] = {" ", "999", "999", ""};  // unused
    const auto fault = FirstFault(grid, 244);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->row, 7);
    EXPECT_EQ(fault->column, 2);
}

// The bound appears only for columns 2 and 3. A fault in column 1 names 65535 whatever the bound:
// table Read, fault {1, 1} and bound 8 still say "between 0 and 65535". Column 4 has no range, so
// its message gives the reason instead.
TEST(RegisterMapModel, FaultMessageJoinsTheTablesTextsRowAndBound) {
    UiTextTable texts;
    // Has to come before FaultMessage, as the expected messages are built from these default
    // texts.
    FillDefaultTexts(texts);
    const struct {
        AccessTable table;
        CellFault fault;
        std::int32_t bound;
        const char* message;
    } cases[] = {
        {AccessTable::Read,
         {7, 2},
         244,
         "Modbus Read Error row 7!! Address PROFIBUS High must be between 0 and 244"},
        {AccessTable::Read,
         {1, 1},
         8,
         "Modbus Read Error row 1!! Address Register must be between 0 and 65535"},
        {AccessTable::Write,
         {244, 3},
         0,
         "Modbus Write Error row 244!! Address PROFIBUS Low must be between 0 and 0"},
        {AccessTable::Write,
         {2, 1},
         3,
         "Modbus Write Error row 2!! Address Register must be between 0 and 65535"},
        {AccessTable::Write,
         {5, 4},
         3,
         "Modbus Write Error row 5!! Mnemonic holds a control character, which sdo.xml cannot "
         "store"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FaultMessage(texts, c.table, c.fault, c.bound), c.message);
}

// A grid of `rows` rows whose row r holds {"r", "r"}.
TextGrid Numbered(int rows) {
    TextGrid grid;
    // Numbers start at 1 to match the row numbers that the insert and delete calls take. Both
    // cells are equal, so a row whose cells were moved apart shows up as a mismatch.
    for (int r = 1; r <= rows; ++r) grid.push_back({std::to_string(r), std::to_string(r)});
    return grid;
}

// The first cell of each row, "" for an empty row.
std::vector<std::string> FirstCells(const TextGrid& grid) {
    std::vector<std::string> cells;
    // An empty row still needs one cell to be read here; it is a row of empty strings, not a row
    // without cells.
    for (const auto& row : grid) cells.push_back(row[0]);
    return cells;
}

// Deleting row 3 of 1, 2, 3, 4 moves 4 up and leaves an empty row at the end. Inserting at 3 moves
// 3 down and drops 4, so whatever the last row held is lost. At row 4 both calls give the same
// result. Row numbers outside 1 to 4 change nothing.
TEST(RegisterMapModel, DeleteAndInsertMoveTheRowsBelowAndKeepTheSize) {
    using Rows = std::vector<std::string>;
    const struct {
        bool insert;
        int row;
        Rows expected;
    } cases[] = {
        {false, 1, {"2", "3", "4", ""}},  {false, 3, {"1", "2", "4", ""}},
        {false, 4, {"1", "2", "3", ""}},  {true, 1, {"", "1", "2", "3"}},
        {true, 3, {"1", "2", "", "3"}},   {true, 4, {"1", "2", "3", ""}},
        {false, 0, {"1", "2", "3", "4"}}, {false, 5, {"1", "2", "3", "4"}},
        {true, -1, {"1", "2", "3", "4"}}, {true, 5, {"1", "2", "3", "4"}},
    };
    for (const auto& c : cases) {
        // A new grid for each case, because both calls change it in place.
        TextGrid grid = Numbered(4);
        c.insert ? InsertGridRow(grid, c.row) : DeleteGridRow(grid, c.row);
        const std::string what = (c.insert ? "insert at " : "delete at ") + std::to_string(c.row);
        EXPECT_EQ(FirstCells(grid), c.expected) << what;
        for (const auto& row : grid) {
            // Rows added by the move need both cells too; a shorter one ends the test before its
            // second cell is read.
            ASSERT_EQ(row.size(), 2u) << what;
            EXPECT_EQ(row[0], row[1]) << what << ": a row moves whole";
        }
    }
}

}  // namespace
}  // namespace tessel::project
