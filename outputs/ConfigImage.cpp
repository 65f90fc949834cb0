// The configuration image bank.bin of both generations, and the store it is compiled into.
#include "outputs/ConfigImage.h"

#include <optional>
#include <stdexcept>
#include <string_view>

#include "outputs/ByteWriter.h"
#include "platform/AtomicFile.h"
#include "platform/IntConv.h"
#include "project/DeviceGeneration.h"

namespace tessel::outputs {
namespace {

// Where the device loads a generation-1 image; the parameter block points at the two tables
// relative to it.
constexpr std::uint32_t kDeviceLoadAddress = 0x68000;

// Generation 1 is lenient: a missing, empty or rejected attribute gives 0.
std::uint16_t LenientU16(const std::string& text) {
    return static_cast<std::uint16_t>(platform::ParseIntOr(text, 0));
}

// Fills the table from the rows (at most one table of them) and returns the entries used.
std::uint32_t FillTable(const std::vector<project::SdoRow>& rows,
                        std::array<RegisterEntry, kRegisterTableEntries>& table) {
    std::size_t used = 0;
    for (; used < rows.size() && used < table.size(); ++used) {
        const project::SdoRow& row = rows[used];
        table[used] = RegisterEntry{LenientU16(row.Address), LenientU16(row.Add_Profi_Hi),
                                    LenientU16(row.Add_Profi_Lo), 0};
    }
    return static_cast<std::uint32_t>(used);
}

void WriteParameterBlock(ByteWriter& w, const ParameterBlock& p) {
    w.U32(p.at0);
    w.U32(p.at4);
    w.U32(p.at8);
    w.U32s(p.at12);
    w.U8s(p.ip);
    w.U8s(p.mask);
    w.U8s(p.gateway);
    w.U16(p.at52);
    w.U16(p.port);
    w.U16(p.portAgain);
    w.U8(p.profiId);
    w.U8(p.at59);
    w.U32(p.at60);
    w.U32(p.at64);
    w.U32(p.at68);
    w.U8s(p.at72);
    w.U16(p.at76);
    w.U8(p.at78);
    w.U8(p.at79);
    w.U32(p.at80);
    w.U8s(p.at84);
    w.U32(p.at340);
    w.U8s(p.at344);
    w.U32(p.at360);
    w.U32(p.at364);
    w.U32(p.nbOut);
    w.U32(p.nbIn);
    w.U32(p.countIn);
    w.U32(p.countOut);
    w.U32(p.tableInAddress);
    w.U32(p.tableOutAddress);
    w.U32(p.readWriteRegs);
    w.U32(p.at396);
    w.U32(p.at400);
    w.U32(p.readWithInpRegs);
    w.U32s(p.at408);
    w.U8s(p.at732);
    w.U8s(p.at764);
    w.U32s(p.at1020);
}

void WriteTable(ByteWriter& w, const std::array<RegisterEntry, kRegisterTableEntries>& table) {
    for (const RegisterEntry& e : table) {
        w.U16(e.Address);
        w.U16(e.Add_Profi_Hi);
        w.U16(e.Add_Profi_Lo);
        w.U16(e.Reserved);
    }
}

}  // namespace

ConfigImage::ConfigImage() : store_(kImageStoreSize, 0) {}

std::span<const std::uint8_t> ConfigImage::Image() const {
    return std::span<const std::uint8_t>(store_).first(imageLength_);
}

void ConfigImage::CompileBankImage(const project::Configuration& config) {
    config.parGenFile.ThrowIfRefused();
    const std::optional<int> generation = project::DeviceGeneration(config);
    if (!generation) throw ImageError(project::DeviceGenerationProblem(config));
    if (*generation == 0) {
        CompileGeneration0(config);
        generation_ = 0;
        return;
    }
    // The steps fill the block and the tables in memory; the store changes only when they all
    // succeeded.
    SetDefaultImageParameters();
    ClearRegisterTables();
    LoadRegisterMap(config);
    LoadCommunicationSettings(config);
    imageLength_ = 0;
    imageLength_ = static_cast<std::uint32_t>(SerializeImage(0));
    generation_ = 1;
}

void ConfigImage::SaveBankFile(const std::filesystem::path& activeConfDir) const {
    const auto file = activeConfDir / "bin" / "bank.bin";
    const auto image = Image();
    platform::WriteFileAtomic(
        file, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
}

void ConfigImage::SetDefaultImageParameters() {
    params_ = ParameterBlock{};
    params_.at0 = 125000;
    params_.at4 = 125000;
    params_.at8 = 9600;
    params_.at52 = 10000;
    params_.at59 = 64;
    params_.at60 = 9600;
    params_.at64 = 2;
    params_.at80 = 32;
    params_.tableInAddress = kDeviceLoadAddress + kBlockSize;
    params_.tableOutAddress = kDeviceLoadAddress + 2 * kBlockSize;
    params_.at396 = 0x60000;
}

void ConfigImage::ClearRegisterTables() {
    tableIn_.fill(RegisterEntry{});
    tableOut_.fill(RegisterEntry{});
}

void ConfigImage::LoadRegisterMap(const project::Configuration& config) {
    params_.countIn = 0;
    params_.countOut = 0;
    config.sdoFile.ThrowIfRefused();
    if (!config.registerMap) return;
    // Rows past the tables are left out; sdo.xml files written by the configurator hold at most
    // 244 per section.
    const project::SdoMap map = config.MapCells(kRegisterTableEntries);
    params_.countIn = FillTable(map.in, tableIn_);
    params_.countOut = FillTable(map.out, tableOut_);
}

void ConfigImage::LoadCommunicationSettings(const project::Configuration& config) {
    const auto& reader = config.communication;
    if (!reader) return;
    // Each key on its own: a missing key or a rejected text gives that key's default, and every
    // value is stored as its low-order bits.
    const auto u8 = [&](const char* key, std::int32_t fallback) {
        return static_cast<std::uint8_t>(reader->IntOr(key, fallback));
    };
    const auto u32 = [&](const char* key, std::int32_t fallback) {
        return static_cast<std::uint32_t>(reader->IntOr(key, fallback));
    };
    params_.ip = {u8("TCP_IP_1", 192), u8("TCP_IP_2", 168), u8("TCP_IP_3", 0), u8("TCP_IP_4", 5)};
    params_.mask = {u8("TCP_SM_1", 255), u8("TCP_SM_2", 255), u8("TCP_SM_3", 255),
                    u8("TCP_SM_4", 0)};
    params_.gateway = {u8("TCP_GA_1", 192), u8("TCP_GA_2", 168), u8("TCP_GA_3", 0),
                       u8("TCP_GA_4", 1)};
    // Without the gateway flag the device gets the "no gateway" address.
    if (reader->Text("TCP_EN_GAT") != "1") params_.gateway = {255, 255, 255, 255};
    params_.port = static_cast<std::uint16_t>(reader->IntOr("TCP_PORT", 502));
    params_.portAgain = params_.port;
    params_.readWriteRegs = u32("TCP_En_Read_WriteRegs", 0);
    params_.readWithInpRegs = u32("TCP_En_Read_With_InpRegs", 0);
    params_.profiId = u8("Profi_ID", 1);
    params_.nbOut = u32("Profi_NB_OUT", 244);
    params_.nbIn = u32("Profi_NB_IN", 244);
}

std::size_t ConfigImage::SerializeImage(std::size_t start) {
    if (start > store_.size() || store_.size() - start < kGeneration1ImageSize) {
        throw std::out_of_range("The configuration image does not fit the image store.");
    }
    ByteWriter w(store_, start);
    WriteParameterBlock(w, params_);
    if (w.Position() != start + kChecksumOffset) {
        throw std::logic_error("The parameter block does not end at its checksum.");
    }
    // The checksum covers the parameter block only, not the tables after it.
    w.U32(w.Sum());
    WriteTable(w, tableIn_);
    WriteTable(w, tableOut_);
    return w.Position();
}

std::vector<std::uint8_t> FixedParameterBlock() {
    ConfigImage compiler;
    compiler.SetDefaultImageParameters();
    std::vector<std::uint8_t> block(kChecksumOffset, 0);
    ByteWriter w(block, 0);
    WriteParameterBlock(w, compiler.Parameters());
    return block;
}

}  // namespace tessel::outputs
