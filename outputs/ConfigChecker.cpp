// One check of a whole configuration folder: errors that would stop a step, warnings worth a look.
#include "outputs/ConfigChecker.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "localisation/FillText.h"
#include "outputs/ByteMap.h"
#include "outputs/ByteMapText.h"
#include "outputs/ConfigImage.h"
#include "outputs/GsdText.h"
#include "project/CommSettingsModel.h"
#include "project/Configuration.h"
#include "project/DeviceGeneration.h"
#include "project/FileFaultText.h"
#include "project/RegisterMapModel.h"

namespace tessel::outputs {
namespace {

// A communication value out of its range, with the dialog's message and the value.
Finding CommunicationFinding(Text message, const std::string& value, const UiTextTable& texts) {
    // Row 0 and byte -1 mark the finding as belonging to no table row and no PROFIBUS byte.
    return {Severity::Error,
            FindingKind::CommunicationValue,
            MapTable::None,
            0,
            -1,
            value,
            FillText(texts[Text::CheckWithValue], {texts[message], value})};
}

// One register table as the checks see it.
struct TableView {
    MapTable table;
    project::AccessTable kind;
    Text name;  // "Modbus Read" / "Modbus Write"
    // Points into the SdoMap that TablesOf was given, so that map must outlive the view and must
    // not be changed meanwhile.
    const std::vector<project::SdoRow>* rows;
    std::size_t total;  // rows the section holds in the file
    // The byte count of this direction, used both as the limit for the cell check and as the size
    // when the byte map is built.
    std::int32_t bound;
};

std::vector<TableView> TablesOf(const project::SdoMap& map, std::int32_t byteIn,
                                std::int32_t byteOut) {
    // Read comes before Write, and the checks that walk this list report their findings in that
    // order.
    return {{MapTable::Read, project::AccessTable::Read, Text::ModbusReadTab, &map.in, map.inTotal,
             byteIn},
            {MapTable::Write, project::AccessTable::Write, Text::ModbusWriteTab, &map.out,
             map.outTotal, byteOut}};
}

Finding MapWarning(FindingKind kind, std::string text, MapTable table, int byte = -1) {
    // Row stays 0 because these warnings concern a register or byte that may involve several rows;
    // the text carries the details.
    return {Severity::Warning, kind, table, 0, byte, {}, std::move(text)};
}

// The errors of the register rows: each cell out of the range Set Access accepts, with its value.
std::vector<Finding> CellFindings(const std::vector<TableView>& tables, const UiTextTable& texts) {
    std::vector<Finding> findings;
    for (const TableView& view : tables) {
        for (std::size_t i = 0; i < view.rows->size(); ++i) {
            const project::SdoRow& r = (*view.rows)[i];
            const std::vector<std::string> cells = {r.Address, r.Add_Profi_Hi, r.Add_Profi_Lo};
            // Rows are numbered from 1 as in the dialog, so index 0 is row 1.
            const int row = static_cast<int>(i) + 1;
            for (int column : project::FaultyColumns(cells, view.bound)) {
                // FaultyColumns counts columns from 1: column 1 is the register address at
                // cells[0], column 3 the low byte at cells[2]. The order of cells above must match
                // that numbering.
                const std::string& value = cells[static_cast<std::size_t>(column) - 1];
                const std::string message = project::FaultMessage(
                    texts, view.kind, project::CellFault{row, column}, view.bound);
                findings.push_back({Severity::Error, FindingKind::RegisterValue, view.table, row,
                                    -1, value,
                                    FillText(texts[Text::CheckWithValue], {message, value})});
            }
        }
    }
    return findings;
}

// The warnings about how the rows use registers and bytes: register addresses in several rows,
// then bytes used twice, then bytes used outside the exchanged data, Modbus Read first each time.
std::vector<Finding> UseFindings(const std::vector<TableView>& tables, const UiTextTable& texts) {
    std::vector<Finding> findings;
    std::vector<DirectionByteMap> maps;
    for (const TableView& view : tables) {
        // Built once per table and in the same order as tables, so maps[t] and tables[t] describe
        // the same direction in the three passes below. Separate passes group the findings by kind
        // first and by table second.
        maps.push_back(BuildDirectionMap(NumberedRows(*view.rows), view.bound));
    }
    for (std::size_t t = 0; t < tables.size(); ++t) {
        for (const RepeatedRegister& repeated : maps[t].RepeatedRegisters()) {
            findings.push_back(MapWarning(FindingKind::RegisterUsedTwice,
                                          RepeatedRegisterLine(repeated, tables[t].name, texts),
                                          tables[t].table));
        }
    }
    for (std::size_t t = 0; t < tables.size(); ++t) {
        for (int byte = 0; byte < maps[t].ByteSlots(); ++byte) {
            if (maps[t].StateOf(byte) != ByteState::UsedTwice) continue;
            findings.push_back(MapWarning(FindingKind::ByteUsedTwice,
                                          ByteUseLine(maps[t], byte, tables[t].name, texts),
                                          tables[t].table, byte));
        }
    }
    for (std::size_t t = 0; t < tables.size(); ++t) {
        // One line covers the whole table, and an empty line means that nothing lies outside. This
        // kind therefore gives at most one warning per table.
        std::string line = OutsideExchangeLine(maps[t], tables[t].name, texts);
        if (line.empty()) continue;
        // The byte reported is the count itself: with 16 bytes exchanged, numbered 0 to 15, the
        // first one outside is 16.
        findings.push_back(MapWarning(FindingKind::ByteOutsideExchange, std::move(line),
                                      tables[t].table, maps[t].ExchangedBytes()));
    }
    return findings;
}

// Holds the state of a single check. The Take methods load the settings and the map, the Check
// methods turn them into errors, and findings collect in two lists. It keeps references to the
// configuration and texts, so both must outlive it.
class Checker {
  public:
    Checker(const project::Configuration& config, const UiTextTable& texts)
        : config_(config), texts_(texts) {}

