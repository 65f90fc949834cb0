// The configuration image read back: what an image of either generation holds, and the project
// files that compile into it again.
#include "outputs/ImageDecoder.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "outputs/ConfigImage.h"
#include "project/DeviceGeneration.h"

namespace tessel::outputs {
namespace {

// The first field of each generation: generation 0 starts with the offset of its parameter
// record, generation 1 with a fixed value of its parameter block.
constexpr std::uint32_t kGeneration0Start = 8;
constexpr std::uint32_t kGeneration1Start = 125000;
constexpr std::uint32_t kErasedWord = 0xFFFFFFFF;

// Generation 0: header, parameter record and register map, byte-packed.
constexpr std::size_t kHeaderSize = 8;
// The record's 20 bytes are twelve octets, a 16-bit port and six single-byte values, so it ends at
// offset 28.
constexpr std::size_t kRecordEnd = kHeaderSize + 20;
constexpr std::size_t kMapCountsSize = 4;
constexpr std::size_t kGeneration0RowSize = 4;

// Generation 1: where the values taken from the project files sit in the parameter block.
constexpr std::size_t kPortOffset = 54, kPortAgainOffset = 56, kProfiIdOffset = 58;
constexpr std::size_t kNbOutOffset = 368, kNbInOffset = 372;
constexpr std::size_t kCountInOffset = 376, kCountOutOffset = 380;
constexpr std::size_t kReadWriteRegsOffset = 392, kReadWithInpRegsOffset = 404;
constexpr std::size_t kTableInOffset = kBlockSize, kTableOutOffset = 2 * kBlockSize;
constexpr std::size_t kEntrySize = 8;
// Byte ranges [first, end) of the parameter block that hold values from the files; every other
// byte before the checksum is the same in every image.
constexpr std::pair<std::size_t, std::size_t> kVariableRanges[] = {
    {40, 52},
    {kPortOffset, kProfiIdOffset + 1},
    {kNbOutOffset, kCountOutOffset + 4},
    {kReadWriteRegsOffset, kReadWriteRegsOffset + 4},
    {kReadWithInpRegsOffset, kReadWithInpRegsOffset + 4}};

// The position in this list is the position of the octet in the image, for both generations, so
// the order must not change. The last four, from index 8, are the gateway.
const char* const kIpKeys[] = {"TCP_IP_1", "TCP_IP_2", "TCP_IP_3", "TCP_IP_4",
                               "TCP_SM_1", "TCP_SM_2", "TCP_SM_3", "TCP_SM_4",
                               "TCP_GA_1", "TCP_GA_2", "TCP_GA_3", "TCP_GA_4"};
constexpr std::size_t kIpOffset1 = 40;  // generation 1: the twelve octets from here
constexpr std::size_t kIpOffset0 = 8;   // generation 0: the same twelve octets from here

std::uint32_t U8At(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at];
}
// Fields are stored low byte first. None of these readers checks the length, so callers must have
// made sure that the bytes exist.
std::uint32_t U16At(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | static_cast<std::uint32_t>(b[at + 1]) << 8;
}
// Both halves are unsigned 32-bit values, so the shift cannot run into a sign bit. The bytes 48 E8
// 01 00 give 0xE848 + 0x10000 = 125000.
std::uint32_t U32At(std::span<const std::uint8_t> b, std::size_t at) {
    return U16At(b, at) | U16At(b, at + 2) << 16;
}

std::string Hex(std::uint32_t value, int digits) {
    // The longest text is "0x" with eight digits and the closing null, 11 characters.
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

int GenerationOf(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4) {
        throw ImageDecodeError(bytes.size(), "the data ends before the image's first field");
    }
    const std::uint32_t first = U32At(bytes, 0);
    if (first == kGeneration0Start) return 0;
    if (first == kGeneration1Start) return 1;
    // Erased memory is told apart from other unknown data so that the message can say that nothing
    // is stored here.
    if (first == kErasedWord) {
        throw ImageDecodeError(0, "erased memory (0xFF): no configuration image starts here");
    }
    throw ImageDecodeError(0, Hex(first, 8) +
                                  " starts an image of neither generation (generation 0 starts "
                                  "with 8, generation 1 with 125000)");
}

// ---- generation 0 ---------------------------------------------------------------------------

// Offset of the register map: after the parameter record, or right after the header when the
// image was compiled without ParGen.xml.
std::size_t MapOffset(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeaderSize) {
        throw ImageDecodeError(bytes.size(), "the data ends inside the image's 8-byte header");
    }
    const std::uint32_t offset = U32At(bytes, 4);
    // Only these two offsets are accepted, because the settings are read from fixed positions that
    // hold only if the record fills offsets 8 to 27.
    if (offset != kRecordEnd && offset != kHeaderSize) {
        throw ImageDecodeError(4, "register map offset " + std::to_string(offset) +
                                      "; an image holds 28 (after its parameter record) or 8 "
                                      "(without one)");
    }
    // After this check the whole record is known to be present, which Generation0Settings relies
    // on. With offset 8 it cannot fail, as the header was checked above.
    if (bytes.size() < offset) {
        throw ImageDecodeError(bytes.size(),
                               "the data ends inside the parameter record, which "
                               "ends at offset 28");
    }
    return offset;
}

