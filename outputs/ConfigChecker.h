// One check of a whole configuration folder: errors that would stop a step, warnings worth a look.
#pragma once
// The checker looks at a configuration (ParGen.xml and sdo.xml, project/Configuration.h) the way
// the configurator's dialogs and the image compiler take it and returns its findings, each in the
// language of the given text table. It writes nothing and never throws for a file's content.
//
// Errors are what a dialog or the image compiler would refuse:
//   - a project file that cannot be read, is not well-formed or lacks a section;
//   - a communication value out of the range Set Communication accepts (the dialog's own
//     message, with the value), and a Device_Type that names no generation
//     (project/DeviceGeneration.h);
//   - a register row cell out of the range Set Access accepts (the dialog's own message, naming
//     the table and row, with the value), for the rows Set Access shows;
//   - byte counts that need more than 255 GSD modules;
//   - anything else the image compiler refuses (for generation 0: a missing key, a value that is
//     not an integer, a map larger than the image store). The compiler is tried last, in memory,
//     and only when nothing else was found wrong, so each fault is reported once.
// Warnings are allowed through:
//   - no ParGen.xml, so the device would get the generation-0 defaults;
//   - an empty register map (no sdo.xml, or both sections empty);
//   - a section with more than 244 rows;
//   - a register address in more than one row of a table;
//   - a PROFIBUS byte used more than once (see outputs/ByteMap.h);
//   - a PROFIBUS byte used that lies outside the data the master exchanges (the byte count
//     itself, which Set Access accepts).
// Errors come first, then warnings; within each, in the order above, Modbus Read before Modbus
// Write, by row or byte.
//
// Typical use:
//   const outputs::CheckResult result =
//       outputs::CheckConfiguration(project::ReadConfiguration(folder), texts);
//   for (const outputs::Finding& f : result.findings) puts(outputs::FindingLine(f).c_str());
//   if (result.HasErrors()) ...
#include <cstddef>
#include <string>
#include <vector>

#include "localisation/UiTexts.h"
#include "outputs/MapTable.h"
#include "project/Configuration.h"

namespace tessel::outputs {

enum class Severity { Error, Warning };

enum class FindingKind {
    UnreadableFile,       // ParGen.xml or sdo.xml: unreadable, not well-formed, a section missing
    CommunicationValue,   // a field of Set Communication out of its range
    RegisterValue,        // a cell of a register row out of its range
    TooManyGsdModules,    // the byte counts need more than 255 GSD modules
    ImageRefused,         // the image compiler refuses the configuration
    NoCommunicationFile,  // no ParGen.xml: generation-0 defaults
    EmptyRegisterMap,     // no rows in either table
    SectionTooLong,       // more than 244 rows in a section
    RegisterUsedTwice,    // one register address in several rows of a table
    ByteUsedTwice,        // one PROFIBUS byte used more than once
    ByteOutsideExchange,  // a PROFIBUS byte used that the master does not exchange
};

struct Finding {
    Severity severity = Severity::Error;
    FindingKind kind = FindingKind::UnreadableFile;
    MapTable table = MapTable::None;
    int row = 0;        // table row from 1 (RegisterValue); 0 otherwise
    int byte = -1;      // PROFIBUS byte (ByteUsedTwice, ByteOutsideExchange); -1 otherwise
    std::string value;  // the refused text (CommunicationValue, RegisterValue); empty otherwise
    std::string text;   // the whole message, in the language of the text table
};

struct CheckResult {
    std::vector<Finding> findings;
    std::size_t Errors() const;
    std::size_t Warnings() const;
    bool HasErrors() const { return Errors() > 0; }
};

// Checks the configuration (read from an existing folder, see the caller's checks). Messages come
// from `texts`.
CheckResult CheckConfiguration(const project::Configuration& config, const UiTextTable& texts);

// What CheckConfiguration finds in the register rows alone, for the rows of `map` (numbered by
// their place in each section) with the bounds `byteIn` (Modbus Read) and `byteOut` (Modbus
// Write): the cells out of range (errors), then the warnings about registers and bytes used
// twice and bytes used outside the exchanged data.
std::vector<Finding> CheckRegisterMap(const project::SdoMap& map, std::int32_t byteIn,
                                      std::int32_t byteOut, const UiTextTable& texts);

// The one line shown under the register tables, counting those findings, for example
// "3 cells out of range, 1 PROFIBUS byte outside the exchanged data — see Byte Map"; empty when
// there are none.
std::string MapSummary(const std::vector<Finding>& findings, const UiTextTable& texts);

// The byte counts of ParGen.xml that Set Communication would refuse, as the check reports them:
// a GSD file is not written for them. Empty when both are in range (or absent).
std::vector<Finding> GsdByteCountFaults(const project::Configuration& config,
                                        const UiTextTable& texts);

// "error: TEXT" or "warning: TEXT", the line tessel-cli prints (the prefixes are not translated,
// so scripts can read them).
std::string FindingLine(const Finding& finding);

}  // namespace tessel::outputs
