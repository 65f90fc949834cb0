// What differs between two configurations, as values.
#include "outputs/ConfigurationComparison.h"

#include <algorithm>

#include "outputs/ConfigImage.h"

namespace tessel::outputs {
namespace {

SettingValue ValueOf(const DecodedImage& image, const SettingInfo& info) {
    if (info.form == SettingForm::Generation) return std::vector<std::int64_t>{image.generation};
    std::vector<std::int64_t> values;
    for (const char* key : info.keys) {
        const auto value = image.Setting(key);
        if (!value) return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

std::vector<MapRow> RowsOf(const std::vector<ImageRow>& cells,
                           const std::optional<std::vector<std::string>>& mnemonics) {
    std::vector<MapRow> rows;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        std::optional<std::string> mnemonic;
        if (mnemonics) mnemonic = i < mnemonics->size() ? (*mnemonics)[i] : std::string();
        rows.push_back({cells[i], std::move(mnemonic)});
    }
    return rows;
}

// The pairs (i, j) of rows with equal cells that the longest common run of both tables keeps,
// in order.
std::vector<std::pair<std::size_t, std::size_t>> CommonRows(const std::vector<MapRow>& a,
                                                            const std::vector<MapRow>& b) {
    // lengths[i][j]: the longest common run of a[i..] and b[j..]; at most 256 rows a table.
    std::vector<std::vector<std::size_t>> lengths(a.size() + 1,
                                                  std::vector<std::size_t>(b.size() + 1, 0));
    for (std::size_t i = a.size(); i-- > 0;) {
        for (std::size_t j = b.size(); j-- > 0;) {
            lengths[i][j] = a[i].cells == b[j].cells
                                ? lengths[i + 1][j + 1] + 1
                                : std::max(lengths[i + 1][j], lengths[i][j + 1]);
        }
    }
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0, j = 0; i < a.size() && j < b.size();) {
        if (a[i].cells == b[j].cells) {
            pairs.emplace_back(i++, j++);
        } else if (lengths[i + 1][j] >= lengths[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return pairs;
}

class TableComparison {
  public:
    TableComparison(MapTable table, std::vector<MapRow> a, std::vector<MapRow> b,
                    std::vector<RowDifference>& out)
        : table_(table), a_(std::move(a)), b_(std::move(b)), out_(out) {}

    void Run() {
        std::size_t i = 0, j = 0;
        for (const auto& [ci, cj] : CommonRows(a_, b_)) {
            Gap(i, ci, j, cj);
            if (a_[ci] != b_[cj]) Add(RowDifference::Kind::Changed, ci, cj);  // the mnemonic
            i = ci + 1;
            j = cj + 1;
        }
        Gap(i, a_.size(), j, b_.size());
    }

  private:
    // Rows a[i, iEnd) and b[j, jEnd) lie between two rows both keep.
    void Gap(std::size_t i, std::size_t iEnd, std::size_t j, std::size_t jEnd) {
        for (; i < iEnd && j < jEnd; ++i, ++j) Add(RowDifference::Kind::Changed, i, j);
        for (; i < iEnd; ++i) Add(RowDifference::Kind::Removed, i, kNone);
        for (; j < jEnd; ++j) Add(RowDifference::Kind::Added, kNone, j);
    }

    void Add(RowDifference::Kind kind, std::size_t i, std::size_t j) {
        RowDifference d{kind, table_, 0, 0, std::nullopt, std::nullopt};
        if (i != kNone) {
            d.rowA = i + 1;
            d.a = a_[i];
        }
        if (j != kNone) {
            d.rowB = j + 1;
            d.b = b_[j];
        }
        out_.push_back(std::move(d));
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    MapTable table_;
    std::vector<MapRow> a_, b_;
    std::vector<RowDifference>& out_;
};

}  // namespace

const std::vector<SettingInfo>& ComparedSettings() {
    static const std::vector<SettingInfo> settings = {
        {Setting::Generation, SettingForm::Generation, {}},
        {Setting::ProfibusId, SettingForm::Number, {"Profi_ID"}},
        {Setting::Baudrate, SettingForm::Number, {"Profi_Baud"}},
        {Setting::BytesIn, SettingForm::Number, {"Profi_NB_IN"}},
        {Setting::BytesOut, SettingForm::Number, {"Profi_NB_OUT"}},
        {Setting::IpAddress,
         SettingForm::Address,
         {"TCP_IP_1", "TCP_IP_2", "TCP_IP_3", "TCP_IP_4"}},
        {Setting::SubnetMask,
         SettingForm::Address,
         {"TCP_SM_1", "TCP_SM_2", "TCP_SM_3", "TCP_SM_4"}},
        {Setting::Gateway, SettingForm::Address, {"TCP_GA_1", "TCP_GA_2", "TCP_GA_3", "TCP_GA_4"}},
        {Setting::GatewayUsed, SettingForm::Flag, {"TCP_EN_GAT"}},
        {Setting::Port, SettingForm::Number, {"TCP_PORT"}},
        {Setting::WriteRegsReadable, SettingForm::Flag, {"TCP_En_Read_WriteRegs"}},
        {Setting::ReadWithInputRegs, SettingForm::Flag, {"TCP_En_Read_With_InpRegs"}},
    };
    return settings;
}

ComparedSide SideOfConfiguration(const project::Configuration& config) {
    ConfigImage compiler;
    compiler.CompileBankImage(config);
    ComparedSide side{DecodeImage(compiler.Image()), std::nullopt, std::nullopt};
    if (config.registerMap && side.image.registerMap) {
        // The compiler takes the rows in the order the tables hold them.
        const project::SdoMap map = config.MapCells(kRegisterTableEntries);
        for (auto [rows, mnemonics] :
             {std::pair{&map.in, &side.inMnemonics}, std::pair{&map.out, &side.outMnemonics}}) {
            mnemonics->emplace();
            for (const project::SdoRow& row : *rows) (*mnemonics)->push_back(row.Mnemonic);
        }
    }
    return side;
}

ComparedSide SideOfImage(std::span<const std::uint8_t> image) {
    return {DecodeImage(image), std::nullopt, std::nullopt};
}

ComparedSide SideOfDeviceRegion(std::span<const std::uint8_t> region) {
    return SideOfImage(region.first(ImageLength(region, region.size())));
}

ConfigurationDifferences CompareConfigurations(const ComparedSide& a, const ComparedSide& b) {
    ConfigurationDifferences differences;
    // The gateway's octets matter only where a side uses the gateway (generation 1 holds an
    // unused one as 255.255.255.255, generation 0 whatever was typed).
    const auto usesGateway = [](const DecodedImage& image) {
        return image.Setting("TCP_EN_GAT").value_or(0) == 1;
    };
    const bool gateway = usesGateway(a.image) || usesGateway(b.image);
    for (const SettingInfo& info : ComparedSettings()) {
        if (info.setting == Setting::Gateway && !gateway) continue;
        SettingValue onA = ValueOf(a.image, info), onB = ValueOf(b.image, info);
        if (onA != onB) differences.settings.push_back({info.setting, onA, onB});
    }
    // A map that is not there compares as two empty tables.
    const ImageRegisterMap mapA = a.image.registerMap.value_or(ImageRegisterMap{});
    const ImageRegisterMap mapB = b.image.registerMap.value_or(ImageRegisterMap{});
    // Mnemonics count only where both sides have them.
    const bool mnemonics = a.inMnemonics && b.inMnemonics;
    const auto none = std::optional<std::vector<std::string>>();
    TableComparison(MapTable::Read, RowsOf(mapA.in, mnemonics ? a.inMnemonics : none),
                    RowsOf(mapB.in, mnemonics ? b.inMnemonics : none), differences.rows)
        .Run();
    TableComparison(MapTable::Write, RowsOf(mapA.out, mnemonics ? a.outMnemonics : none),
                    RowsOf(mapB.out, mnemonics ? b.outMnemonics : none), differences.rows)
        .Run();
    return differences;
}

}  // namespace tessel::outputs
