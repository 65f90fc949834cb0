// loopcheck.xml: the loop check of a configuration, the rows the commissioning engineer saw
// arrive at the PLC, with the value, the time and the name.
#include "project/LoopCheckFile.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include <pugixml.hpp>

#include "platform/AtomicFile.h"
#include "platform/IntConv.h"
#include "platform/Paths.h"
#include "platform/TimeText.h"
#include "platform/XmlRules.h"

namespace tessel::project {
namespace {

namespace fs = std::filesystem;

// Reads, checks, changes and writes the list of ticked rows in loopcheck.xml, and pairs its
// entries with the rows of a register table. ReadLoopCheck goes through ReadChecks and ReadCheck
// and turns the faults they throw into the refusal text of the record. AddLoopCheck and
// RemoveLoopCheck start from ChecksNow, which throws that refusal before anything is written, then
// change the list and write the file whole. MatchChecks works on lists in memory and touches no
// file.
constexpr const char* kRoot = "LoopCheck";
constexpr const char* kCheck = "Check";
// kMaxLoopChecks in the header and the message in ReadCheck hold the same 244 as figures of their
// own, so the three must change together.
constexpr int kLastRow = 244;

// The text attributes of a check, in the order they are written after Table and Row.
struct TextAttribute {
    const char* name;
    std::string LoopCheck::*member;
};
// ReadCheck and LoopCheckXml both walk this table, so an entry added here is read and written
// alike.
constexpr TextAttribute kTexts[] = {
    {"Address", &LoopCheck::address},     {"Add_Profi_Hi", &LoopCheck::high},
    {"Add_Profi_Lo", &LoopCheck::low},    {"Mnemonic", &LoopCheck::mnemonic},
    {"Value", &LoopCheck::value},         {"Unit", &LoopCheck::unit},
    {"CheckedAt", &LoopCheck::checkedAt}, {"CheckedBy", &LoopCheck::checkedBy},
};

// ReadCheck accepts exactly these two words; a change here must be made there too, or written
// files are refused.
const char* TableName(CheckedTable table) {
    return table == CheckedTable::Write ? "write" : "read";
}

// A check the file cannot hold: what is wrong, on which line.
class BadCheck : public std::runtime_error {
  public:
    BadCheck(int line, const std::string& what)
        : std::runtime_error("line " + std::to_string(line) + ": " + what) {}
};

LoopCheck ReadCheck(pugi::xml_node node, int line) {
    // ReadChecks drops comments only, so stray text between the elements ends here as well.
    if (node.type() != pugi::node_element || std::string_view(node.name()) != kCheck)
        throw BadCheck(line, std::string("only ") + kCheck + " elements belong in " + kRoot);
    LoopCheck check;
    // pugixml gives an empty string for an absent attribute, so a check without Table fails the
    // test below like one with an unknown word.
    const std::string table = node.attribute("Table").value();
    if (table != "read" && table != "write")
        throw BadCheck(line, "Table must be read or write, not \"" + table + "\"");
    check.table = table == "write" ? CheckedTable::Write : CheckedTable::Read;
    const std::string row = node.attribute("Row").value();
    const auto number = platform::ParseInt(row);
    // "1" and "244" pass; "0", "245" and text that is no number are refused.
    if (!number || *number < 1 || *number > kLastRow)
        throw BadCheck(line, "Row must be a number from 1 to 244, not \"" + row + "\"");
    check.row = *number;
    for (const TextAttribute& attribute : kTexts)
        check.*attribute.member = node.attribute(attribute.name).value();
    // The time is parsed only to test it; the member keeps the text as the file has it.
    if (!platform::ParseUtcText(check.checkedAt))
        throw BadCheck(line, "CheckedAt must be a time such as 2026-12-18T09:15:30Z, not \"" +
                                 check.checkedAt + "\"");
    return check;
}

std::vector<LoopCheck> ReadChecks(const fs::path& file) {
    pugi::xml_document doc;
    const platform::XmlLines lines = platform::LoadXmlFile(doc, file);
    const pugi::xml_node root = platform::DocumentRoot(doc);
    if (root.type() != pugi::node_element || std::string_view(root.name()) != kRoot)
        throw BadCheck(lines.LineOf(root), std::string("the file must start with ") + kRoot);
    std::vector<LoopCheck> checks;
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_comment) continue;
        // Tested before the entry is read: 488 checks pass, and the message carries the line of
        // the 489th.
        if (checks.size() == kMaxLoopChecks)
            throw BadCheck(lines.LineOf(node), "more than " + std::to_string(kMaxLoopChecks) +
                                                   " checks (one per row of both tables)");
        checks.push_back(ReadCheck(node, lines.LineOf(node)));
    }
    return checks;
}