    // Loading must come first because the checks read parGen_, map_ and the bounds. The order of
    // the remaining calls sets the order of findings within each severity. Call it once per
    // object, since errors_ is moved out at the end.
    CheckResult Run() {
        TakeCommunication();
        TakeRegisterMap();
        CheckCommunication();
        CheckRegisterRows();
        CheckGsdModules();
        // With an error already known the compiler would probably refuse for the same reason and
        // report it a second time.
        if (errors_.empty()) TryCompiling();
        // Runs whether or not errors were found, so the map warnings appear beside them.
        AddMapWarnings();
        CheckResult result;
        // Errors lead even when a warning was found earlier, as with a missing ParGen.xml followed
        // by a bad register cell.
        result.findings = std::move(errors_);
        result.findings.insert(result.findings.end(), warnings_.begin(), warnings_.end());
        return result;
    }

  private:
    void Add(Finding finding) {
        (finding.severity == Severity::Error ? errors_ : warnings_).push_back(std::move(finding));
    }
    void AddError(FindingKind kind, std::string text) {
        Add({Severity::Error, kind, MapTable::None, 0, -1, {}, std::move(text)});
    }
    void AddWarning(FindingKind kind, std::string text, MapTable table = MapTable::None,
                    int byte = -1) {
        Add({Severity::Warning, kind, table, 0, byte, {}, std::move(text)});
    }
    std::string WithValue(const std::string& message, const std::string& value) const {
        return FillText(texts_[Text::CheckWithValue], {message, value});
    }

    void TakeCommunication() {
        // A refused file is an error and leaves parGen_ empty. The later communication checks then
        // skip themselves, and the register rows are checked against the default byte counts.
        if (config_.parGenFile.Refused()) {
            AddError(FindingKind::UnreadableFile,
                     project::FileFaultText(config_.parGenFile, texts_));
            return;
        }
        parGen_ = config_.communication;
        if (!parGen_) {
            // A missing file is only a warning, so compiling may still be tried.
            AddWarning(FindingKind::NoCommunicationFile, texts_[Text::CheckNoParGen]);
            return;
        }
        // The bounds Set Access uses.
        byteIn_ = parGen_->IntOr("Profi_NB_IN", project::kDefaultByteCount);
        byteOut_ = parGen_->IntOr("Profi_NB_OUT", project::kDefaultByteCount);
    }

