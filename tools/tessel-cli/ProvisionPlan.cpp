// What tessel-cli provision makes of a manifest before any device is touched.
#include "tools/tessel-cli/ProvisionPlan.h"

#include <algorithm>
#include <array>
#include <sstream>

#include "localisation/UiTexts.h"
#include "platform/AsciiText.h"
#include "platform/AtomicFile.h"
#include "platform/HostAddress.h"
#include "platform/InputFile.h"
#include "platform/Paths.h"
#include "platform/PortAccess.h"
#include "project/CommSettingsModel.h"
#include "project/Configuration.h"
#include "tools/tessel-cli/CheckGate.h"
#include "tools/tessel-cli/CliSupport.h"

namespace tessel::cli {
namespace {

namespace fs = std::filesystem;
using Octets = std::array<std::string project::ParGenFields::*, 4>;
using project::ParGenFields;

// Turns parsed manifest lines into checked targets and, in a separate step, fills a target's
// folder. PlanProvision takes each line through reading its template, putting in its values and
// checking the resulting configuration, then compares the targets with one another; the first
// fault throws a ManifestError. The octet tables here work in both directions: SetOctets writes an
// address through them, and ColumnOf uses them to find the column to blame for a faulty field.
// MakeDeviceFolder reads the template's files again and takes only ParGen.xml from the plan, so it
// must run after the plan has succeeded.
constexpr Octets kAddress = {&ParGenFields::TCP_IP_1, &ParGenFields::TCP_IP_2,
                             &ParGenFields::TCP_IP_3, &ParGenFields::TCP_IP_4};
constexpr Octets kMask = {&ParGenFields::TCP_SM_1, &ParGenFields::TCP_SM_2, &ParGenFields::TCP_SM_3,
                          &ParGenFields::TCP_SM_4};
constexpr Octets kGateway = {&ParGenFields::TCP_GA_1, &ParGenFields::TCP_GA_2,
                             &ParGenFields::TCP_GA_3, &ParGenFields::TCP_GA_4};

// The manifest column that sets a field of ParGen.xml.
ManifestColumn ColumnOf(std::string ParGenFields::*field) {
    // A field is found by comparing member pointers, so TCP_SM_3 leads to the Subnet column
    // whichever of the four octets is at fault.
    for (const auto& [octets, column] :
         {std::pair{kAddress, ManifestColumn::Ip}, std::pair{kMask, ManifestColumn::Subnet},
          std::pair{kGateway, ManifestColumn::Gateway}}) {
        if (std::find(octets.begin(), octets.end(), field) != octets.end()) return column;
    }
    // Whatever is neither an octet nor TCP_PORT ends up as ProfibusAddress. A new manifest column
    // needs a test of its own before this, or its faults are blamed on that one.
    return field == &ParGenFields::TCP_PORT ? ManifestColumn::ModbusPort
                                            : ManifestColumn::ProfibusAddress;
}

// Holds references only, so it must not outlive the manifest name and the line it was made from.
// Line() names a fault of the whole line, Cell() one that belongs to a single column.
struct LinePlace {
    const std::string& manifestName;
    const ManifestLine& line;