// The file's checks as they are now; throws its refusal.
std::vector<LoopCheck> ChecksNow(const fs::path& folder) {
    LoopCheckRecord record = ReadLoopCheck(folder);
    // A refused record comes back with no checks. Without this throw the file would look empty,
    // and the next write would replace it.
    if (record.Refused()) throw platform::FileError(record.refusal);
    return std::move(record.checks);
}

// The mnemonic is left out, so a row that was only renamed keeps its check.
bool SameCells(const LoopCheck& check, const CheckedRow& row) {
    return check.table == row.table && check.address == row.address && check.high == row.high &&
           check.low == row.low;
}

}  // namespace

LoopCheckRecord ReadLoopCheck(const fs::path& folder) {
    LoopCheckRecord record;
    record.path = folder / kLoopCheckFileName;
    std::error_code ec;
    // symlink_status does not follow links, so a link to nothing counts as present and goes on to
    // the reader, instead of passing for a folder without checks.
    record.present = fs::symlink_status(record.path, ec).type() != fs::file_type::not_found;
    if (!record.present) return record;
    try {
        record.checks = ReadChecks(record.path);
    } catch (const BadCheck& e) {
        record.refusal = "The file \"" + platform::ShownPath(record.path) + "\", " + e.what() + ".";
    } catch (const platform::XmlError& e) {
        record.refusal = e.what();
    } catch (const platform::FileError& e) {
        record.refusal = e.what();
    }
    if (record.Refused()) record.checks.clear();
    return record;
}

std::string LoopCheckXml(const std::vector<LoopCheck>& checks) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(kRoot);
    for (const LoopCheck& check : checks) {
        pugi::xml_node node = root.append_child(kCheck);
        node.append_attribute("Table").set_value(TableName(check.table));
        node.append_attribute("Row").set_value(std::to_string(check.row).c_str());
        for (const TextAttribute& attribute : kTexts)
            node.append_attribute(attribute.name).set_value((check.*attribute.member).c_str());
    }
    return platform::XmlToString(doc);
}

void WriteLoopCheck(const fs::path& folder, const std::vector<LoopCheck>& checks) {
    platform::WriteFileAtomic(folder / kLoopCheckFileName, LoopCheckXml(checks));
}

std::vector<LoopCheck> AddLoopCheck(const fs::path& folder, const LoopCheck& check) {
    std::vector<LoopCheck> checks = ChecksNow(folder);
    if (checks.size() >= kMaxLoopChecks) {
        throw platform::FileError("The file \"" + platform::ShownPath(folder / kLoopCheckFileName) +
                                  "\" holds " + std::to_string(kMaxLoopChecks) +
                                  " checks already, one per row of both tables.");
    }
    checks.push_back(check);
    WriteLoopCheck(folder, checks);
    return checks;
}

std::vector<LoopCheck> RemoveLoopCheck(const fs::path& folder, const LoopCheck& check) {
    std::vector<LoopCheck> checks = ChecksNow(folder);
    // Equality takes in all the fields, time and name too, so another check of the same row stays.
    // Of two identical entries the first goes.
    const auto found = std::find(checks.begin(), checks.end(), check);
    if (found == checks.end()) return checks;
    checks.erase(found);
    WriteLoopCheck(folder, checks);
    return checks;
}

// The pass by row number must finish for all rows before the looser one starts. Say checks 0 and 1
// were made on rows 3 and 4 with equal cells, and an inserted row has moved both to 4 and 5. The
// first pass gives row 4 check 1, the second gives row 5 check 0. In a single loose pass row 4
// would take check 0.
std::vector<std::optional<std::size_t>> MatchChecks(const std::vector<LoopCheck>& checks,
                                                    const std::vector<CheckedRow>& rows) {
    std::vector<std::optional<std::size_t>> matched(rows.size());
    std::vector<bool> taken(checks.size(), false);
    // First the checks of the same row number, then any other with the same cells.
    for (const bool sameNumber : {true, false}) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (matched[r]) continue;
            for (std::size_t c = 0; c < checks.size(); ++c) {
                // taken holds over both passes, which keeps a check from standing for two rows
                // with equal cells.
                if (taken[c] || !SameCells(checks[c], rows[r])) continue;
                if (sameNumber && checks[c].row != rows[r].row) continue;
                matched[r] = c;
                taken[c] = true;
                break;
            }
        }
    }
    return matched;
}

}  // namespace tessel::project