    void TakeRegisterMap() {
        if (config_.sdoFile.Refused()) {
            // Separates a refused file from an absent one. Both leave map_ empty, but only the
            // absent one may be reported as an empty register map.
            sdoReadable_ = false;
            AddError(FindingKind::UnreadableFile, project::FileFaultText(config_.sdoFile, texts_));
            return;
        }
        // Takes the cells for the table's row limit; inTotal and outTotal still tell how many rows
        // the file holds, which is how AddMapWarnings finds a section that is too long.
        if (config_.registerMap) map_ = config_.MapCells(project::kTableRows);
    }

    void CheckCommunication() {
        if (!parGen_) return;
        // Nothing is compiled or sent for a Device_Type that names no generation.
        if (!project::DeviceGeneration(parGen_)) {
            // A Device_Type that is missing altogether is reported with an empty value.
            Add(CommunicationFinding(Text::DeviceTypeInvalid,
                                     parGen_->Text("Device_Type").value_or(""), texts_));
        }
        const project::CommSettingsValues values = project::DialogValuesFrom(parGen_);
        // Uses the dialog's own validation, so one finding is added for each field it refuses.
        for (const project::FieldFault& fault : project::InvalidFields(values)) {
            Add(CommunicationFinding(fault.message, fault.text, texts_));
        }
    }

    // Built anew on each call from map_ and the current bounds. The views point into map_, so they
    // are valid only while this object and its map stay unchanged.
    std::vector<TableView> Tables() const {
        if (!map_) return {};
        return TablesOf(*map_, byteIn_, byteOut_);
    }

    void CheckRegisterRows() {
        for (Finding& finding : CellFindings(Tables(), texts_)) Add(std::move(finding));
    }

    void CheckGsdModules() {
        if (!parGen_) return;  // the GSD step asks for the communication settings first
        // Output count first, then input. A missing key counts as 0 here, unlike the bounds in
        // TakeCommunication, which fall back to the default byte count.
        const GsdCounts counts{parGen_->IntOr("Profi_NB_OUT", 0), parGen_->IntOr("Profi_NB_IN", 0)};
        const std::int64_t modules = GsdModuleCount(counts);
        if (modules > kMaxGsdModules) {
            AddError(FindingKind::TooManyGsdModules,
                     FillText(texts_[Text::CheckTooManyGsdModules], {std::to_string(modules)}));
        }
    }

    // The image is discarded; only a refusal matters. An exception derived from std::exception
    // becomes a finding with its own message, so it doesn't reach the caller.
    void TryCompiling() {
        try {
            ConfigImage compiler;
            compiler.CompileBankImage(config_);
        } catch (const std::exception& e) {
            AddError(FindingKind::ImageRefused, e.what());
        }
    }

    void AddMapWarnings() {
        if (!sdoReadable_) return;
        // Both sections must be empty for this warning. With rows in just one table the checks go
        // on, and the empty table adds nothing.
        if (!map_ || (map_->inTotal == 0 && map_->outTotal == 0)) {
            AddWarning(FindingKind::EmptyRegisterMap, texts_[Text::CheckEmptyMap]);
            return;
        }
        const std::vector<TableView> tables = Tables();
        for (const TableView& view : tables) {
            // Exactly kTableRows rows still fit; the warning starts with one more. It quotes the
            // total in the file, not the number of rows taken.
            if (view.total <= project::kTableRows) continue;
            AddWarning(FindingKind::SectionTooLong,
                       FillText(texts_[Text::CheckSectionTooLong],
                                {texts_[view.name], std::to_string(view.total)}),
                       view.table);
        }
        for (Finding& finding : UseFindings(tables, texts_)) Add(std::move(finding));
    }

