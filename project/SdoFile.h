// sdo.xml, the register map of a configuration: reader and writer.
#pragma once
#include <cstddef>
#include <filesystem>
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

// The register access map: ProfiBUS_IN from the Modbus Read table, ProfiBUS_OUT from the
// Modbus Write table.
struct SdoMap {
    std::vector<SdoRow> in, out;
    // Number of child nodes each section held in the file (may exceed the rows kept).
    std::size_t inTotal = 0, outTotal = 0;
};

// The whole sdo.xml text: no declaration, root COBID, then the comment "SW_VERSION = 2.005" at
// document level; both sections always, one row element per row with the four attributes in
// order (escaped by the writer). At most kTableRows rows per section are written.
std::string SdoToXml(const SdoMap& map);

// Writes sdo.xml atomically (platform::FileError on failure).
void WriteSdo(const std::filesystem::path& file, const SdoMap& map);

// Reads sdo.xml: the first child node is the root; its ProfiBUS_IN and ProfiBUS_OUT are walked by
// position, every child node a row whatever its name, a missing attribute as empty text; at most
// maxRowsPerSection rows are kept per section. Throws platform::XmlError (not well-formed),
// platform::FileError (unreadable, a missing file included: callers that give a missing file a
// meaning of their own test for it first) or SdoError (a section is missing; the text names the
// file and the section).
SdoMap ReadSdo(const std::filesystem::path& file, std::size_t maxRowsPerSection = kTableRows);

class SdoError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace tessel::project
