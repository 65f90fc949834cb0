// One configuration as a plain value: what its ParGen.xml and sdo.xml say, read once.
#include "project/Configuration.h"

#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/XmlRules.h"
#include "project/ValuesFile.h"

namespace tessel::project {
namespace {

namespace fs = std::filesystem;

// Runs one file's reader; what it throws becomes the status's fault.
template <typename Read>
auto ReadFile(ProjectFileStatus& status, Read read) -> decltype(read()) {
    try {
        return read();
    } catch (const platform::XmlError& e) {
        status.fault = FileFault::NotWellFormed;
        status.message = e.what();
    } catch (const SdoError& e) {
        status.fault = FileFault::SectionMissing;
        status.message = e.what();
    } catch (const platform::FileError& e) {
        status.fault = FileFault::Unreadable;
        status.message = e.what();
    }
    return {};
}

bool Exists(const fs::path& file) {
    std::error_code ec;
    return !file.empty() && fs::exists(file, ec);
}

}  // namespace

std::string ProjectFileStatus::Name() const {
    return platform::PathToUtf8(path.filename());
}

void ProjectFileStatus::ThrowIfRefused() const {
    switch (fault) {
        case FileFault::None:
            return;
        case FileFault::Unreadable:
            throw platform::FileError(message);
        case FileFault::NotWellFormed:
            throw platform::XmlError(message);
        case FileFault::SectionMissing:
            throw SdoError(message);
        case FileFault::ValueRefused:
            throw ValuesFileError(message);
    }
}

SdoMap Configuration::MapCells(std::size_t maxRowsPerSection) const {
    return registerMap ? registerMap->Cells(maxRowsPerSection) : SdoMap{};
}

bool Configuration::operator==(const Configuration& other) const {
    return parGenFile.fault == other.parGenFile.fault && sdoFile.fault == other.sdoFile.fault &&
           communication == other.communication && registerMap == other.registerMap;
}

Configuration ReadConfigurationFiles(const fs::path& parGenPath, const fs::path& sdoPath) {
    Configuration config;
    if (!parGenPath.empty()) config.parGenFile.path = parGenPath;
    if (!sdoPath.empty()) config.sdoFile.path = sdoPath;
    if (Exists(parGenPath)) {
        config.communication = ReadFile(config.parGenFile, [&] { return ReadParGen(parGenPath); });
    }
    if (Exists(sdoPath)) {
        config.registerMap =
            ReadFile(config.sdoFile, [&] { return std::optional(ReadSdoSections(sdoPath)); });
    }
    return config;
}

Configuration ReadConfiguration(const fs::path& folder, ConfigurationFiles which) {
    const bool parGen = which != ConfigurationFiles::RegisterMapOnly;
    const bool sdo = which != ConfigurationFiles::CommunicationOnly;
    Configuration config = ReadConfigurationFiles(parGen ? folder / "ParGen.xml" : fs::path(),
                                                  sdo ? folder / "sdo.xml" : fs::path());
    // A file left out still says where it would have been.
    config.parGenFile.path = folder / "ParGen.xml";
    config.sdoFile.path = folder / "sdo.xml";
    return config;
}

void WriteConfiguration(const fs::path& folder, const Configuration& config) {
    if (config.communication) {
        platform::WriteFileAtomic(folder / "ParGen.xml", CommunicationXml(*config.communication));
    }
    if (config.registerMap) {
        platform::WriteFileAtomic(folder / "sdo.xml", RegisterMapXml(*config.registerMap));
    }
}

}  // namespace tessel::project
