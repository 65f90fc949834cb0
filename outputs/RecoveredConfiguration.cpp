// A configuration folder made from the image a device holds: ParGen.xml, sdo.xml and bank.bin.
#include "outputs/RecoveredConfiguration.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/FolderExchange.h"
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
    return "\"" + platform::ShownPath(path) + "\"";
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

// Whether the path, relative to the folder, is one of the configuration's own files, which the
// read replaces.
bool IsConfigurationFile(const fs::path& relative) {
    return relative == kParGen || relative == kSdo || relative == kBank;
}

// What the old folder holds besides its configuration goes into the new one: folders made anew,
// links copied, files linked where the file system allows (old and new folder then share each
// file, so a change to one is a change to both), else copied.
void CarryOver(const fs::path& from, const fs::path& to, const fs::path& relative = {}) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(from / relative, ec)) {
        const fs::path inner = relative / entry.path().filename();
        if (IsConfigurationFile(inner)) continue;
        const fs::path target = to / inner;
        const fs::file_type type = entry.symlink_status(ec).type();
        if (type == fs::file_type::directory) {
            fs::create_directory(target, entry.path(), ec);
            if (!ec) CarryOver(from, to, inner);
        } else if (type == fs::file_type::symlink) {
            fs::copy_symlink(entry.path(), target, ec);
        } else if (fs::create_hard_link(entry.path(), target, ec); ec) {
            fs::copy_file(entry.path(), target, ec);
        }
        if (ec) Fail("carry over", entry.path(), ec);
    }
    if (ec) Fail("read the folder", from / relative, ec);
    if (relative.empty()) fs::permissions(to, fs::status(from).permissions(), ec);
}

bool SameBytes(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
    std::ifstream left(a, std::ios::binary), right(b, std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(left), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(right));
}

// Whether `old` is what was carried over into `now`: the same file, an equal copy of it, or a
// link to the same place.
bool CarriedOver(const fs::path& old, const fs::path& now) {
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(old, ec).type();
    if (ec || fs::symlink_status(now, ec).type() != type) return false;
    if (type == fs::file_type::symlink)
        return fs::read_symlink(old, ec) == fs::read_symlink(now, ec);
    return type == fs::file_type::regular && (fs::equivalent(old, now, ec) || SameBytes(old, now));
}

// After the swap the old folder is at `old`: its configuration files and what was carried over go;
// what another program put into it meanwhile goes over to the new folder `dir` where nothing
// there holds its name, and stays otherwise. True when nothing stayed and the old folder is gone.
bool TakeOver(const fs::path& old, const fs::path& dir, const fs::path& relative = {}) {
    std::error_code ec;
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(old / relative, ec))
        entries.push_back(relative / entry.path().filename());
    for (const fs::path& inner : entries) {
        const fs::path from = old / inner, to = dir / inner;
        if (IsConfigurationFile(inner) || CarriedOver(from, to)) {
            fs::remove(from, ec);
        } else if (fs::is_directory(fs::symlink_status(from, ec)) &&
                   fs::is_directory(fs::symlink_status(to, ec))) {
            TakeOver(old, dir, inner);
        } else {
            platform::MoveUnlessTaken(from, to);
        }
    }
    fs::remove(old / relative, ec);  // only when nothing stayed in it
    return !fs::exists(fs::symlink_status(old / relative, ec));
}

// Where the rest of a replaced folder stays: beside it, under a name of its own.
fs::path KeepLeftOver(const fs::path& old, const fs::path& dir) {
    for (int n = 1; n < 1000; ++n) {
        fs::path kept = dir;
        kept += ".left-over" + (n > 1 ? std::to_string(n) : std::string());
        if (platform::MoveUnlessTaken(old, kept).empty()) return kept;
    }
    return old;
}

// Puts the finished folder in the place of `dir`. A folder that is there is swapped with it in
// one step, so that `dir` never names no folder, and then the old one is emptied into the new
// one (TakeOver). What could not go over stays in a folder beside, which is returned.
std::optional<fs::path> PutInPlace(StagingFolder& staging, const fs::path& dir) {
    const fs::path staged = staging.Path();
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(dir, ec))) {
        if (const std::string error = platform::MoveUnlessTaken(staged, dir); !error.empty())
            throw platform::FileError("Cannot create " + Quoted(dir) + ": " + error);
        staging.HandedOver();
        return std::nullopt;
    }
    std::string error;
    if (platform::ExchangeFolders(dir, staged, error) == platform::FolderExchange::Failed)
        throw platform::FileError("Cannot replace " + Quoted(dir) + ": " + error);
    staging.HandedOver();  // it names the old folder now, whose files are not ours to remove
    if (TakeOver(staged, dir)) return std::nullopt;
    return KeepLeftOver(staged, dir);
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
    // The folder is made beside its place, so a folder there must be one that can be made.
    fs::remove(NewFolderBeside(dir, "new"));
}

RecoveredConfiguration WriteRecoveredConfiguration(std::span<const std::uint8_t> region,
                                                   const fs::path& dir,
                                                   const RecoveryOptions& options) {
    CheckTargetFolder(dir, options);
    const std::optional<project::SdoMap> old = MapWithMnemonics(dir, options);
    const auto image = region.first(ImageLength(region, region.size()));
    RecoveredConfiguration recovered{DecodeImage(image), 0, std::nullopt};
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
    recovered.leftOver = PutInPlace(staging, dir);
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