// Length of a generation-0 image whose register map starts at mapOffset, from its row counts.
std::size_t MapEnd(std::span<const std::uint8_t> bytes, std::size_t mapOffset) {
    if (bytes.size() < mapOffset + kMapCountsSize) {
        throw ImageDecodeError(bytes.size(),
                               "the data ends inside the row counts of the register map");
    }
    // With the map at 28 and counts of 3 and 2, the image ends at 28 + 4 + 4 * 5 = 52. The result
    // is not compared with the data here, because ImageLength also calls this with just the start
    // of an image.
    const std::size_t rows = U16At(bytes, mapOffset) + U16At(bytes, mapOffset + 2);
    return mapOffset + kMapCountsSize + kGeneration0RowSize * rows;
}

std::string RowCounts(std::span<const std::uint8_t> bytes, std::size_t mapOffset) {
    return "row counts " + std::to_string(U16At(bytes, mapOffset)) + " and " +
           std::to_string(U16At(bytes, mapOffset + 2));
}

// Reads up to offset 27, so it may be called only when MapOffset returned 28. Both byte counts are
// single bytes in this generation, while generation 1 stores them in 32 bits.
std::vector<ImageSetting> Generation0Settings(std::span<const std::uint8_t> b) {
    std::vector<ImageSetting> settings;
    for (std::size_t i = 0; i < std::size(kIpKeys); ++i) {
        settings.push_back({kIpKeys[i], U8At(b, kIpOffset0 + i)});
    }
    settings.push_back({"TCP_PORT", U16At(b, 20)});
    settings.push_back({"TCP_EN_GAT", U8At(b, 22)});
    settings.push_back({"Profi_ID", U8At(b, 23)});
    settings.push_back({"Profi_Baud", U8At(b, 24)});
    settings.push_back({"Profi_NB_IN", U8At(b, 25)});
    settings.push_back({"Profi_NB_OUT", U8At(b, 26)});
    settings.push_back({"TCP_En_Read_WriteRegs", U8At(b, 27)});
    return settings;
}

// Does no bounds check of its own. DecodeGeneration0 calls it after comparing the end of the map
// with the length of the data.
std::vector<ImageRow> Generation0Rows(std::span<const std::uint8_t> b, std::size_t at,
                                      std::size_t count) {
    std::vector<ImageRow> rows;
    for (std::size_t i = 0; i < count; ++i, at += kGeneration0RowSize) {
        rows.push_back({U16At(b, at), U8At(b, at + 2), U8At(b, at + 3)});
    }
    return rows;
}

