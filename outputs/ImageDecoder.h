// The configuration image read back: what an image of either generation holds, and the project
// files that compile into it again.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "project/ParGenFile.h"
#include "project/SdoFile.h"

namespace tessel::outputs {

// Bytes that no compiler of ours writes: an erased region, an unknown start, offsets or row
// counts that point past the data, a length that does not match, a fixed field or a checksum that
// is wrong. The text names the offset.
class ImageDecodeError : public std::runtime_error {
  public:
    ImageDecodeError(std::size_t offset, const std::string& what);
    std::size_t Offset() const { return offset_; }

  private:
    std::size_t offset_;
};

// One setting as the image holds it, under its ParGen.xml name.
struct ImageSetting {
    std::string_view key;
    std::int64_t value = 0;
    bool operator==(const ImageSetting&) const = default;
};

// One register row as the image holds it.
struct ImageRow {
    std::uint32_t address = 0, high = 0, low = 0;
    bool operator==(const ImageRow&) const = default;
};

struct ImageRegisterMap {
    std::vector<ImageRow> in, out;  // ProfiBUS_IN (Modbus Read), ProfiBUS_OUT (Modbus Write)
    bool operator==(const ImageRegisterMap&) const = default;
};

// What an image holds.
struct DecodedImage {
    int generation = 0;
    std::size_t length = 0;
    // The settings in the order the image holds them; none for a generation-0 image without its
    // parameter record (compiled without ParGen.xml). Generation 1 adds TCP_EN_GAT, which it
    // holds as a gateway of 255.255.255.255.
    std::optional<std::vector<ImageSetting>> settings;
    // None for a generation-0 image without its register map (compiled without sdo.xml).
    std::optional<ImageRegisterMap> registerMap;
    // The checksum of a generation-1 parameter block.
    std::optional<std::uint32_t> checksum;

    // The setting's value; none when the image does not hold it.
    std::optional<std::int64_t> Setting(std::string_view key) const;
};

// Decodes a whole image: exactly its bytes, as bank.bin holds them. Throws ImageDecodeError.
DecodedImage DecodeImage(std::span<const std::uint8_t> image);

// The bytes needed at the start of a region for ImageLength.
inline constexpr std::size_t kImageLengthPrefix = 32;

// How many bytes the image at the start of `start` (its first kImageLengthPrefix bytes or more)
// takes; the image must fit `room` bytes. A generation-0 image read from a device gives its
// register map even when it was compiled without one: the zero bytes that complete its last block
// read as two empty sections. Throws ImageDecodeError.
std::size_t ImageLength(std::span<const std::uint8_t> start, std::size_t room);

// The project files that compile into the image again: ParGen.xml and sdo.xml as the dialogs
// write them, each only when the image holds its part. Numbers are written as the image holds
// them, without leading zeros; what the image does not hold takes the dialog's value (generation
// 0: TCP_En_Read_With_InpRegs "0"; generation 1: Profi_Baud "10", gateway octets of an unused
// gateway 255); mnemonics are empty.
struct RecoveredFiles {
    std::optional<project::ParGenFields> parGen;
    std::optional<project::SdoMap> sdo;
};
RecoveredFiles FilesForImage(const DecodedImage& image);

}  // namespace tessel::outputs
