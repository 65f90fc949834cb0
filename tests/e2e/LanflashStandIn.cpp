// Test stand-in for the maker's Ethernet updater, never shipped. Started from the folder it was
// copied into, it checks what the configurator must have prepared before starting it, and
// writes what it found to Lanflash.report beside itself:
//   arguments <count>            (the configurator passes none)
//   xml present|missing|malformed
//   ip <IP_Address_Dev>
//   file <Ope_FileName> present|missing   (one line per operation)
// Exit code 0 when all of it is as expected, 1 otherwise.
#include <filesystem>
#include <fstream>
#include <string>

#include <pugixml.hpp>

namespace fs = std::filesystem;

namespace {

fs::path OwnFolder(const char* argv0) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (ec ? fs::absolute(argv0) : self).parent_path();
}

// Checks Lanflash.xml; adds its lines to `report`; true when it is complete.
bool CheckParameterFile(const fs::path& file, std::ofstream& report) {
    if (!fs::exists(file)) {
        report << "xml missing\n";
        return false;
    }
    pugi::xml_document doc;
    if (!doc.load_file(file.c_str()) || std::string(doc.first_child().name()) != "Lanflash") {
        report << "xml malformed\n";
        return false;
    }
    report << "xml present\n";
    const pugi::xml_node root = doc.first_child();
    report << "ip " << root.child("IP_Address_Dev").text().get() << "\n";
    bool ok = true;
    for (pugi::xml_node op : root.child("Operations").children("Operation")) {
        const std::string name = op.child("Ope_FileName").text().get();
        const bool present = fs::exists(name);
        report << "file " << name << (present ? " present" : " missing") << "\n";
        ok = ok && present;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path folder = OwnFolder(argv[0]);
    std::ofstream report(folder / "Lanflash.report");
    report << "arguments " << (argc - 1) << "\n";
    const bool ok = CheckParameterFile(folder / "Lanflash.xml", report);
    return ok && argc == 1 ? 0 : 1;
}
