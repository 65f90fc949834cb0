// The image of a device till April 2014: a header, the parameter record and the register map,
// byte-packed. Unlike the generation-1 image it takes no defaults: a value that is missing or not
// an integer stops the compilation with an error naming it.
#include <algorithm>
#include <string>

#include "outputs/ByteWriter.h"
#include "outputs/ConfigImage.h"
#include "platform/AsciiText.h"
#include "platform/AtomicFile.h"
#include "platform/IntConv.h"
#include "project/Configuration.h"

namespace tessel::outputs {
namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kRowSize = 4;

struct RecordKey {
    const char* key;
    bool wide;  // u16 instead of u8
};

// The parameter record in file order. TCP_En_Read_WriteRegs follows them, the one lenient key.
constexpr RecordKey kRecordKeys[] = {
    {"TCP_IP_1", false},    {"TCP_IP_2", false},     {"TCP_IP_3", false}, {"TCP_IP_4", false},
    {"TCP_SM_1", false},    {"TCP_SM_2", false},     {"TCP_SM_3", false}, {"TCP_SM_4", false},
    {"TCP_GA_1", false},    {"TCP_GA_2", false},     {"TCP_GA_3", false}, {"TCP_GA_4", false},
    {"TCP_PORT", true},     {"TCP_EN_GAT", false},   {"Profi_ID", false}, {"Profi_Baud", false},
    {"Profi_NB_IN", false}, {"Profi_NB_OUT", false},
};

std::int32_t StrictInt(const std::string& text, const std::string& what) {
    const auto value = platform::ParseInt(text);
    if (!value)
        throw ImageError("Value " + platform::QuotedInMessage(text) + " of " + what +
                         " is not an integer.");
    return *value;
}

void WriteParameterRecord(ByteWriter& w, const project::CommunicationParameters& parameters,
                          const std::string& fileName) {
    for (const RecordKey& k : kRecordKeys) {
        const auto text = parameters.Text(k.key);
        if (!text)
            throw ImageError(std::string("The key ") + k.key + " is missing in " + fileName + ".");
        const std::int32_t value = StrictInt(*text, std::string(k.key) + " in " + fileName);
        if (k.wide) {
            w.U16(static_cast<std::uint16_t>(value));
        } else {
            w.U8(static_cast<std::uint8_t>(value));
        }
    }
    w.U8(static_cast<std::uint8_t>(parameters.IntOr("TCP_En_Read_WriteRegs", 0)));
}

void WriteRows(ByteWriter& w, const std::vector<project::SdoRow>& rows, const char* section,
               const std::string& fileName) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto where = [&](const char* attribute) {
            return std::string(attribute) + " in row " + std::to_string(i + 1) + " of " + section +
                   " in " + fileName;
        };
        w.U16(static_cast<std::uint16_t>(StrictInt(rows[i].Address, where("Address"))));
        w.U8(static_cast<std::uint8_t>(StrictInt(rows[i].Add_Profi_Hi, where("Add_Profi_Hi"))));
        w.U8(static_cast<std::uint8_t>(StrictInt(rows[i].Add_Profi_Lo, where("Add_Profi_Lo"))));
    }
}

void WriteRegisterMap(ByteWriter& w, const project::Configuration& config) {
    const std::string fileName = config.sdoFile.Name();
    // Room left in the store after the two counts bounds the rows of both sections together.
    const std::size_t capacity = (kImageStoreSize - w.Position() - 4) / kRowSize;
    static_assert((kImageStoreSize - kHeaderSize - 4) / kRowSize <= project::kMaxRowsKept,
                  "a configuration keeps every row an image can take");
    const project::SdoMap map = config.MapCells(capacity);
    const std::size_t total = map.inTotal + map.outTotal;
    if (total > capacity) {
        throw ImageError("The register map in " + fileName + " holds " + std::to_string(total) +
                         " rows; the configuration image has room for at most " +
                         std::to_string(capacity) + ".");
    }
    w.U16(static_cast<std::uint16_t>(map.inTotal));
    w.U16(static_cast<std::uint16_t>(map.outTotal));
    WriteRows(w, map.in, "ProfiBUS_IN", fileName);
    WriteRows(w, map.out, "ProfiBUS_OUT", fileName);
}

}  // namespace

void ConfigImage::CompileGeneration0(const project::Configuration& config) {
    // Built aside and copied into the store only when complete, so an error leaves the image of
    // the last successful compilation in place.
    std::vector<std::uint8_t> image(kImageStoreSize, 0);
    ByteWriter w(image, 0);
    w.U32(kHeaderSize);  // offset of the parameter record
    w.U32(0);            // offset of the register map, known once the record is written
    config.parGenFile.ThrowIfRefused();
    if (config.communication) {
        WriteParameterRecord(w, *config.communication, config.parGenFile.Name());
    }
    const auto mapOffset = static_cast<std::uint32_t>(w.Position());
    ByteWriter(image, 4).U32(mapOffset);
    config.sdoFile.ThrowIfRefused();
    if (config.registerMap) WriteRegisterMap(w, config);

    const std::size_t length = w.Position();
    std::copy(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(length), store_.begin());
    imageLength_ = static_cast<std::uint32_t>(length);
}

}  // namespace tessel::outputs
