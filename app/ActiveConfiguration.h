// The configuration the user works on: its name, its folder and the paths of its two files.
#pragma once
#include <filesystem>
#include <string>

namespace tessel {

// The open configuration, or none. Open and Close are the only ways to change it, so the name,
// the folder and the file paths always belong together.
class ActiveConfiguration {
  public:
    // Makes projectsDir/name the open configuration. A name that is not one plain path component
    // throws std::invalid_argument and changes nothing.
    void Open(const std::filesystem::path& projectsDir, const std::string& name);
    // No configuration open: the name and every path are empty.
    void Close();

    bool IsOpen() const { return !folder_.empty(); }
    const std::string& Name() const { return name_; }
    // The configuration's folder; empty while none is open.
    const std::filesystem::path& Folder() const { return folder_; }
    // Folder()/ParGen.xml and Folder()/sdo.xml; empty while none is open.
    std::filesystem::path ParGenPath() const;
    std::filesystem::path SdoPath() const;

  private:
    std::string name_;
    std::filesystem::path folder_;
};

}  // namespace tessel
