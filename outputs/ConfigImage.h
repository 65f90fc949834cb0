// The configuration image bank.bin of both generations, and the store it is compiled into.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <vector>

#include "project/Configuration.h"

namespace tessel::outputs {

// Size of the image store, the largest image the compiler can hold.
inline constexpr std::size_t kImageStoreSize = 65536;
// The image of a device from May 2014 (generation 1): three blocks of 2048 bytes.
inline constexpr std::size_t kBlockSize = 2048;
inline constexpr std::size_t kGeneration1ImageSize = 3 * kBlockSize;
// Where the generation-1 image carries the checksum of its parameter block (a u32).
inline constexpr std::size_t kChecksumOffset = kBlockSize - 4;
// Entries of each generation-1 register table; rows past them are left out.
inline constexpr std::size_t kRegisterTableEntries = 256;

// A project file whose content the compiler cannot turn into an image (a rejected value of the
// strict generation-0 image, a register map too large for the store). The text says which value
// of which file and why.
class ImageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One entry of a generation-1 register table, four little-endian u16 values.
struct RegisterEntry {
    std::uint16_t Address = 0, Add_Profi_Hi = 0, Add_Profi_Lo = 0, Reserved = 0;
};

// The parameter block of the generation-1 image, field by field in offset order. The fixed
// values are read by the device's firmware; the names say where they sit, not what they mean.
struct ParameterBlock {
    std::uint32_t at0 = 0, at4 = 0, at8 = 0;  // 125000, 125000, 9600
    std::array<std::uint32_t, 7> at12{};
    std::array<std::uint8_t, 4> ip{}, mask{}, gateway{};  // offsets 40, 44, 48
    std::uint16_t at52 = 0;                               // 10000
    std::uint16_t port = 0, portAgain = 0;                // 54, 56
    std::uint8_t profiId = 0;                             // 58
    std::uint8_t at59 = 0;                                // 64
    std::uint32_t at60 = 0, at64 = 0, at68 = 0;           // 9600, 2, 0
    std::array<std::uint8_t, 4> at72{};
    std::uint16_t at76 = 0;
    std::uint8_t at78 = 0, at79 = 0;
    std::uint32_t at80 = 0;  // 32
    std::array<std::uint8_t, 256> at84{};
    std::uint32_t at340 = 0;
    std::array<std::uint8_t, 16> at344{};
    std::uint32_t at360 = 0, at364 = 0;
    std::uint32_t nbOut = 0, nbIn = 0;                      // 368, 372
    std::uint32_t countIn = 0, countOut = 0;                // 376, 380: entries used in each table
    std::uint32_t tableInAddress = 0, tableOutAddress = 0;  // 384, 388: where the device finds them
    std::uint32_t readWriteRegs = 0;                        // 392
    std::uint32_t at396 = 0;                                // 0x60000
    std::uint32_t at400 = 0;
    std::uint32_t readWithInpRegs = 0;  // 404
    std::array<std::uint32_t, 81> at408{};
    std::array<std::uint8_t, 32> at732{};
    std::array<std::uint8_t, 256> at764{};
    std::array<std::uint32_t, 256> at1020{};
    // The checksum at 2044 is computed while serializing.
};

// The configuration image compiler: turns a configuration (ParGen.xml and sdo.xml) into the binary
// image that the device loads, keeps it in its store between compilations and writes it as
// bin/bank.bin. One instance per program; every call runs on the caller's thread.
class ConfigImage {
  public:
    ConfigImage();

    // Builds the image of the configuration's device generation (project/DeviceGeneration.h). A
    // project file that could not be read throws its reading's error (platform::XmlError,
    // platform::FileError, project::SdoError), ParGen.xml first; a Device_Type that names no
    // generation, or a content the image cannot take, throws ImageError. After an error the store
    // still holds the image of the last successful compilation.
    void CompileBankImage(const project::Configuration& config);

    // Writes the current image to activeConfDir/bin/bank.bin, replacing the file atomically.
    // The bin folder must exist. Throws platform::FileError naming the path and the reason; the
    // earlier bank.bin then stays whole.
    void SaveBankFile(const std::filesystem::path& activeConfDir) const;

    // The generation-1 steps, in the order CompileBankImage runs them.
    void SetDefaultImageParameters();
    void ClearRegisterTables();
    void LoadRegisterMap(const project::Configuration& config);
    void LoadCommunicationSettings(const project::Configuration& config);
    // Lays the parameter block, its checksum and both tables out in the store from `start`;
    // returns the offset just past the last byte written (start + 6144).
    std::size_t SerializeImage(std::size_t start);

    // The short image of a device till April 2014, strict: every value must be an integer.
    void CompileGeneration0(const project::Configuration& config);

    // The current image: the first ImageLength() bytes of the store.
    std::span<const std::uint8_t> Image() const;
    std::uint32_t ImageLength() const { return imageLength_; }
    // Generation of the last successful compilation (0 before the first).
    int Generation() const { return generation_; }

    // The in-memory parts of the generation-1 image, for inspection.
    const ParameterBlock& Parameters() const { return params_; }
    const std::array<RegisterEntry, kRegisterTableEntries>& TableIn() const { return tableIn_; }
    const std::array<RegisterEntry, kRegisterTableEntries>& TableOut() const { return tableOut_; }

  private:
    std::vector<std::uint8_t> store_;  // kImageStoreSize bytes, never resized
    std::uint32_t imageLength_ = 0;
    int generation_ = 0;
    ParameterBlock params_;
    std::array<RegisterEntry, kRegisterTableEntries> tableIn_{}, tableOut_{};
};

// The generation-1 parameter block as it stands before any project file is read: the fixed values,
// and 0 in every field taken from the files (kChecksumOffset bytes, without the checksum). Every
// generation-1 image matches it outside those fields.
std::vector<std::uint8_t> FixedParameterBlock();

}  // namespace tessel::outputs
