// Whether bin/bank.bin still holds what its configuration compiles to, for update and check.
#include "tools/tessel-cli/BankFreshness.h"

#include <algorithm>
#include <system_error>

#include "outputs/ConfigImage.h"
#include "tools/tessel-cli/CliSupport.h"

namespace tessel::cli {

std::optional<bool> BankMatchesConfiguration(const std::filesystem::path& dir,
                                             const project::Configuration& config) {
    const bool noFiles = !config.communication && !config.parGenFile.Refused() &&
                         !config.registerMap && !config.sdoFile.Refused();
    const auto bank = dir / "bin" / "bank.bin";
    std::error_code ec;
    if (noFiles || !std::filesystem::is_regular_file(bank, ec)) return std::nullopt;
    outputs::ConfigImage compiler;
    compiler.CompileBankImage(config);
    const auto image = compiler.Image();
    // One byte more than the image is enough to tell a longer file.
    const std::vector<std::uint8_t> held = ReadFileUpTo(bank, image.size() + 1);
    return std::equal(held.begin(), held.end(), image.begin(), image.end());
}

}  // namespace tessel::cli
