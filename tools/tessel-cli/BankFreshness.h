// Whether bin/bank.bin still holds what its configuration compiles to, for update and check.
#pragma once
#include <filesystem>
#include <optional>

#include "project/Configuration.h"

namespace tessel::cli {

// True when DIR/bin/bank.bin is byte for byte the image `config` (read from DIR) compiles to now,
// false when it differs. No answer when there is nothing to compare: no bank.bin, or a folder
// without ParGen.xml and sdo.xml, which carries an image made elsewhere. Throws what the image
// compiler or the reading of bank.bin throws.
std::optional<bool> BankMatchesConfiguration(const std::filesystem::path& dir,
                                             const project::Configuration& config);

}  // namespace tessel::cli