    const project::Configuration& config_;
    const UiTextTable& texts_;
    std::optional<project::CommunicationParameters> parGen_;
    std::optional<project::SdoMap> map_;
    // Stays true when sdo.xml is simply absent.
    bool sdoReadable_ = true;
    // These defaults stay in force when there is no readable ParGen.xml.
    std::int32_t byteIn_ = project::kDefaultByteCount;
    std::int32_t byteOut_ = project::kDefaultByteCount;
    std::vector<Finding> errors_, warnings_;
};

}  // namespace

std::size_t CheckResult::Errors() const {
    return static_cast<std::size_t>(
        std::count_if(findings.begin(), findings.end(),
                      [](const Finding& f) { return f.severity == Severity::Error; }));
}

std::size_t CheckResult::Warnings() const {
    // Works because a finding is either an error or a warning; a third severity would be counted
    // here as a warning.
    return findings.size() - Errors();
}

CheckResult CheckConfiguration(const project::Configuration& config, const UiTextTable& texts) {
    return Checker(config, texts).Run();
}

// Goes through the same two helpers as the full check, so the findings match it for the same rows
// and bounds. It neither reports long sections or an empty map nor compiles anything.
std::vector<Finding> CheckRegisterMap(const project::SdoMap& map, std::int32_t byteIn,
                                      std::int32_t byteOut, const UiTextTable& texts) {
    const std::vector<TableView> tables = TablesOf(map, byteIn, byteOut);
    std::vector<Finding> findings = CellFindings(tables, texts);
    for (Finding& finding : UseFindings(tables, texts)) findings.push_back(std::move(finding));
    return findings;
}

std::string MapSummary(const std::vector<Finding>& findings, const UiTextTable& texts) {
    // Counts findings, not rows: a row with two bad cells adds 2 to the cell count.
    const auto count = [&](FindingKind kind) {
        return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                              [kind](const Finding& f) { return f.kind == kind; }));
    };
    // The order here is the order in the summary line. Kinds not listed, such as SectionTooLong,
    // are left out of it.
    const struct {
        FindingKind kind;
        Text singular, plural;
    } parts[] = {
        {FindingKind::RegisterValue, Text::OneCellOutOfRange, Text::CellsOutOfRange},
        {FindingKind::ByteUsedTwice, Text::OneByteUsedTwice, Text::BytesUsedTwice},
        {FindingKind::RegisterUsedTwice, Text::OneRegisterUsedTwice, Text::RegistersUsedTwice},
        {FindingKind::ByteOutsideExchange, Text::OneByteOutsideExchange,
         Text::BytesOutsideExchange},
    };
    std::string line;
    for (const auto& part : parts) {
        const int n = count(part.kind);
        // Kinds with no findings are skipped, so the comma is added only between parts that are
        // really there.
        if (n == 0) continue;
        if (!line.empty()) line += ", ";
        line += FillText(texts[n == 1 ? part.singular : part.plural], {std::to_string(n)});
    }
    // The pointer to the byte map is wrapped around the line only when something was counted;
    // otherwise the result stays empty.
    return line.empty() ? line : FillText(texts[Text::SeeByteMap], {line});
}

std::string FindingLine(const Finding& finding) {
    return (finding.severity == Severity::Error ? "error: " : "warning: ") + finding.text;
}

std::vector<Finding> GsdByteCountFaults(const project::Configuration& config,
                                        const UiTextTable& texts) {
    std::vector<Finding> faults;
    const project::CommSettingsValues values = project::DialogValuesFrom(config.communication);
    for (const project::FieldFault& fault : project::InvalidFields(values)) {
        // Faults are recognised by comparing pointers to members, which picks the two byte counts
        // without relying on message text. Faults in other fields, such as the IP address, are
        // dropped.
        if (fault.field == &project::ParGenFields::Profi_NB_IN ||
            fault.field == &project::ParGenFields::Profi_NB_OUT) {
            faults.push_back(CommunicationFinding(fault.message, fault.text, texts));
        }
    }
    return faults;
}

}  // namespace tessel::outputs