DecodedImage DecodeGeneration0(std::span<const std::uint8_t> bytes) {
    DecodedImage image;
    image.generation = 0;
    image.length = bytes.size();
    const std::size_t mapOffset = MapOffset(bytes);
    if (mapOffset == kRecordEnd) image.settings = Generation0Settings(bytes);
    // Leaves registerMap without a value, which differs from a map with no rows: that one still
    // carries its four bytes of row counts.
    if (bytes.size() == mapOffset) return image;  // compiled without sdo.xml
    const std::size_t end = MapEnd(bytes, mapOffset);
    if (end > bytes.size()) {
        throw ImageDecodeError(mapOffset, RowCounts(bytes, mapOffset) + " reach offset " +
                                              std::to_string(end) + ", past the end of the data (" +
                                              std::to_string(bytes.size()) + " bytes)");
    }
    // The data must end exactly at the last row. A caller that holds more memory than the image
    // can get the length from ImageLength first.
    if (end < bytes.size()) {
        throw ImageDecodeError(
            end, std::to_string(bytes.size() - end) + " bytes follow the last register row");
    }
    const std::size_t countIn = U16At(bytes, mapOffset);
    // The second table follows the first without a gap. With the map at 28 and three rows in the
    // first table, the rows start at 32 and 44.
    const std::size_t firstRow = mapOffset + kMapCountsSize;
    image.registerMap =
        ImageRegisterMap{Generation0Rows(bytes, firstRow, countIn),
                         Generation0Rows(bytes, firstRow + kGeneration0RowSize * countIn,
                                         U16At(bytes, mapOffset + 2))};
    return image;
}

// ---- generation 1 ---------------------------------------------------------------------------

bool IsVariable(std::size_t at) {
    return std::any_of(std::begin(kVariableRanges), std::end(kVariableRanges),
                       [at](const auto& range) { return at >= range.first && at < range.second; });
}

void CheckFixedFields(std::span<const std::uint8_t> bytes) {
    // Built on the first call and kept for later images.
    static const std::vector<std::uint8_t> fixed = FixedParameterBlock();
    for (std::size_t at = 0; at < kChecksumOffset; ++at) {
        // Compared before the checksum, so that a changed constant is reported at its own offset
        // and not merely as a wrong sum.
        if (!IsVariable(at) && bytes[at] != fixed[at]) {
            throw ImageDecodeError(at, "byte " + Hex(bytes[at], 2) +
                                           " where every generation-1 image holds " +
                                           Hex(fixed[at], 2));
        }
    }
    // The checksum is the plain sum of all bytes before it, including the variable ones skipped
    // above.
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < kChecksumOffset; ++at) sum += bytes[at];
    if (U32At(bytes, kChecksumOffset) != sum) {
        throw ImageDecodeError(kChecksumOffset,
                               "checksum " + std::to_string(U32At(bytes, kChecksumOffset)) +
                                   ", but the parameter block sums to " + std::to_string(sum));
    }
    // Both copies lie in a variable range and a matching checksum does not prove them equal, so
    // they need a comparison of their own.
    if (U16At(bytes, kPortAgainOffset) != U16At(bytes, kPortOffset)) {
        throw ImageDecodeError(kPortAgainOffset,
                               "port " + std::to_string(U16At(bytes, kPortAgainOffset)) +
                                   " differs from the port " +
                                   std::to_string(U16At(bytes, kPortOffset)) + " at offset 54");
    }
}

// The used entries of one register table; the entries after them must be empty.
std::vector<ImageRow> Generation1Rows(std::span<const std::uint8_t> bytes, std::size_t table,
                                      std::size_t countOffset, const char* name) {
    const std::uint32_t count = U32At(bytes, countOffset);
    if (count > kRegisterTableEntries) {
        throw ImageDecodeError(countOffset, std::to_string(count) + " entries used in the " + name +
                                                " table, which has 256");
    }
    std::vector<ImageRow> rows;
    // Goes through all 256 entries and not just the used ones, because the unused remainder has to
    // be checked as well.
    for (std::size_t i = 0; i < kRegisterTableEntries; ++i) {
        const std::size_t at = table + kEntrySize * i;
        const bool used = i < count;
        // A used entry has three 16-bit fields and then two bytes that must be 0, while an unused
        // one must be 0 throughout. With a count of 2, the second entry is checked at table
        // offsets 14 and 15, the third from 16 to 23.
        const std::size_t zeroFrom = used ? at + 6 : at;
        for (std::size_t z = zeroFrom; z < at + kEntrySize; ++z) {
            if (bytes[z] != 0) {
                throw ImageDecodeError(
                    z, std::string(used ? "the last field of entry " : "entry ") +
                           std::to_string(i + 1) + " of the " + name + " table" +
                           (used ? " is not 0" : ", past the entries used, is not empty"));
            }
        }
        if (used) rows.push_back({U16At(bytes, at), U16At(bytes, at + 2), U16At(bytes, at + 4)});
    }
    return rows;
}

