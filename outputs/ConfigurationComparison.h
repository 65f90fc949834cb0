// What differs between two configurations, as values: the settings of Set Communication and the
// rows of both register tables. Each side is what a configuration image holds (a folder compiled
// in memory, a bank.bin, the image read from a device), so folders, files and devices compare
// alike; the mnemonics, which no image holds, count where both sides are folders.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "outputs/ImageDecoder.h"
#include "outputs/MapTable.h"
#include "project/Configuration.h"

namespace tessel::outputs {

// One side of a comparison.
struct ComparedSide {
    DecodedImage image;
    // The mnemonic of each row of the Modbus Read and Modbus Write tables, in the image's order;
    // none for a side without them (an image file, a device).
    std::optional<std::vector<std::string>> inMnemonics, outMnemonics;
};

// The side of a configuration: compiled in memory as Update Device compiles it (no check: the
// values the image takes, as verify compares them), with its rows' mnemonics. Throws what
// compiling throws (project file errors, ImageError).
ComparedSide SideOfConfiguration(const project::Configuration& config);

// The side of an image's bytes, exactly the image (a bank.bin). Throws ImageDecodeError.
ComparedSide SideOfImage(std::span<const std::uint8_t> image);

// The side of what a device's configuration region holds from its start (bytes past the image
// are not looked at). Throws ImageDecodeError.
ComparedSide SideOfDeviceRegion(std::span<const std::uint8_t> region);

// A setting as Set Communication shows it: one control, one value or four octets.
enum class Setting {
    Generation,
    ProfibusId,
    Baudrate,
    BytesIn,
    BytesOut,
    IpAddress,
    SubnetMask,
    Gateway,
    GatewayUsed,
    Port,
    WriteRegsReadable,
    ReadWithInputRegs,
};

// What a setting holds: its form and its ParGen.xml names.
enum class SettingForm { Generation, Number, Address, Flag };
struct SettingInfo {
    Setting setting;
    SettingForm form;
    std::vector<const char*> keys;  // one name, or the four octets'
};
// Every setting, in the order Set Communication shows them.
const std::vector<SettingInfo>& ComparedSettings();

// A setting's values on one side (one number, or four octets); none where the side does not
// hold it (an image compiled without ParGen.xml, a setting of the other generation only).
using SettingValue = std::optional<std::vector<std::int64_t>>;

struct SettingDifference {
    Setting setting;
    SettingValue a, b;
    bool operator==(const SettingDifference&) const = default;
};

struct MapRow {
    ImageRow cells;
    std::optional<std::string> mnemonic;  // where the side has mnemonics
    bool operator==(const MapRow&) const = default;
};

// A row only in B (Added), only in A (Removed), or in both with other values (Changed). Rows
// are matched as a text comparison matches lines: the longest run of rows both tables hold in
// the same order stays, and what lies between is told as changed rows pairwise, then as rows
// added or removed.
struct RowDifference {
    enum class Kind { Added, Removed, Changed };
    Kind kind = Kind::Changed;
    MapTable table = MapTable::Read;
    std::size_t rowA = 0, rowB = 0;  // counted from 1 as the table's N column; 0: not on that side
    std::optional<MapRow> a, b;
    bool operator==(const RowDifference&) const = default;
};

struct ConfigurationDifferences {
    std::vector<SettingDifference> settings;
    std::vector<RowDifference> rows;  // the Modbus Read table's first, each table's in row order
    bool Empty() const { return settings.empty() && rows.empty(); }
    std::size_t Count() const { return settings.size() + rows.size(); }
};

// Everything that differs from A to B.
ConfigurationDifferences CompareConfigurations(const ComparedSide& a, const ComparedSide& b);

}  // namespace tessel::outputs
