// tessel-cli map export and map import: the register map as CSV, from the command line.
#include "tools/tessel-cli/MapCommands.h"

#include <filesystem>
#include <iostream>
#include <string>

#include "localisation/FillText.h"
#include "localisation/UiTexts.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "project/Configuration.h"
#include "project/RegisterMapCsv.h"
#include "project/RegisterMapModel.h"
#include "project/RegisterMapTransfer.h"
#include "project/SdoFile.h"
#include "project/ValuesFile.h"
#include "tools/tessel-cli/CliSupport.h"

namespace tessel::cli {

// A const at namespace scope is normally visible in its own file only; the extern declaration in
// MapCommands.h, included above, is what lets other files link to this text. The separators and
// options it names are those that SeparatorNamed, RunExport and RunImport accept, so change them
// together.
const char* const kMapHelp =
    "  tessel-cli map export DIR [FILE] [--sep ';']\n"
    "      Writes the register map of DIR/sdo.xml as CSV: the header line\n"
    "      table,address,profibus_high,profibus_low,mnemonic, then one line per row, the\n"
    "      Modbus Read table (read) first, then Modbus Write (write). Where DIR/values.xml\n"
    "      describes a register of the map, every line also carries the value columns\n"
    "      type,scale,offset,unit,note of its row's register (numbers with a point). Commas\n"
    "      separate the\n"
    "      fields unless --sep gives ';' or tab. Without FILE the text goes to standard\n"
    "      output; a FILE is replaced atomically and starts with a UTF-8 byte-order mark.\n"
    "\n"
    "  tessel-cli map import DIR FILE [--allow-empty]\n"
    "      Reads a CSV file as a spreadsheet saves it (comma, semicolon or tab, or the\n"
    "      separator a first line \"sep=;\" names; UTF-8 with or without a byte-order mark,\n"
    "      UTF-16, or Windows-1252) and replaces DIR/sdo.xml, after checking every row as OK\n"
    "      in Set Access does against the byte counts of DIR/ParGen.xml. The first fault is\n"
    "      named with its CSV line; sdo.xml is then untouched. A file with the value\n"
    "      columns after mnemonic (type,scale,offset,unit and, if wanted, note) replaces\n"
    "      DIR/values.xml with them too, checked the same way (an unknown type is refused\n"
    "      with its line); a file without them leaves values.xml as it is, so that each\n"
    "      register keeps its description. Rows without a register\n"
    "      address are left out with a warning that names their lines. A file without any\n"
    "      row would empty the map: it is refused unless --allow-empty is given.\n";

namespace {

namespace fs = std::filesystem;

// "1 Modbus Read row", "2 Modbus Read rows".
std::string RowCount(std::size_t rows, const char* table) {
    return std::to_string(rows) + " " + table + (rows == 1 ? " row" : " rows");
}

// No value for any other name, the empty one included; RunExport then gives no value either, and
// the caller shows the usage. The word "tab" is there because a real tab character is hard to type
// in a shell.
std::optional<char> SeparatorNamed(const std::string& name) {
    if (name == ",") return ',';
    if (name == ";") return ';';
    if (name == "tab" || name == "\t") return '\t';
    return std::nullopt;
}

// Reads and checks everything before it writes, so an exception from a check leaves an existing
// FILE as it was. Warnings go to standard error, since standard output may be carrying the CSV
// itself.
int ExportMap(const fs::path& dir, const std::optional<std::string>& file, char separator) {
    RequireConfigurationFolder(dir);
    const project::Configuration config =
        project::ReadConfiguration(dir, project::ConfigurationFiles::RegisterMapOnly);
    // A refused sdo.xml or values.xml has to end the command here, before a CSV is made from what
    // was read of it.
    config.sdoFile.ThrowIfRefused();
    const project::ValuesRead values = project::ReadValues(dir);
    values.file.ThrowIfRefused();
    const project::SdoMap map = config.MapCells(project::kTableRows);
    // Set Access shows and saves the first rows of a longer section; so does the export.
    for (const auto& [total, table] : {std::pair{map.inTotal, Text::ModbusReadTab},
                                       std::pair{map.outTotal, Text::ModbusWriteTab}}) {
        // A section of exactly kTableRows rows fits and gives no warning; one row more does. The
        // warning leaves the exit status at kExitOk.
        if (total <= project::kTableRows) continue;
        std::cerr << "warning: "
                  << FillText(BuiltInTexts()[Text::CheckSectionTooLong],
                              {BuiltInTexts()[table], std::to_string(total)})
                  << "\n";
    }
    // The second option is true only when there is a FILE: the byte-order mark belongs in a file
    // that a spreadsheet opens, not in text piped to another program.
    const std::string text = project::MapToCsv(map, {separator, file.has_value()}, values.values);
    if (!file) {
        std::cout << text << std::flush;
        return kExitOk;
    }
    const fs::path target = platform::PathFromUtf8(*file);
    platform::WriteFileAtomic(target, text);
    // Reached only when the write did not throw, so a printed path means that the file is in
    // place.
    std::cout << platform::ShownPath(target) << "\n";
    return kExitOk;
}

// Every check comes before WriteSdo: a faulty row or a map that is empty without leave returns
// kExitFailed with the folder unchanged.
int ImportMap(const fs::path& dir, const fs::path& file, bool allowEmpty) {
    RequireConfigurationFolder(dir);
    // The limits come from the folder that is imported into, not from the CSV, so the same file
    // can pass for one configuration and fail for another.
    const project::ByteBounds bounds = project::ByteBoundsOf(
        project::ReadConfiguration(dir, project::ConfigurationFiles::CommunicationOnly));
    const project::MapImport imported =
        project::ImportMapCsv(project::ReadMapCsvFile(file), bounds, BuiltInTexts());
    // Without a map there is only the fault text. This return must stay ahead of the code below,
    // which dereferences imported.map.
    if (!imported.map) {
        std::cerr << imported.fault << "\n";
        return kExitFailed;
    }
    const std::string leftOut = project::UnusedRowsWarning(imported, BuiltInTexts());
    // Told before the test for an empty map, so that a user whose file is then refused has already
    // read which rows were left out.
    if (!leftOut.empty()) std::cerr << "warning: " << leftOut << "\n";
    if (imported.Empty() && !allowEmpty) {
        std::cerr << "The file holds no register rows; importing it would empty the map. "
                     "--allow-empty imports it all the same.\n";
        return kExitFailed;
    }
    project::WriteSdo(dir / "sdo.xml", *imported.map);
    // Without value columns in the CSV there is nothing to write, and the present values.xml keeps
    // describing the registers.
    if (imported.values) project::WriteValues(dir, *imported.values);
    // One line such as "3 Modbus Read rows, 1 Modbus Write row, DIR/sdo.xml"; the path of
    // values.xml follows only when that file was written too.
    std::cout << RowCount(imported.map->in.size(), "Modbus Read") << ", "
              << RowCount(imported.map->out.size(), "Modbus Write") << ", "
              << platform::ShownPath(dir / "sdo.xml")
              << (imported.values ? ", " + platform::ShownPath(dir / "values.xml") : "") << "\n";
    return kExitOk;
}

// map export DIR [FILE] [--sep SEP], the options in any order after DIR.
std::optional<int> RunExport(const std::vector<std::string>& args) {
    // The arguments are counted with "map" and "export" in front, so DIR is args[2] and three is
    // the least that makes a command.
    if (args.size() < 3) return std::nullopt;
    std::optional<std::string> file;
    char separator = ',';
    for (std::size_t i = 3; i < args.size(); ++i) {
        if (args[i] == "--sep") {
            if (i + 1 == args.size()) return std::nullopt;
            // The increment consumes the separator, so the loop does not take it for FILE. In "map
            // export d --sep ; out.csv" the option is at 3, its value at 4, and the loop goes on
            // at 5 with the file. If --sep is repeated, the last one counts.
            const auto named = SeparatorNamed(args[++i]);
            if (!named) return std::nullopt;
            separator = *named;
        } else if (!file && !args[i].empty()) {
            file = args[i];
        } else {
            // A second file name or an empty argument makes the whole command not understood.
            return std::nullopt;
        }
    }
    return ExportMap(platform::PathFromUtf8(args[2]), file, separator);
}

// map import DIR FILE [--allow-empty], the option anywhere after import.
std::optional<int> RunImport(const std::vector<std::string>& args) {
    std::vector<std::string> operands;
    bool allowEmpty = false;
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--allow-empty") {
            allowEmpty = true;
        } else {
            operands.push_back(args[i]);
        }
    }
    // DIR and FILE are told apart by their order alone, so exactly two operands must remain once
    // the option is taken out.
    if (operands.size() != 2) return std::nullopt;
    return ImportMap(platform::PathFromUtf8(operands[0]), platform::PathFromUtf8(operands[1]),
                     allowEmpty);
}

}  // namespace

std::optional<int> RunMapCommand(const std::vector<std::string>& args) {
    // The test for an empty list comes first because args[0] may be read only after it. No value
    // means "not understood"; a command that ran and failed returns a status instead.
    if (args.empty() || args[0] != "map" || args.size() < 2) return std::nullopt;
    if (args[1] == "export") return RunExport(args);
    if (args[1] == "import") return RunImport(args);
    return std::nullopt;
}

}  // namespace tessel::cli
