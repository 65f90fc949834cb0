// The configuration the user works on: its name, its folder and the paths of its two files.
#include "app/ActiveConfiguration.h"

#include <stdexcept>

#include "platform/Paths.h"

namespace tessel {

void ActiveConfiguration::Open(const std::filesystem::path& projectsDir, const std::string& name) {
    if (!platform::IsPlainPathComponent(name))
        throw std::invalid_argument("\"" + name + "\" is not a configuration name.");
    folder_ = projectsDir / platform::PathFromUtf8(name);
    name_ = name;
}

void ActiveConfiguration::Close() {
    name_.clear();
    folder_.clear();
}

std::filesystem::path ActiveConfiguration::ParGenPath() const {
    return IsOpen() ? folder_ / "ParGen.xml" : std::filesystem::path();
}

std::filesystem::path ActiveConfiguration::SdoPath() const {
    return IsOpen() ? folder_ / "sdo.xml" : std::filesystem::path();
}

}  // namespace tessel
