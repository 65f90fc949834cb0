// loopcheck.xml: the loop check of a configuration, the rows the commissioning engineer saw
// arrive at the PLC, with the value, the time and the name.
#pragma once
// The file lives beside ParGen.xml and sdo.xml in the configuration folder. The Live window writes
// it (atomically) each time a row is ticked or cleared, the commissioning report prints it, and
// nothing that compiles or updates a device reads it. Layout, no declaration, no indentation:
//
//   <LoopCheck><Check Table="read" Row="3" Address="100" Add_Profi_Hi="4" Add_Profi_Lo="5"
//     Mnemonic="Pump 3 speed" Value="1450" Unit="rpm" CheckedAt="2026-12-18T09:15:30Z"
//     CheckedBy="M. Rossi"/>...</LoopCheck>
//
// A check keeps the row's cells as they were when it was ticked, so that it still says what was
// checked after the map has changed.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessel::project {

inline constexpr const char* kLoopCheckFileName = "loopcheck.xml";
// The most checks a file holds: one per row of both tables.
inline constexpr std::size_t kMaxLoopChecks = 2 * 244;

enum class CheckedTable { Read, Write };

// One row ticked as seen at the PLC.
struct LoopCheck {
    CheckedTable table = CheckedTable::Read;
    int row = 0;  // the row's number in its table, from 1, when it was checked
    // The row's cells then: register address, PROFIBUS high and low byte, mnemonic.
    std::string address, high, low, mnemonic;
    std::string value;      // the value as the window showed it
    std::string unit;       // its unit; empty when the row has none
    std::string checkedAt;  // ISO 8601 in UTC, whole seconds: "2026-12-18T09:15:30Z"
    std::string checkedBy;  // the name typed in the Live window
    bool operator==(const LoopCheck&) const = default;
};

// The value of a check with its unit, as the window and the report show it: "1450 rpm".
inline std::string ValueWithUnit(const LoopCheck& check) {
    return check.unit.empty() ? check.value : check.value + " " + check.unit;
}

// What a configuration folder's loopcheck.xml holds.
struct LoopCheckRecord {
    std::filesystem::path path;  // the file
    bool present = false;        // the file is there
    // Why the file could not be read (it names the file and, for a bad entry, its line); empty
    // when it was read or is missing. A refused file is never written over.
    std::string refusal;
    std::vector<LoopCheck> checks;  // in the order they were ticked

    bool Refused() const { return !refusal.empty(); }
};

// Reads `folder`/loopcheck.xml; never throws. A missing file has no checks. Refused: a file that
// cannot be read or is not a regular file of at most 16 MiB, one that is not well-formed XML, and
// one whose root is not LoopCheck or that holds anything but Check elements with a table
// ("read", "write"), a row 1 to 244, a time as written here and the other attributes, or more
// than kMaxLoopChecks of them.
LoopCheckRecord ReadLoopCheck(const std::filesystem::path& folder);

// The file's text for `checks`.
std::string LoopCheckXml(const std::vector<LoopCheck>& checks);

// Writes `folder`/loopcheck.xml atomically. Throws platform::FileError.
void WriteLoopCheck(const std::filesystem::path& folder, const std::vector<LoopCheck>& checks);

// Adds `check` to `folder`/loopcheck.xml as the file holds it now (read again, so that what another
// window wrote meanwhile stays) and writes it atomically; the checks the file then holds. Throws
// platform::FileError, also with the refusal of a file that cannot be read (it is not written).
std::vector<LoopCheck> AddLoopCheck(const std::filesystem::path& folder, const LoopCheck& check);
// The same, taking away the check equal to `check` (nothing when the file no longer holds it).
std::vector<LoopCheck> RemoveLoopCheck(const std::filesystem::path& folder, const LoopCheck& check);

// A row of a register table as the loop check matches it.
struct CheckedRow {
    CheckedTable table = CheckedTable::Read;
    int row = 0;
    std::string address, high, low;
};

// For each of `rows`, the index of the check that stands for it now: one of the same table whose
// register address and PROFIBUS bytes are the row's, one of the same row number first (a row
// moved by an inserted row keeps its check). Each check stands for one row at most.
std::vector<std::optional<std::size_t>> MatchChecks(const std::vector<LoopCheck>& checks,
                                                    const std::vector<CheckedRow>& rows);

}  // namespace tessel::project
