// A configuration folder made from the image a device holds: ParGen.xml, sdo.xml and bank.bin.
#include "outputs/RecoveredConfiguration.h"

#include <string>
#include <string_view>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/IntConv.h"
#include "platform/Paths.h"
#include "project/Configuration.h"

namespace tessel::outputs {
namespace {

namespace fs = std::filesystem;
using platform::PathToUtf8;

// The files that make a configuration, relative to its folder.
const fs::path kParGen = "ParGen.xml";
const fs::path kSdo = "sdo.xml";
const fs::path kBank = fs::path("bin") / "bank.bin";

std::string Quoted(const fs::path& path) {
    return "\"" + PathToUtf8(path) + "\"";
}

[[noreturn]] void Fail(const std::string& what, const fs::path& path, const std::error_code& ec) {
    throw platform::FileError("Cannot " + what + " " + Quoted(path) + ": " + ec.message());
}

// A folder beside `dir` whose name nothing holds yet, made now: ".<name>.<tag><n>".
fs::path NewFolderBeside(const fs::path& dir, std::string_view tag) {
    const fs::path parent = dir.parent_path().empty() ? fs::path(".") : dir.parent_path();
    for (int n = 0;; ++n) {
        fs::path candidate = parent / fs::path("." + PathToUtf8(dir.filename()) + "." +
                                               std::string(tag) + std::to_string(n));
        std::error_code ec;
        if (fs::create_directory(candidate, ec)) return candidate;
        if (ec || n > 1000) Fail("create a folder beside", dir, ec);
    }
}

// The name is taken by nothing yet; the folder is not made.
fs::path FreeNameBeside(const fs::path& dir, std::string_view tag) {
    fs::path free = NewFolderBeside(dir, tag);
    fs::remove(free);
    return free;
}

// Removes the staging folder unless it was handed over.
class StagingFolder {
  public:
    explicit StagingFolder(const fs::path& dir) : path_(NewFolderBeside(dir, "new")) {}
    ~StagingFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    const fs::path& Path() const { return path_; }
    void HandedOver() { path_.clear(); }

  private:
    fs::path path_;
};

bool SameNumber(const std::string& text, std::uint32_t value) {
    const auto number = platform::ParseInt(text);
    return number && *number >= 0 && static_cast<std::uint32_t>(*number) == value;
}

// Each row takes the mnemonic of the first row of the old table, not taken yet, with the same
// address and byte positions.
std::size_t KeepMnemonics(std::vector<project::SdoRow>& rows, const std::vector<ImageRow>& image,
                          const std::vector<project::SdoRow>& old) {
    std::vector<bool> taken(old.size(), false);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t k = 0; k < old.size(); ++k) {
            if (taken[k] || !SameNumber(old[k].Address, image[i].address) ||
                !SameNumber(old[k].Add_Profi_Hi, image[i].high) ||
                !SameNumber(old[k].Add_Profi_Lo, image[i].low)) {
                continue;
            }
            taken[k] = true;
            rows[i].Mnemonic = old[k].Mnemonic;
            kept += old[k].Mnemonic.empty() ? 0 : 1;
            break;
        }
    }
    return kept;
}

void RefuseLongTables(const project::SdoMap& map) {
    for (const auto& [name, rows] :
         {std::pair{"Modbus Read", &map.in}, {"Modbus Write", &map.out}}) {
        if (rows->size() > project::kTableRows) {
            throw RecoveryRefused("The device's image holds " + std::to_string(rows->size()) +
                                  " rows in its " + name + " table; a configuration keeps at " +
                                  "most " + std::to_string(project::kTableRows) + ".");
        }
    }
}

// What the old folder holds besides a configuration goes into the new one.
void CarryOver(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
        const fs::path name = entry.path().filename();
        if (name == kParGen || name == kSdo) continue;
        if (name == "bin" && entry.is_directory()) {
            fs::create_directory(to / "bin", ec);
            for (const fs::directory_entry& inBin : fs::directory_iterator(entry.path(), ec)) {
                if (inBin.path().filename() == kBank.filename()) continue;
                fs::copy(inBin.path(), to / "bin" / inBin.path().filename(),
                         fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
                if (ec) Fail("copy", inBin.path(), ec);
            }
            continue;
        }
        fs::copy(entry.path(), to / name,
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
        if (ec) Fail("copy", entry.path(), ec);
    }
    if (ec) Fail("read the folder", from, ec);
    fs::permissions(to, fs::status(from).permissions(), ec);
}

// Puts the finished folder in the place of `dir`: a folder that was there is moved aside first
// and removed once the new one stands, or moved back when it could not take its place.
void PutInPlace(const fs::path& staging, const fs::path& dir) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) {
        fs::rename(staging, dir, ec);
        if (ec) Fail("create", dir, ec);
        return;
    }
    const fs::path old = FreeNameBeside(dir, "old");
    fs::rename(dir, old, ec);
    if (ec) Fail("replace", dir, ec);
    fs::rename(staging, dir, ec);
    if (ec) {
        std::error_code ignored;
        fs::rename(old, dir, ignored);
        Fail("replace", dir, ec);
    }
    fs::remove_all(old, ec);
}