    std::string Line() const { return manifestName + " line " + std::to_string(line.line); }
    std::string Cell(const ManifestCell& cell, ManifestColumn column) const {
        return CellPlace(manifestName, cell, ColumnName(column));
    }
};

// "192.168.0.10" into the four octet fields, read as every typed address is read.
void SetOctets(const ManifestCell& cell, const Octets& octets, ParGenFields& fields,
               const LinePlace& place, ManifestColumn column) {
    // The whole text is parsed before a field is changed, so a bad address leaves no half-written
    // set of octets.
    const std::optional<platform::Ipv4Address> address = platform::ParseIpv4(cell.text);
    if (!address) {
        throw ManifestError(place.Cell(cell, column) + ": \"" + cell.text +
                            "\" is no address of four numbers from 0 to 255 with points between "
                            "them, such as 192.168.0.10.");
    }
    for (std::size_t i = 0; i < octets.size(); ++i)
        fields.*octets[i] = std::to_string(address->Octets[i]);
}

// Addresses are split and refused here, while the Modbus port and the Profibus address go in as
// typed and are judged later by InvalidFields in SettingsOf.
void ApplyValue(ManifestColumn column, const ManifestCell& cell,
                project::CommSettingsValues& values, const LinePlace& place) {
    switch (column) {
        case ManifestColumn::Ip:
            return SetOctets(cell, kAddress, values.texts, place, column);
        case ManifestColumn::Subnet:
            return SetOctets(cell, kMask, values.texts, place, column);
        case ManifestColumn::Gateway:
            // Giving an address is what turns the gateway on. An empty cell does not come here, so
            // a manifest cannot turn off a gateway that the template has on.
            values.gatewayOn = true;
            return SetOctets(cell, kGateway, values.texts, place, column);
        case ManifestColumn::ModbusPort:
            values.texts.TCP_PORT = cell.text;
            return;
        case ManifestColumn::ProfibusAddress:
            values.texts.Profi_ID = cell.text;
            return;
        // The remaining columns, such as port and name, describe the line itself and set nothing
        // in ParGen.xml.
        default:
            return;
    }
}

// The template's configuration; refused, with the line, when it is no configuration folder or a
// file of it cannot be used.
project::Configuration ReadTemplate(const fs::path& dir, const LinePlace& place) {
    try {
        RequireConfigurationFolder(dir);
        project::Configuration config = project::ReadConfiguration(dir);
        // A file that cannot be used is noted in its status and need not throw, so both are looked
        // at here; otherwise the plan would go on with a configuration that is not what the folder
        // holds.
        for (const project::ProjectFileStatus* file : {&config.parGenFile, &config.sdoFile}) {
            if (file->Refused()) throw platform::FileError(file->message);
        }
        return config;
    } catch (const std::exception& e) {
        throw ManifestError(place.Line() + " (template): " + e.what());
    }
}

// The template's settings with the line's values, refused as Set Communication's OK refuses
// them: naming the column whose value is at fault, or the template when its own value is.
project::ParGenFields SettingsOf(const ManifestLine& line, const project::Configuration& config,
                                 const LinePlace& place) {
    // Starting from the template's values is what lets an empty cell, passed over below, keep
    // them.
    project::CommSettingsValues values = project::DialogValuesFrom(config.communication);
    for (const auto& [column, cell] : line.values) {
        if (!cell.text.empty()) ApplyValue(column, cell, values, place);
    }
    // Checked once after every cell is in, so faults in values that come from the template are
    // found as well.
    const std::vector<project::FieldFault> faults = project::InvalidFields(values);
    if (faults.empty()) return project::FieldsToSave(values);
    const project::FieldFault& fault = faults.front();
    const std::string message = BuiltInTexts()[fault.message];
    // Decides who is to blame. For a fault in TCP_PORT, a filled modbus_port cell is named; if
    // that cell is empty or its column absent, the value came from the template and the message
    // below says so.
    const ManifestColumn column = ColumnOf(fault.field);
    for (const auto& [given, cell] : line.values) {
        if (given == column && !cell.text.empty())
            throw ManifestError(place.Cell(cell, column) + ": " + message);
    }
    throw ManifestError(place.Line() + ": the template's ParGen.xml holds \"" + fault.text +
                        "\": " + message);
}

// Two names for one device (a link such as /dev/serial/by-id/... and its terminal) count as one.
std::string PortKey(const std::string& port) {
    // The error code keeps a path that cannot be resolved from throwing; the port is then compared
    // as it was given. The result serves comparison only, and the target keeps its own port text.
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(platform::PathFromUtf8(port), ec);
    return ec ? port : platform::PathToUtf8(real);
}

void RefuseRepeats(const std::vector<ProvisionTarget>& targets, const std::string& manifestName) {
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // Looking only at earlier targets tests each pair once and names the earlier line first:
        // three targets give the pairs 1-0, 2-0 and 2-1.
        for (std::size_t j = 0; j < i; ++j) {
            const std::string lines = manifestName + " lines " + std::to_string(targets[j].line) +
                                      " and " + std::to_string(targets[i].line);
            if (PortKey(targets[i].port) == PortKey(targets[j].port)) {
                throw ManifestError(lines + " both name the port " + targets[i].port +
                                    ": a port takes one device at a time; give each device "
                                    "its own port, or provision them one run after the other.");
            }
            // Compared without regard to ASCII case because "Pump1" and "PUMP1" are one folder on
            // a file system that ignores case, and the second device would overwrite the first
            // one's files.
            if (platform::UpperAscii(targets[i].name) == platform::UpperAscii(targets[j].name)) {
                throw ManifestError(lines + " both name the device \"" + targets[i].name +
                                    "\": each device needs a name (and a folder) of its own.");
            }
        }
    }
}

}  // namespace

