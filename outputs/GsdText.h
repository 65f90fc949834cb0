// The PROFIBUS GSD file text for a configuration's byte counts.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MakerSettings.h"
#include "project/Configuration.h"

namespace tessel::outputs {

// The two byte counts of a configuration that size its GSD file. The gateway sends Profi_NB_OUT
// bytes to the master (the master's inputs) and receives Profi_NB_IN bytes (its outputs).
struct GsdCounts {
    std::int32_t nbOut = 0;
    std::int32_t nbIn = 0;
};

// Profi_NB_OUT and Profi_NB_IN of ParGen.xml, each 0 when missing or not an integer. No value when
// the file does not exist; the reading's error (platform::XmlError, platform::FileError) when it
// could not be read.
std::optional<GsdCounts> GsdCountsOf(const project::Configuration& config);

// Every module of the file carries its number in one identifier byte, so a file declares at
// most this many modules.
inline constexpr std::int64_t kMaxGsdModules = 255;

// What the master's engineering tool knows the gateway by.
inline constexpr const char* kGsdVendorName = "Norvane";
inline constexpr const char* kGsdModelName = "GX4810";
inline constexpr const char* kGsdIdentNumber = "0xAFF4";

// One module of the file's module list: the master's inputs (the gateway's Profi_NB_OUT bytes)
// first, then its outputs, numbered from 1.
struct GsdModule {
    std::int64_t number = 0;
    bool masterInput = true;
    std::int64_t length = 0;  // bytes, 1 to 64
    std::string line;         // the Module= line as the file carries it
};

// The module list for the counts, in file order. Throws GsdError when the counts need more than
// kMaxGsdModules modules.
std::vector<GsdModule> GsdModules(const GsdCounts& counts);

// How many modules the counts need, without building them: each direction in modules of at most
// 64 bytes, none for a count of 0 or less.
std::int64_t GsdModuleCount(const GsdCounts& counts);

// Counts too large for one GSD file.
class GsdError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The whole GSD text for the counts: ASCII only, every line ending in CR LF. The header's vendor
// and contact lines come from the maker settings, with every character outside printable ASCII
// replaced. Throws GsdError when the counts need more than kMaxGsdModules modules.
std::string GsdText(const GsdCounts& counts, const platform::MakerSettings& maker);

// Writes GsdText to `file`, replacing an existing file atomically. Throws GsdError or
// platform::FileError (naming the path and the reason).
void WriteGsdFile(const std::filesystem::path& file, const GsdCounts& counts,
                  const platform::MakerSettings& maker);

// The name a chosen GSD file is saved under: unchanged when it already ends in ".gsd" in any mix
// of letter case, otherwise with ".gsd" appended.
std::string WithGsdExtension(const std::string& chosen);

// UTF-8 text made printable ASCII: accented Latin letters lose their accent, every other
// character outside the printable range (control characters included) becomes '?'.
std::string ToPrintableAscii(std::string_view utf8);

}  // namespace tessel::outputs
