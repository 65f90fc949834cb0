// One configuration as a plain value: what its ParGen.xml and sdo.xml say, read once.
#include "project/Configuration.h"

#include <type_traits>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/XmlRules.h"
#include "project/ValuesFile.h"

namespace tessel::project {
namespace {

namespace fs = std::filesystem;

// Reads ParGen.xml and sdo.xml into one Configuration, compares configurations by content and
// writes them back. Both files go through ReadFile, which runs a reader and turns the errors it
// knows into a fault, a message and a kept copy of the error in that file's status. The two reads
// are independent, so a refused file does not keep the other from being read. Callers can inspect
// the status or have ThrowIfRefused raise the kept error later.
FileFault FaultOf(const platform::InputFileError& e) {
    return e.Fault() == platform::InputFault::Missing ? FileFault::Missing : FileFault::Unreadable;
}

FileFault FaultOf(const platform::XmlError& e) {
    return e.Problem().fault == platform::XmlFault::NotWellFormed ? FileFault::NotWellFormed
                                                                  : FileFault::Refused;
}

FileFault FaultOf(const SdoError&) {
    return FileFault::SectionMissing;
}

// Runs one file's reader; what it throws becomes the status's fault.
template <typename Read>
auto ReadFile(ProjectFileStatus& status, Read read) -> std::optional<decltype(read())> {
    // On success the status is left as it was. Exceptions of other types, such as running out of
    // memory, are not caught and reach the caller.
    try {
        return read();
    } catch (const platform::InputFileError& e) {
        NoteFault(status, e);
    } catch (const platform::XmlError& e) {
        NoteFault(status, e);
    } catch (const SdoError& e) {
        NoteFault(status, e);
    }
    return std::nullopt;
}

// A file not read at all, as a missing file reads.
void NoteNotRead(ProjectFileStatus& status) {
    // Message and error stay empty, as nothing was tried.
    status.fault = FileFault::Missing;
}

// Missing and "built without it" are one for a comparison of content.
bool AlikeFaults(FileFault a, FileFault b) {
    // A value built in memory without a part has fault None, one read from a folder lacking the
    // file has Missing; both count as absent. Missing against Refused stays unequal.
    const auto absent = [](FileFault f) { return f == FileFault::None || f == FileFault::Missing; };
    return a == b || (absent(a) && absent(b));
}

}  // namespace

void NoteFault(ProjectFileStatus& status, const platform::InputFileError& e) {
    status.fault = FaultOf(e);
    status.message = e.what();
    // A copy, because the caught exception ends with its handler while the status lives on.
    status.error = e;
}

void NoteFault(ProjectFileStatus& status, const platform::XmlError& e) {
    status.fault = FaultOf(e);
    status.message = e.what();
    status.error = e;
}

void NoteFault(ProjectFileStatus& status, const SdoError& e) {
    status.fault = FaultOf(e);
    status.message = e.what();
    status.error = e;
}

std::string ProjectFileStatus::Name() const {
    return platform::PathToUtf8(path.filename());
}

int ProjectFileStatus::Line() const {
    // Only XML errors carry a line; with any other content the pointer is null and the result is
    // 0.
    const auto* xml = std::get_if<platform::XmlError>(&error);
    return xml ? xml->Problem().line : 0;
}

void ProjectFileStatus::ThrowIfRefused() const {
    // This test has to come first: a missing file's status can also hold an InputFileError, which
    // must not be thrown.
    if (!Refused()) return;
    std::visit(
        [this](const auto& e) {
            using Error = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<Error, std::monostate>) {
                if (fault == FileFault::ValueRefused) throw ValuesFileError(message);
                throw platform::FileError(message);  // a status made by hand
            } else {
                // Each alternative is thrown as its own type, so callers can catch it as if the
                // reader had just failed.
                throw e;
            }
        },
        error);
}

SdoMap Configuration::MapCells(std::size_t maxRowsPerSection) const {
    return registerMap ? registerMap->Cells(maxRowsPerSection) : SdoMap{};
}

bool Configuration::operator==(const Configuration& other) const {
    // Messages, errors and paths are left out: two files with the same fault compare equal even if
    // their reasons differ in detail.
    return AlikeFaults(parGenFile.fault, other.parGenFile.fault) &&
           AlikeFaults(sdoFile.fault, other.sdoFile.fault) &&
           communication == other.communication && registerMap == other.registerMap;
}

Configuration ReadConfigurationFiles(const fs::path& parGenPath, const fs::path& sdoPath) {
    Configuration config;
    // With an empty path the status keeps its default bare file name, so messages still have a
    // name to show.
    if (!parGenPath.empty()) config.parGenFile.path = parGenPath;
    if (!sdoPath.empty()) config.sdoFile.path = sdoPath;
    if (parGenPath.empty()) {
        NoteNotRead(config.parGenFile);
    } else {
        config.communication = ReadFile(config.parGenFile, [&] { return ReadParGen(parGenPath); });
    }
    if (sdoPath.empty()) {
        NoteNotRead(config.sdoFile);
    } else {
        config.registerMap = ReadFile(config.sdoFile, [&] { return ReadSdoSections(sdoPath); });
    }
    return config;
}

Configuration ReadConfiguration(const fs::path& folder, ConfigurationFiles which) {
    const bool parGen = which != ConfigurationFiles::RegisterMapOnly;
    const bool sdo = which != ConfigurationFiles::CommunicationOnly;
    // An empty path tells ReadConfigurationFiles to skip that file and mark it missing.
    Configuration config = ReadConfigurationFiles(parGen ? folder / "ParGen.xml" : fs::path(),
                                                  sdo ? folder / "sdo.xml" : fs::path());
    // A file left out still says where it would have been.
    config.parGenFile.path = folder / "ParGen.xml";
    config.sdoFile.path = folder / "sdo.xml";
    return config;
}

void WriteConfiguration(const fs::path& folder, const Configuration& config) {
    // A part without a value is skipped, so a file already in the folder stays as it is.
    // ParGen.xml goes first; if writing sdo.xml then throws, the new ParGen.xml remains.
    if (config.communication) {
        platform::WriteFileAtomic(folder / "ParGen.xml", CommunicationXml(*config.communication));
    }
    if (config.registerMap) {
        platform::WriteFileAtomic(folder / "sdo.xml", RegisterMapXml(*config.registerMap));
    }
}

}  // namespace tessel::project
