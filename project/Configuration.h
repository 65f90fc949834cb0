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
#include <variant>

#include "platform/InputFile.h"
#include "platform/XmlRules.h"

#include "project/ParGenFile.h"
#include "project/SdoFile.h"

namespace tessel::project {

// How reading a project file went. Each consumer has its own rule for a missing file (the
// dialogs' defaults, generation 0); a file that is there but cannot be used is never taken for a
// missing one.
enum class FileFault {
    None,            // read (or a value built in memory)
    Missing,         // nothing of that name: the consumer's rule for a missing file applies
    Unreadable,      // there, but it cannot be read: a link loop, a link to nothing, no permission,
                     // a folder, a pipe or a device in its place, larger than 16 MiB
    NotWellFormed,   // not well-formed XML
    Refused,         // well-formed, but plainly broken: a second root element, a key or an
                     // attribute twice, a control character
    SectionMissing,  // sdo.xml without ProfiBUS_IN or ProfiBUS_OUT
    ValueRefused,    // values.xml with a value no description can have
};

// What reading threw, kept whole so that a message in the user's language or a way out can take
// its parts: the file and the system's reason (platform::InputFileError), the line and the
// problem (platform::XmlError), the section (SdoError). A ValueRefused fault keeps its message
// alone.
using FileFaultError =
    std::variant<std::monostate, platform::InputFileError, platform::XmlError, SdoError>;

// How reading one project file went.
struct ProjectFileStatus {
    std::filesystem::path path;  // the file read, or its bare name for a value built in memory
    FileFault fault = FileFault::None;
    std::string message;  // the reason in English, naming the file; empty when it was read
    FileFaultError error;

    bool Missing() const { return fault == FileFault::Missing; }
    // There, but not usable: every fault but Missing.
    bool Refused() const { return fault != FileFault::None && fault != FileFault::Missing; }
    // The line the fault names (NotWellFormed, Refused); 0 otherwise or when not known.
    int Line() const;
    // The file's name, for messages.
    std::string Name() const;
    // Throws what reading the file refused, as its reader threw it: platform::InputFileError,
    // platform::XmlError, SdoError or ValuesFileError (project/ValuesFile.h). Nothing without a
    // fault, nor for a missing file.
    void ThrowIfRefused() const;
};

// Records in `status` what reading its file threw: the fault, the message and the error itself.
void NoteFault(ProjectFileStatus& status, const platform::InputFileError& e);
void NoteFault(ProjectFileStatus& status, const platform::XmlError& e);
void NoteFault(ProjectFileStatus& status, const SdoError& e);

struct Configuration {
    ProjectFileStatus parGenFile{"ParGen.xml", FileFault::None, {}, {}};
    // No value when ParGen.xml is missing or refused (parGenFile says which).
    std::optional<CommunicationParameters> communication;
    ProjectFileStatus sdoFile{"sdo.xml", FileFault::None, {}, {}};
    // No value when sdo.xml is missing or refused (sdoFile says which).
    std::optional<RegisterMapSections> registerMap;

    // The register map as the tables show it: the first `maxRowsPerSection` rows of each section
    // as cell texts, with the totals; empty without a map.
    SdoMap MapCells(std::size_t maxRowsPerSection = kTableRows) const;

    // The same content: each file present, absent or refused alike, and the same texts. Where
    // the files were and on which lines their values stood do not count; a missing file and a
    // value built without that part are alike.
    bool operator==(const Configuration& other) const;
};

// Which of the two files an action needs.
enum class ConfigurationFiles { Both, CommunicationOnly, RegisterMapOnly };

// Reads the configuration in `folder` (ParGen.xml and sdo.xml), each file once. Never throws for
// a file: a missing one leaves its part without a value (FileFault::Missing), one that cannot be
// read or is refused is described in its status. A file not asked for reads as missing.
Configuration ReadConfiguration(const std::filesystem::path& folder,
                                ConfigurationFiles which = ConfigurationFiles::Both);
// The same from two files named on their own; an empty path is not read (missing).
Configuration ReadConfigurationFiles(const std::filesystem::path& parGenPath,
                                     const std::filesystem::path& sdoPath);

// Writes the parts that have a value into `folder` (ParGen.xml, sdo.xml), each atomically.
// Throws platform::FileError.
void WriteConfiguration(const std::filesystem::path& folder, const Configuration& config);

}  // namespace tessel::project