std::vector<ImageSetting> Generation1Settings(std::span<const std::uint8_t> b) {
    std::vector<ImageSetting> settings;
    for (std::size_t i = 0; i < std::size(kIpKeys); ++i) {
        // The gateway octets are kept as stored, so an unused gateway yields 255 four times beside
        // a TCP_EN_GAT of 0.
        settings.push_back({kIpKeys[i], U8At(b, kIpOffset1 + i)});
    }
    // An unused gateway is stored as 255.255.255.255.
    settings.push_back({"TCP_EN_GAT", U32At(b, kIpOffset1 + 8) == kErasedWord ? 0 : 1});
    settings.push_back({"TCP_PORT", U16At(b, kPortOffset)});
    settings.push_back({"Profi_ID", U8At(b, kProfiIdOffset)});
    settings.push_back({"Profi_NB_OUT", U32At(b, kNbOutOffset)});
    settings.push_back({"Profi_NB_IN", U32At(b, kNbInOffset)});
    settings.push_back({"TCP_En_Read_WriteRegs", U32At(b, kReadWriteRegsOffset)});
    settings.push_back({"TCP_En_Read_With_InpRegs", U32At(b, kReadWithInpRegsOffset)});
    return settings;
}

DecodedImage DecodeGeneration1(std::span<const std::uint8_t> bytes) {
    // The exact size is settled first, because everything after it reads at fixed offsets without
    // checking the length.
    if (bytes.size() < kGeneration1ImageSize) {
        throw ImageDecodeError(bytes.size(),
                               "the data ends here; a generation-1 image has 6144 bytes");
    }
    if (bytes.size() > kGeneration1ImageSize) {
        throw ImageDecodeError(kGeneration1ImageSize,
                               std::to_string(bytes.size() - kGeneration1ImageSize) +
                                   " bytes follow the 6144 bytes of a generation-1 image");
    }
    // Runs before any value is taken, so settings and rows are returned only from a block whose
    // constants, checksum and ports agree.
    CheckFixedFields(bytes);
    DecodedImage image;
    image.generation = 1;
    image.length = bytes.size();
    image.settings = Generation1Settings(bytes);
    image.registerMap =
        ImageRegisterMap{Generation1Rows(bytes, kTableInOffset, kCountInOffset, "ProfiBUS_IN"),
                         Generation1Rows(bytes, kTableOutOffset, kCountOutOffset, "ProfiBUS_OUT")};
    image.checksum = U32At(bytes, kChecksumOffset);
    return image;
}

// ---- project files --------------------------------------------------------------------------

std::string* FieldOf(project::ParGenFields& f, std::string_view key) {
    std::pair<std::string_view, std::string*> fields[] = {
        {"TCP_IP_1", &f.TCP_IP_1},
        {"TCP_IP_2", &f.TCP_IP_2},
        {"TCP_IP_3", &f.TCP_IP_3},
        {"TCP_IP_4", &f.TCP_IP_4},
        {"TCP_SM_1", &f.TCP_SM_1},
        {"TCP_SM_2", &f.TCP_SM_2},
        {"TCP_SM_3", &f.TCP_SM_3},
        {"TCP_SM_4", &f.TCP_SM_4},
        {"TCP_GA_1", &f.TCP_GA_1},
        {"TCP_GA_2", &f.TCP_GA_2},
        {"TCP_GA_3", &f.TCP_GA_3},
        {"TCP_GA_4", &f.TCP_GA_4},
        {"TCP_EN_GAT", &f.TCP_EN_GAT},
        {"TCP_PORT", &f.TCP_PORT},
        {"TCP_En_Read_WriteRegs", &f.TCP_En_Read_WriteRegs},
        {"TCP_En_Read_With_InpRegs", &f.TCP_En_Read_With_InpRegs},
        {"Profi_ID", &f.Profi_ID},
        {"Profi_Baud", &f.Profi_Baud},
        {"Profi_NB_IN", &f.Profi_NB_IN},
        {"Profi_NB_OUT", &f.Profi_NB_OUT},
    };
    for (const auto& [name, field] : fields) {
        if (name == key) return field;
    }
    return nullptr;
}

