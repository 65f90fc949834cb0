// A configuration folder made from the image a device holds: ParGen.xml, sdo.xml and bank.bin.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>

#include "outputs/ImageDecoder.h"

namespace tessel::outputs {

// A folder that cannot take the configuration read from a device; the text says why.
class RecoveryRefused : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct RecoveryOptions {
    bool replace = false;  // a folder that holds a configuration already is replaced
    // The mnemonics of the folder's sdo.xml go to the rows with the same table, address and byte
    // positions (the image holds none).
    bool keepMnemonics = false;
};

// True when the folder holds a configuration: ParGen.xml, sdo.xml or bin/bank.bin.
bool HoldsConfiguration(const std::filesystem::path& dir);

// Throws RecoveryRefused when `dir` cannot take a configuration read from a device: it is there
// but is no folder, or it holds a configuration and the options do not allow replacing it. With
// keepMnemonics its sdo.xml must be readable (its reading error is thrown). Meant to run before
// the device is read, so that a refusal costs nothing.
void CheckRecoveryTarget(const std::filesystem::path& dir, const RecoveryOptions& options);

struct RecoveredConfiguration {
    DecodedImage image;
    std::size_t mnemonicsKept = 0;
    // Where what another program changed in the replaced folder during the read stays, when it
    // could not be taken into the new one; none when everything went over.
    std::optional<std::filesystem::path> leftOver;
};

// Decodes the image at the start of `region` (bytes read from the start of the configuration
// region; those past the image are not looked at) and makes `dir` the configuration folder that
// compiles into it: ParGen.xml and sdo.xml, each when the image holds its part, and bin/bank.bin,
// the image's own bytes. `dir` appears whole or not at all: everything is written into a new
// folder beside it, which is renamed to `dir` at the end; a `dir` that was there is replaced
// that way, and the files in it that are not part of a configuration stay. Throws
// ImageDecodeError (bytes that are no image of ours), RecoveryRefused (the target, or a table
// longer than the register access dialog keeps) or platform::FileError; nothing is left behind
// then.
RecoveredConfiguration WriteRecoveredConfiguration(std::span<const std::uint8_t> region,
                                                   const std::filesystem::path& dir,
                                                   const RecoveryOptions& options);

// Moves the configuration in `from` (ParGen.xml, sdo.xml and bin/bank.bin, those it holds) into
// the folder `to`, which is there, and removes `from`. Throws platform::FileError; the files
// moved so far then go back.
void MoveConfiguration(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace tessel::outputs
