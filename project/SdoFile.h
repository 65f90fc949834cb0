// sdo.xml, the register map of a configuration: its rows, reader and writer.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessel::project {

// Data rows of each register table in the Set Access dialog.
inline constexpr std::size_t kTableRows = 244;

// One used table row: the cell texts exactly as typed.
struct SdoRow {
    std::string Address, Add_Profi_Hi, Add_Profi_Lo, Mnemonic;
    bool operator==(const SdoRow&) const = default;
};

// The register access map as the tables show it: ProfiBUS_IN from the Modbus Read table,
// ProfiBUS_OUT from the Modbus Write table.
struct SdoMap {
    std::vector<SdoRow> in, out;
    // Number of child nodes each section held in the file (may exceed the rows kept).
    std::size_t inTotal = 0, outTotal = 0;
};

// One row of a section as read: each of the four attributes, or no text when the attribute is
// absent (an empty attribute is an empty text), and the line the row stood on (0 when it did not
// come from a file). Every child node of a section is a row, whatever its kind or name.
struct RegisterRowAttributes {
    std::optional<std::string> Address, Add_Profi_Hi, Add_Profi_Lo, Mnemonic;
    int line = 0;

    // Every attribute present, with the cell texts.
    static RegisterRowAttributes FromCells(const SdoRow& cells);
    // The cell texts, an absent attribute as empty text.
    SdoRow Cells() const;
    // The same attributes, present or absent alike; the line does not count.
    bool operator==(const RegisterRowAttributes& other) const;
};

// A section longer than this cannot fit any configuration image (65536 bytes, at least 4 of them
// per row), so no reader needs more of its rows; they are counted all the same.
inline constexpr std::size_t kMaxRowsKept = 16384;

// One section of sdo.xml: its first kMaxRowsKept rows and how many child nodes it held.
struct RegisterSection {
    std::vector<RegisterRowAttributes> rows;
    std::size_t total = 0;
    int line = 0;  // of the section element; 0 when it did not come from a file
    bool operator==(const RegisterSection& other) const {
        return rows == other.rows && total == other.total;
    }
};

// What sdo.xml says: both sections, row by row.
struct RegisterMapSections {
    RegisterSection in, out;  // ProfiBUS_IN (Modbus Read), ProfiBUS_OUT (Modbus Write)

    // The map of the tables: every row present, `total` its row count.
    static RegisterMapSections FromCells(const SdoMap& map);
    // The cell texts of the first `maxRowsPerSection` rows of each section, with the totals.
    SdoMap Cells(std::size_t maxRowsPerSection = kTableRows) const;
    bool operator==(const RegisterMapSections&) const = default;
};

// The whole sdo.xml text: no declaration, root COBID, then the comment "SW_VERSION = 2.005" at
// document level; both sections always, one row element per row with its present attributes in
// order (escaped by the writer). At most kTableRows rows per section are written.
// WriteConfiguration (project/Configuration.h) writes it.
std::string RegisterMapXml(const RegisterMapSections& map);
// The same for what Set Access saves: all four attributes of every row.
std::string SdoToXml(const SdoMap& map);

// Writes sdo.xml atomically (platform::FileError on failure).
void WriteSdo(const std::filesystem::path& file, const SdoMap& map);

// Reads sdo.xml: the first child node is the root; its ProfiBUS_IN and ProfiBUS_OUT are walked by
// position, every child node a row whatever its name. Throws platform::XmlError (not
// well-formed, a second root, a section or a row's attribute twice, a control character),
// platform::InputFileError (missing, unreadable, not a regular file, larger than 16 MiB) or
// SdoError (a section is missing; the text names the file and the section). Consumers take it
// through ReadConfiguration (project/Configuration.h), which reads the folder's files once for one
// action.
RegisterMapSections ReadSdoSections(const std::filesystem::path& file);
// The same as the tables' cell texts, at most maxRowsPerSection rows per section.
SdoMap ReadSdo(const std::filesystem::path& file, std::size_t maxRowsPerSection = kTableRows);

// An sdo.xml without one of its two sections.
class SdoError : public std::runtime_error {
  public:
    SdoError(const std::filesystem::path& file, std::string section);
    const std::filesystem::path& File() const noexcept { return file_; }
    // ProfiBUS_IN or ProfiBUS_OUT.
    const std::string& Section() const noexcept { return section_; }

  private:
    std::filesystem::path file_;
    std::string section_;
};

}  // namespace tessel::project