// The text the compiler turns into the value again: the 32-bit fields of generation 1 are
// converted as signed numbers, so their upper half is written as a negative number.
std::string CompilableText(std::int64_t value) {
    // 4294967295 becomes "-1" and 2147483647 stays as it is. Values of up to 16 bits never reach
    // the conversion.
    return std::to_string(value > INT32_MAX ? static_cast<std::int32_t>(value) : value);
}

std::vector<project::SdoRow> SdoRows(const std::vector<ImageRow>& rows) {
    std::vector<project::SdoRow> out;
    for (const ImageRow& r : rows) {
        // The image holds three numbers for a row, so the fourth text is left empty.
        out.push_back(
            {std::to_string(r.address), std::to_string(r.high), std::to_string(r.low), ""});
    }
    return out;
}

}  // namespace

ImageDecodeError::ImageDecodeError(std::size_t offset, const std::string& what)
    : std::runtime_error("offset " + std::to_string(offset) + ": " + what), offset_(offset) {}

// No value means either that the image has no settings at all or that its generation does not
// store this key, as with Profi_Baud in generation 1.
std::optional<std::int64_t> DecodedImage::Setting(std::string_view key) const {
    if (!settings) return std::nullopt;
    for (const ImageSetting& s : *settings) {
        if (s.key == key) return s.value;
    }
    return std::nullopt;
}

DecodedImage DecodeImage(std::span<const std::uint8_t> image) {
    // GenerationOf throws for anything that is neither generation, so the second branch can only
    // be generation 0.
    return GenerationOf(image) == 1 ? DecodeGeneration1(image) : DecodeGeneration0(image);
}

// The start need not be the whole image: 32 bytes are enough for either generation, as they reach
// past the row counts of a map at offset 28.
std::size_t ImageLength(std::span<const std::uint8_t> start, std::size_t room) {
    std::size_t length = kGeneration1ImageSize;
    // Serves as the offset named in the error and also tells the generations apart below: it stays
    // 0 for generation 1 and becomes 8 or 28 for generation 0.
    std::size_t reason = 0;
    if (GenerationOf(start) == 0) {
        reason = MapOffset(start);
        length = MapEnd(start, reason);
    }
    if (length > room) {
        std::string counts =
            reason > 0 ? RowCounts(start, reason) + " make an image of " : "the image has ";
        throw ImageDecodeError(reason, counts + std::to_string(length) + " bytes, more than the " +
                                           std::to_string(room) + " bytes it may take");
    }
    return length;
}

RecoveredFiles FilesForImage(const DecodedImage& image) {
    RecoveredFiles files;
    if (image.settings) {
        project::ParGenFields fields;
        fields.Device_Type = project::DeviceTypeText(image.generation);
        fields.TCP_En_Read_With_InpRegs = "0";
        fields.Profi_Baud = "10";
        for (const ImageSetting& s : *image.settings) {
            if (std::string* field = FieldOf(fields, s.key)) *field = CompilableText(s.value);
        }
        files.parGen = fields;
    }
    if (image.registerMap) {
        project::SdoMap map;
        map.in = SdoRows(image.registerMap->in);
        map.out = SdoRows(image.registerMap->out);
        map.inTotal = map.in.size();
        map.outTotal = map.out.size();
        files.sdo = map;
    }
    return files;
}

}  // namespace tessel::outputs
