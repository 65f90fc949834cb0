// What a commissioning report records about a configuration folder, gathered without widgets.
#include "outputs/CommissioningReport.h"

#include "app/Product.h"
#include "outputs/ConfigChecker.h"
#include "outputs/ConfigImage.h"
#include "platform/IntConv.h"
#include "platform/Paths.h"
#include "platform/Sha256.h"
#include "platform/TimeText.h"
#include "project/RegisterMapModel.h"

namespace tessel::outputs {
namespace {

// The checksum a generation-1 image carries in the last four bytes of its parameter block.
std::uint32_t CarriedChecksum(std::span<const std::uint8_t> image) {
    std::uint32_t sum = 0;
    // The checksum is stored with its lowest byte first, so reading starts at the last byte and
    // shifts each one up: the bytes 78 56 34 12 in hexadecimal give 0x12345678. The image must
    // reach kChecksumOffset + 4 bytes, which CompileImage checks before it calls this.
    for (int i = 3; i >= 0; --i) sum = sum << 8 | image[kChecksumOffset + i];
    return sum;
}

ReportImage CompileImage(const project::Configuration& config) {
    ReportImage image;
    ConfigImage compiler;
    try {
        compiler.CompileBankImage(config);
    } catch (const ImageError& refused) {
        // A refused configuration still gets a report: the reason is kept as text and the other
        // fields stay at their defaults. Exceptions that are not an ImageError pass through to the
        // caller.
        image.refusal = refused.what();
        return image;
    }
    const auto bytes = compiler.Image();
    image.compiled = true;
    image.generation = compiler.Generation();
    image.length = compiler.ImageLength();
    if (image.generation == 1 && bytes.size() >= kChecksumOffset + 4) {
        image.checksum = CarriedChecksum(bytes);
    }
    // The hash covers all the bytes Image() returns, including the checksum bytes when the image
    // carries them.
    image.sha256 = platform::Sha256Hex(bytes);
    return image;
}

ReportGsd GsdFor(const project::Configuration& config, const UiTextTable& texts) {
    ReportGsd gsd;
    const auto counts = GsdCountsOf(config);
    // Without byte counts no modules can be chosen, so the report holds the text that explains
    // this instead.
    if (!counts) {
        gsd.refusal = texts[Text::SetCommunicationBeforeGsd];
        return gsd;
    }
    gsd.counts = *counts;
    try {
        gsd.modules = GsdModules(*counts);
        // Set only once GsdModules has returned, so after a GsdError the counts are recorded but
        // the GSD is not marked available.
        gsd.available = true;
    } catch (const GsdError& refused) {
        gsd.refusal = refused.what();
    }
    return gsd;
}

// The checks with their times in local time, each told whether a row of `map` still holds it.
std::vector<ReportLoopCheck> LoopChecksOf(const project::LoopCheckRecord& record,
                                          const project::SdoMap& map) {
    // The rows of both tables go into one list for matching, each carrying its table because row
    // numbers start from 1 in both.
    std::vector<project::CheckedRow> rows;
    for (const auto& [table, section] : {std::pair{project::CheckedTable::Read, &map.in},
                                         std::pair{project::CheckedTable::Write, &map.out}}) {
        for (std::size_t i = 0; i < section->size(); ++i) {
            const project::SdoRow& row = (*section)[i];
            rows.push_back(
                {table, static_cast<int>(i) + 1, row.Address, row.Add_Profi_Hi, row.Add_Profi_Lo});
        }
    }
    std::vector<bool> matched(record.checks.size(), false);
    // Each result that is set holds an index into record.checks, so this turns matches found per
    // row into a flag per check. A check that no row matches keeps false and is still listed in
    // the report.
    for (const auto& check : project::MatchChecks(record.checks, rows))
        if (check) matched[*check] = true;
    std::vector<ReportLoopCheck> checks;
    for (std::size_t i = 0; i < record.checks.size(); ++i) {
        const project::LoopCheck& c = record.checks[i];
        const auto at = platform::ParseUtcText(c.checkedAt);
        checks.push_back(
            {c.table, c.row, c.address, c.high, c.low, c.mnemonic, project::ValueWithUnit(c),
             at ? platform::LocalTimeText(*at, true) : c.checkedAt, c.checkedBy, matched[i]});
    }
    return checks;
}

}  // namespace

// Fills the report from top to bottom, and later steps use earlier ones: the byte map needs the
// map and both byte counts, and the loop checks are matched against the map. A refused parameter
// or map file ends the gathering with an exception, while a refused image or GSD is recorded as
// text within the report.
CommissioningReport GatherReport(const project::Configuration& config,
                                 const project::LoopCheckRecord& loopCheck,
                                 const std::string& configurationName, const std::string& createdAt,
                                 const UiTextTable& texts) {
    CommissioningReport report;
    report.configurationName = configurationName;
    report.createdAt = createdAt;
    report.programVersion = std::string(SoftwareCode) + " " + ProgramVersion;

    // Comes before the first use of config.communication, so a refused file is not reported as if
    // it were merely absent.
    config.parGenFile.ThrowIfRefused();
    report.hasCommunicationFile = config.communication.has_value();
    // Dialog values are taken whether or not there is a communication file, so
    // hasCommunicationFile is what tells the two cases apart.
    report.communication = project::DialogValuesFrom(config.communication);
    // Set Access bounds its PROFIBUS columns by the byte counts, the default when not a number.
    const auto bound = [](const std::string& text) {
        return platform::ParseIntOr(text, project::kDefaultByteCount);
    };
    report.byteIn = bound(report.communication.texts.Profi_NB_IN);
    report.byteOut = bound(report.communication.texts.Profi_NB_OUT);
    config.sdoFile.ThrowIfRefused();
    report.map = config.MapCells();
    report.byteMap = BuildByteMap(report.map, report.byteIn, report.byteOut);
    report.gsd = GsdFor(config, texts);
    report.image = CompileImage(config);
    // The loop names the data member findings directly, which keeps a returned temporary alive
    // until the loop ends. A getter returning a reference would not do so before C++23.
    for (const Finding& finding : CheckConfiguration(config, texts).findings) {
        report.findings.push_back({finding.severity == Severity::Error, finding.text});
    }
    report.loopCheckRefusal = loopCheck.refusal;
    report.loopChecks = LoopChecksOf(loopCheck, report.map);
    return report;
}

}  // namespace tessel::outputs