// The folder that is to take the configuration: none there yet, or a folder that may be replaced.
void CheckTargetFolder(const fs::path& dir, const RecoveryOptions& options) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(dir, ec);
    if (!fs::exists(status)) return;
    if (!fs::is_directory(status)) {
        throw RecoveryRefused(Quoted(dir) + " is there and is not a folder.");
    }
    if (HoldsConfiguration(dir) && !options.replace) {
        throw RecoveryRefused(Quoted(dir) + " holds a configuration already.");
    }
}

// The register map of the folder whose mnemonics are to be kept: none without keepMnemonics or
// without an sdo.xml; the reading's error when it cannot be read.
std::optional<project::SdoMap> MapWithMnemonics(const fs::path& dir,
                                                const RecoveryOptions& options) {
    if (!options.keepMnemonics) return std::nullopt;
    const project::Configuration old =
        project::ReadConfiguration(dir, project::ConfigurationFiles::RegisterMapOnly);
    old.sdoFile.ThrowIfRefused();
    if (!old.registerMap) return std::nullopt;
    return old.MapCells();
}

}  // namespace

bool HoldsConfiguration(const fs::path& dir) {
    return platform::FileExists(dir / kParGen) || platform::FileExists(dir / kSdo) ||
           platform::FileExists(dir / kBank);
}

void CheckRecoveryTarget(const fs::path& dir, const RecoveryOptions& options) {
    CheckTargetFolder(dir, options);
    MapWithMnemonics(dir, options);
}

RecoveredConfiguration WriteRecoveredConfiguration(std::span<const std::uint8_t> region,
                                                   const fs::path& dir,
                                                   const RecoveryOptions& options) {
    CheckTargetFolder(dir, options);
    const std::optional<project::SdoMap> old = MapWithMnemonics(dir, options);
    const auto image = region.first(ImageLength(region, region.size()));
    RecoveredConfiguration recovered{DecodeImage(image), 0};
    RecoveredFiles files = FilesForImage(recovered.image);
    if (files.sdo) {
        RefuseLongTables(*files.sdo);
        if (old) {
            recovered.mnemonicsKept =
                KeepMnemonics(files.sdo->in, recovered.image.registerMap->in, old->in) +
                KeepMnemonics(files.sdo->out, recovered.image.registerMap->out, old->out);
        }
    }

    StagingFolder staging(dir);
    std::error_code ec;
    if (fs::is_directory(dir, ec)) CarryOver(dir, staging.Path());
    project::Configuration config;
    if (files.parGen)
        config.communication = project::CommunicationParameters::FromFields(*files.parGen);
    if (files.sdo) config.registerMap = project::RegisterMapSections::FromCells(*files.sdo);
    project::WriteConfiguration(staging.Path(), config);
    fs::create_directory(staging.Path() / "bin", ec);
    if (ec) Fail("create", staging.Path() / "bin", ec);
    platform::WriteFileAtomic(
        staging.Path() / kBank,
        std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
    PutInPlace(staging.Path(), dir);
    staging.HandedOver();
    return recovered;
}

void MoveConfiguration(const fs::path& from, const fs::path& to) {
    std::vector<fs::path> moved;
    std::error_code ec;
    for (const fs::path& file : {kParGen, kSdo, kBank}) {
        if (!platform::FileExists(from / file)) continue;
        fs::create_directories((to / file).parent_path(), ec);
        if (!ec) fs::rename(from / file, to / file, ec);
        if (ec) {
            std::error_code ignored;
            for (const fs::path& back : moved) fs::rename(to / back, from / back, ignored);
            Fail("move the configuration into", to, ec);
        }
        moved.push_back(file);
    }
    fs::remove_all(from, ec);
}

}  // namespace tessel::outputs