std::vector<ProvisionTarget> PlanProvision(const std::vector<ManifestLine>& lines,
                                           const std::string& manifestName,
                                           const fs::path& manifestDir, const fs::path& outDir) {
    std::vector<ProvisionTarget> targets;
    for (const ManifestLine& line : lines) {
        const LinePlace place{manifestName, line};
        // The name becomes a folder below OUT: "../x" or "a/b" would leave it.
        if (!platform::IsPlainPathComponent(line.name.text)) {
            throw ManifestError(place.Cell(line.name, ManifestColumn::Name) + ": \"" +
                                line.name.text +
                                "\" cannot be a folder name: it must not hold / \\ : * ? \" < > "
                                "| or be . or ..");
        }
        ProvisionTarget target;
        target.line = line.line;
        target.name = line.name.text;
        target.port = platform::TypedPortDevice(line.port.text);
        // A relative template path starts at the manifest's folder; an absolute one replaces that
        // folder, as the path operator works.
        target.templateDir = manifestDir / platform::PathFromUtf8(line.templateDir.text);
        target.folder = outDir / platform::PathFromUtf8(target.name);
        project::Configuration config = ReadTemplate(target.templateDir, place);
        target.parGen = SettingsOf(line, config, place);
        // The line's values go into the configuration before the check, so that it judges what the
        // device will get and not the bare template.
        config.communication = project::CommunicationParameters::FromFields(target.parGen);
        // Receives the check's remarks and is then dropped: only a refusal matters to the plan.
        std::ostringstream notes;
        const std::string refusal =
            CheckRefusal(config, CheckedStep::CompilingToSend, false, notes);
        if (!refusal.empty()) throw ManifestError(place.Line() + ": " + refusal);
        targets.push_back(std::move(target));
    }
    // Runs after the loop because it compares finished targets, with their ports already
    // converted.
    RefuseRepeats(targets, manifestName);
    return targets;
}

void MakeDeviceFolder(const ProvisionTarget& target) {
    // A folder from an earlier run is accepted. Files the template does not have stay in it, such
    // as the report.pdf that a skipped device keeps.
    fs::create_directories(target.folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(target.templateDir)) {
        const fs::path name = entry.path().filename();
        // bin is made by compiling this device's own configuration, and ParGen.xml is written
        // below with the line's values; copying either would bring in the template's version.
        if (name == "bin" || name == "ParGen.xml") continue;
        if (entry.is_directory()) {
            // Without overwrite_existing a second run into the same output folder would fail on
            // the first file already there.
            fs::copy(entry.path(), target.folder / name,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        } else {
            platform::WriteFileAtomic(target.folder / name, platform::ReadInputFile(entry.path()));
        }
    }
    project::WriteParGen(target.folder / "ParGen.xml", target.parGen);
}

}  // namespace tessel::cli
