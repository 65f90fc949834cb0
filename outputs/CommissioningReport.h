// What a commissioning report records about a configuration, gathered without widgets.
#pragma once
// The report is a record of what goes into the device: the communication settings as Set
// Communication shows them, both register tables as Set Access shows them, the PROFIBUS byte map,
// what the PROFIBUS master needs from the GSD file, the image that Update Device would compile
// (compiled here in memory; bank.bin on disk is not touched), the checker's findings and the loop
// check made in the Live window (loopcheck.xml). The
// writers (outputs/ReportWriter.h) turn it into PDF or HTML in the language in use.
//
// Typical use:
//   const auto report = outputs::GatherReport(project::ReadConfiguration(folder),
//                                             project::ReadLoopCheck(folder), "Plant A",
//                                             platform::LocalTimeText(now), texts);
//   outputs::WriteReport(file, report, texts);
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "localisation/UiTexts.h"
#include "outputs/ByteMap.h"
#include "outputs/GsdText.h"
#include "project/CommSettingsModel.h"
#include "project/Configuration.h"
#include "project/LoopCheckFile.h"
#include "project/SdoFile.h"

namespace tessel::outputs {

// The image that Update Device would load, as compiled for the report.
struct ReportImage {
    bool compiled = false;
    std::string refusal;  // why the compiler refused the configuration (when not compiled)
    int generation = 0;
    std::uint32_t length = 0;
    std::optional<std::uint32_t> checksum;  // the one a generation-1 image carries at its end
    std::string sha256;                     // of the image bytes, as sha256sum prints it
};

// What the PROFIBUS master is configured with: the GSD file's identity and its modules.
struct ReportGsd {
    bool available = false;  // false without ParGen.xml, or when the counts need too many modules
    std::string refusal;     // the reason when not available
    GsdCounts counts;
    std::vector<GsdModule> modules;
};

// One finding of the configuration check (outputs/ConfigChecker.h).
struct ReportFinding {
    bool error = true;  // error or warning
    std::string text;   // in the language of the texts the report was gathered with
};

// One row of the loop check as the report prints it.
struct ReportLoopCheck {
    project::CheckedTable table = project::CheckedTable::Read;
    int row = 0;
    std::string address, high, low, mnemonic;
    std::string value;      // with its unit: "1450 rpm"
    std::string checkedAt;  // local date and time, "YYYY-MM-DD HH:MM:SS"
    std::string checkedBy;
    // A row of the map holds these cells still; otherwise the map changed after the check.
    bool inMap = true;
};

struct CommissioningReport {
    std::string configurationName;
    std::string createdAt;  // local date and time, "YYYY-MM-DD HH:MM"
    std::string programVersion;
    bool hasCommunicationFile = false;  // ParGen.xml exists; otherwise the dialog's defaults
    project::CommSettingsValues communication;
    std::int32_t byteIn = 0, byteOut = 0;  // bounds of the Modbus Read and Write tables
    project::SdoMap map;                   // the rows Set Access shows, row n at index n - 1
    ByteMap byteMap;
    ReportGsd gsd;
    ReportImage image;
    std::vector<ReportFinding> findings;
    std::string loopCheckRefusal;  // why loopcheck.xml could not be read; empty when it was
    std::vector<ReportLoopCheck> loopChecks;
};

// Gathers the report of the configuration and its loop check, and compiles its image in memory.
// Findings are in the language of `texts`. Throws platform::FileError, platform::XmlError or
// project::SdoError when a project file could not be read (the same text the configurator shows
// for it); a loop check that could not be read is told in the report instead.
CommissioningReport GatherReport(const project::Configuration& config,
                                 const project::LoopCheckRecord& loopCheck,
                                 const std::string& configurationName, const std::string& createdAt,
                                 const UiTextTable& texts);

}  // namespace tessel::outputs
