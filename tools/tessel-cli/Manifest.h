// The manifest of tessel-cli provision: one device per line, with its port, its name, the
// configuration it starts from and the values that make it this device.
#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessel::cli {

// The columns a manifest may have; port, name and template are required, the others optional and
// in any order.
enum class ManifestColumn {
    Port,
    Name,
    Template,
    Ip,
    Subnet,
    Gateway,
    ModbusPort,
    ProfibusAddress
};

// The column's name in the header.
std::string_view ColumnName(ManifestColumn column);

// A cell as it stands in the file (blanks around it and the apostrophe of a spreadsheet's text
// cell removed), and where: the file's line and the column's position from 1.
struct ManifestCell {
    std::string text;
    int line = 0;
    int column = 0;
};

struct ManifestLine {
    int line = 0;  // the line the record starts on, from 1
    ManifestCell port, name, templateDir;
    // The optional columns the file has, with the cells of this line (an empty cell keeps the
    // template's value).
    std::vector<std::pair<ManifestColumn, ManifestCell>> values;
};

// A manifest that cannot be used; the text names the line (and the column) at fault.
class ManifestError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The lines of a manifest, read from the bytes of its file with the rules of the register map's
// CSV files: UTF-8 with or without its mark, UTF-16 with its mark or plain Windows-1252; a comma,
// semicolon or tab as separator, found from the header or named by a first line "sep=;"; quoted
// fields as RFC 4180 has them. The header names each column once, in any letter case; a column
// that is not known is refused, so that a misspelt one does not leave its values unused. Blank
// lines are skipped. Throws ManifestError with "FILE line N: ..." or "FILE line N, column C
// (name): ...", `fileName` being the name the user gave.
std::vector<ManifestLine> ReadManifest(std::string_view fileBytes, const std::string& fileName);

// "FILE line N, column C (name)": where a cell stands, for messages about its value.
std::string CellPlace(const std::string& fileName, const ManifestCell& cell,
                      std::string_view column);

}  // namespace tessel::cli
