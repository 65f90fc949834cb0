// One configuration as a plain value: what its ParGen.xml and sdo.xml say, read once.
#pragma once
// A configuration is read from its folder once per user action and handed to every consumer:
// the dialogs, both image compilers, the GSD writer, the checker, the byte map, the report, the
// CSV transfer and tessel-cli. The value holds what the files say and nothing more: every element
// of ParGen.xml as the text read, both sections of sdo.xml as rows of attribute texts (absent
// kept apart from empty in both), the line each came from and, per file, whether it was there
// and why it could not be read. Each consumer applies its own conversions, defaults and rules
// for a missing or unreadable file. Only project/ opens the project files.
//
// Typical use:
//   const project::Configuration config = project::ReadConfiguration(folder);
//   config.parGenFile.ThrowIfRefused();  // or report config.parGenFile.message as a finding
//   if (config.communication) port = config.communication->IntOr("TCP_PORT", 502);
//   for (const project::SdoRow& row : config.MapCells().in) ...
#include <filesystem>
#include <optional>
#include <string>

#include "project/ParGenFile.h"
#include "project/SdoFile.h"

namespace tessel::project {

// Why a project file that is there could not be read.
enum class FileFault {
    None,
    Unreadable,      // cannot be read, is not a regular file or is larger than 16 MiB
    NotWellFormed,   // not well-formed XML
    SectionMissing,  // sdo.xml without ProfiBUS_IN or ProfiBUS_OUT
    ValueRefused,    // values.xml with a value no description can have
};

// How reading one project file went.
struct ProjectFileStatus {
    std::filesystem::path path;  // the file read, or its bare name for a value built in memory
    FileFault fault = FileFault::None;
    std::string message;  // the reason, naming the file; empty without a fault

    bool Refused() const { return fault != FileFault::None; }
    // The file's name, for messages.
    std::string Name() const;
    // Throws what reading the file refused, with its message: platform::FileError,
    // platform::XmlError, SdoError or ValuesFileError (project/ValuesFile.h). Nothing without a
    // fault.
    void ThrowIfRefused() const;
};

struct Configuration {
    ProjectFileStatus parGenFile{"ParGen.xml", FileFault::None, {}};
    // No value when ParGen.xml is missing or refused (parGenFile says which).
    std::optional<CommunicationParameters> communication;
    ProjectFileStatus sdoFile{"sdo.xml", FileFault::None, {}};
    // No value when sdo.xml is missing or refused (sdoFile says which).
    std::optional<RegisterMapSections> registerMap;

    // The register map as the tables show it: the first `maxRowsPerSection` rows of each section
    // as cell texts, with the totals; empty without a map.
    SdoMap MapCells(std::size_t maxRowsPerSection = kTableRows) const;

    // The same content: each file present, missing or refused alike, and the same texts. Where
    // the files were and on which lines their values stood do not count.
    bool operator==(const Configuration& other) const;
};

// Which of the two files an action needs.
enum class ConfigurationFiles { Both, CommunicationOnly, RegisterMapOnly };

// Reads the configuration in `folder` (ParGen.xml and sdo.xml), each file once. Never throws for
// a file: a missing one leaves its part without a value, one that cannot be read is described in
// its status. A file not asked for reads as missing.
Configuration ReadConfiguration(const std::filesystem::path& folder,
                                ConfigurationFiles which = ConfigurationFiles::Both);
// The same from two files named on their own; an empty path is not read (missing).
Configuration ReadConfigurationFiles(const std::filesystem::path& parGenPath,
                                     const std::filesystem::path& sdoPath);

// Writes the parts that have a value into `folder` (ParGen.xml, sdo.xml), each atomically.
// Throws platform::FileError.
void WriteConfiguration(const std::filesystem::path& folder, const Configuration& config);

}  // namespace tessel::project
