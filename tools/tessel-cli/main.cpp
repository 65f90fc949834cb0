// tessel-cli: the configurator's device outputs without its window, for automation and batch
// work. It compiles bank.bin of a configuration folder exactly as Update Device does, writes
// GSD files exactly as the PROFIBUS GSD step does, moves the register map to and from CSV,
// checks a configuration (MapCommands.cpp), writes commissioning reports (ReportCommand.cpp),
// updates a device over its serial port as the serial updater does (UpdateCommand.cpp), reads a
// device back (ReadCommand.cpp), tells what an image holds (DecodeCommand.cpp), and polls and
// writes the register map on the device over Modbus TCP (LiveCommands.cpp).
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/ConfiguratorFolders.h"
#include "app/Folders.h"
#include "app/Product.h"
#include "localisation/UiTexts.h"
#include "outputs/ConfigChecker.h"
#include "outputs/ConfigImage.h"
#include "outputs/GsdText.h"
#include "platform/AtomicFile.h"
#include "platform/MakerSettings.h"
#include "platform/Paths.h"
#include "platform/StopSignals.h"
#include "platform/ThisProgram.h"
#include "project/Configuration.h"
#include "tools/tessel-cli/CheckCommand.h"
#include "tools/tessel-cli/CheckGate.h"
#include "tools/tessel-cli/CliSupport.h"
#include "tools/tessel-cli/CompareCommand.h"
#include "tools/tessel-cli/DecodeCommand.h"
#include "tools/tessel-cli/HelpWords.h"
#include "tools/tessel-cli/LiveCommands.h"
#include "tools/tessel-cli/LogCommand.h"
#include "tools/tessel-cli/MapCommands.h"
#include "tools/tessel-cli/OperationAudit.h"
#include "tools/tessel-cli/ProvisionCommand.h"
#include "tools/tessel-cli/ReadCommand.h"
#include "tools/tessel-cli/ReportCommand.h"
#include "tools/tessel-cli/ResultDocument.h"
#include "tools/tessel-cli/UpdateCommand.h"

namespace {

namespace fs = std::filesystem;
using tessel::platform::PathFromUtf8;
using tessel::platform::ShownPath;

using tessel::cli::kExitFailed;
using tessel::cli::kExitOk;
using tessel::cli::kExitUsage;

constexpr const char* kUsage =
    "usage: tessel-cli bank DIR [--no-check] | tessel-cli gsd DIR FILE | tessel-cli map export DIR "
    "[FILE] "
    "[--sep ';'] | tessel-cli map import DIR FILE [--allow-empty] | tessel-cli check DIR [--json] "
    "| tessel-cli report DIR FILE.pdf|FILE.html | tessel-cli update PORT DIR [options] | "
    "tessel-cli provision MANIFEST.csv --out DIR [options] | "
    "tessel-cli read PORT DIR [options] | tessel-cli verify PORT DIR [options] | "
    "tessel-cli decode FILE [--json] | tessel-cli compare A B [--json] | "
    "tessel-cli log [options] | tessel-cli monitor DIR [options] | "
    "tessel-cli write DIR REGISTER VALUE [options] | tessel-cli [COMMAND] --help | "
    "tessel-cli --version";

constexpr const char* kHelpStart =
    "tessel-cli: the configurator's device outputs from the command line.\n"
    "\n";
constexpr const char* kBankHelp =
    "  tessel-cli bank DIR [--no-check]\n"
    "      Compiles the configuration folder DIR (its ParGen.xml and sdo.xml) into the\n"
    "      configuration image, exactly as Update Device does, and writes DIR/bin/bank.bin\n"
    "      (creating the bin folder when it is missing). Prints\n"
    "      \"generation G, N bytes, PATH\". On an error the earlier bank.bin stays as it was.\n"
    "      A configuration that tessel-cli check finds errors in is not compiled: the error\n"
    "      lines go to standard error, exit status 1. --no-check compiles it all the same,\n"
    "      as the image format stores values (their low-order bits: an IP octet 256 becomes\n"
    "      0), and says so on standard error.\n";
constexpr const char* kGsdHelp =
    "  tessel-cli gsd DIR FILE\n"
    "      Writes the PROFIBUS GSD file for the byte counts in DIR/ParGen.xml to FILE, with\n"
    "      \".gsd\" appended unless FILE already ends in it (any letter case); an existing file\n"
    "      is replaced. Prints the path written. The vendor lines come from Maker.xml beside\n"
    "      this program, or from the install's share folder (installed), when present.\n";
constexpr const char* kHelpEnd =
    "  tessel-cli --help, tessel-cli COMMAND --help\n"
    "      Shows this text, or the part of it about one command.\n"
    "\n"
    "  tessel-cli --version\n"
    "      Shows the version.\n"
    "\n"
    "Exit status (update, provision, read, verify, decode, compare, monitor and write have\n"
    "their own, above): 0 done, 1 the command failed (the reason is on standard error), 2\n"
    "unknown command or missing arguments.\n"
    "\n"
    "Results for programs: --json (check, update, provision, read, verify, decode, compare,\n"
    "log) prints one JSON document on standard output instead of the text. The schemas are in\n"
    "the README. update, read, verify and write append one line to the audit log (see log) once\n"
    "they reach a port, provision one for each device; --audit-log FILE names another log.\n";

// The help of each command, in the order of the whole help text.
struct CommandHelp {
    const char* command;
    const char* text;
};
const CommandHelp kCommandHelp[] = {
    {"bank", kBankHelp},
    {"gsd", kGsdHelp},
    {"map", tessel::cli::kMapHelp},
    {"check", tessel::cli::kCheckHelp},
    {"report", tessel::cli::kReportHelp},
    {"update", tessel::cli::kUpdateHelp},
    {"provision", tessel::cli::kProvisionHelp},
    {"read", tessel::cli::kReadHelp},
    {"verify", tessel::cli::kReadHelp},
    {"decode", tessel::cli::kDecodeHelp},
    {"compare", tessel::cli::kCompareHelp},
    {"log", tessel::cli::kLogHelp},
    {"monitor", tessel::cli::kLiveHelp},
    {"write", tessel::cli::kLiveHelp},
};

bool IsHelp(const std::string& arg) {
    return arg == "--help" || arg == "-h";
}

// The help of the command `args` start with when --help follows it anywhere; none otherwise.
std::optional<std::string> HelpAsked(const std::vector<std::string>& args) {
    if (args.size() == 1 && IsHelp(args[0])) {
        std::string text = kHelpStart;
        const char* previous = nullptr;
        for (const CommandHelp& help : kCommandHelp) {
            if (help.text != previous) text += std::string(help.text) + "\n";
            previous = help.text;
        }
        return tessel::cli::WithSystemWords(text + kHelpEnd);
    }
    if (args.size() < 2 || std::none_of(args.begin() + 1, args.end(), IsHelp)) return std::nullopt;
    for (const CommandHelp& help : kCommandHelp) {
        if (args[0] == help.command) return tessel::cli::WithSystemWords(help.text);
    }
    return std::nullopt;
}

// The built-in English text of `text`, as the configurator shows it without a language file.
std::string EnglishText(tessel::Text text) {
    tessel::UiTextTable texts;
    tessel::FillDefaultTexts(texts);
    return texts[text];
}

// Compiles the configuration into DIR/bin/bank.bin.
tessel::outputs::ConfigImage CompileBank(const fs::path& dir,
                                         const tessel::project::Configuration& config) {
    tessel::outputs::ConfigImage compiler;
    compiler.CompileBankImage(config);
    // Only after a successful compilation, so a failed one leaves the folder as it was.
    std::error_code ec;
    fs::create_directory(dir / "bin", ec);
    if (ec) {
        throw tessel::platform::FileError("Cannot create \"" + ShownPath(dir / "bin") +
                                          "\": " + ec.message());
    }
    compiler.SaveBankFile(dir);
    return compiler;
}

int Bank(const fs::path& dir, const tessel::project::Configuration& config) {
    const tessel::outputs::ConfigImage compiler = CompileBank(dir, config);
    std::cout << "generation " << compiler.Generation() << ", " << compiler.ImageLength()
              << " bytes, " << ShownPath(dir / "bin" / "bank.bin") << "\n";
    return kExitOk;
}

// bank DIR [--no-check]: what the configuration check calls an error is not compiled unless
// told so.
int Bank(const fs::path& dir, bool noCheck) {
    tessel::cli::RequireConfigurationFolder(dir);
    const tessel::project::Configuration config = tessel::project::ReadConfiguration(dir);
    const std::string refusal =
        tessel::cli::CheckRefusal(config, tessel::cli::CheckedStep::Compiling, noCheck, std::cerr);
    if (!refusal.empty()) {
        std::cerr << refusal << "\n";
        return kExitFailed;
    }
    return Bank(dir, config);
}

// The arguments after "bank": the folder and, before or after it, --no-check.
std::optional<int> RunBank(const std::vector<std::string>& args) {
    std::vector<std::string> folders;
    bool noCheck = false;
    for (const std::string& arg : args) {
        if (arg == "--no-check")
            noCheck = true;
        else
            folders.push_back(arg);
    }
    if (folders.size() != 1) return std::nullopt;
    return Bank(PathFromUtf8(folders[0]), noCheck);
}

int Gsd(const fs::path& dir, const std::string& file, const fs::path& programDir) {
    const tessel::project::Configuration config = tessel::project::ReadConfiguration(
        dir, tessel::project::ConfigurationFiles::CommunicationOnly);
    const auto counts = tessel::outputs::GsdCountsOf(config);
    if (!counts) {
        std::cerr << EnglishText(tessel::Text::SetCommunicationBeforeGsd) << "\n";
        return kExitFailed;
    }
    // A byte count that check refuses would give a file for other byte counts than the device's.
    const auto faults = tessel::outputs::GsdByteCountFaults(config, tessel::BuiltInTexts());
    for (const tessel::outputs::Finding& fault : faults) {
        std::cerr << tessel::outputs::FindingLine(fault) << "\n";
    }
    if (!faults.empty()) return kExitFailed;
    const fs::path target = PathFromUtf8(tessel::outputs::WithGsdExtension(file));
    const fs::path makerDir = tessel::MakerFolder(programDir, tessel::BuiltInstallLayout());
    tessel::outputs::WriteGsdFile(target, *counts, tessel::platform::LoadMakerSettings(makerDir));
    std::cout << ShownPath(target) << "\n";
    return kExitOk;
}

// The configurator's data folder, which holds the audit log unless told otherwise.
fs::path DataFolder(const fs::path& programDir) {
    return tessel::ConfiguratorFolders(programDir).dataDir;
}

// update, read, verify or write; its line in the audit log once it has touched a port, and with
// --json its document instead of its text.
int RunDeviceOperation(const std::string& command, const std::vector<std::string>& args,
                       const tessel::cli::OutputOptions& output, const fs::path& programDir) {
    namespace cli = tessel::cli;
    using tessel::audit::Operation;
    cli::OperationFacts facts;
    facts.operation = command == "read"     ? Operation::Read
                      : command == "verify" ? Operation::Verify
                      : command == "write"  ? Operation::Write
                                            : Operation::Update;
    int status = kExitFailed;
    std::string reason;
    std::vector<std::string> lines;
    {
        const cli::CommandOutputCopy copy(output.json);
        try {
            if (command == "write") {
                status = cli::RunWrite(args, facts);
            } else if (command == "read") {
                status = cli::RunRead(args, facts);
            } else if (command == "verify") {
                status = cli::RunVerify(args, facts);
            } else {
                status = cli::RunUpdate(
                    args, programDir,
                    [](const fs::path& dir, const auto& config) { Bank(dir, config); }, facts);
            }
        } catch (const std::filesystem::filesystem_error&) {
            throw;  // told in the library's words only by Run
        } catch (const std::exception& e) {
            // A folder or file the command cannot use: refused, and recorded as such.
            std::cerr << e.what() << "\n";
            status = kExitFailed;
        }
        reason = copy.Reason();
        lines = copy.OutputLines();
    }
    // A command line that names no port touched no device: nothing to record.
    if (facts.port.empty()) {
        if (output.json) cli::PrintDocument(cli::ResultDocument(command, status, reason));
        return status;
    }
    const tessel::audit::AuditRecord record = cli::OperationRecord(facts, status, reason);
    const tessel::platform::JsonValue written =
        cli::AppendOperationRecord(record, output, DataFolder(programDir));
    if (output.json) cli::PrintDocument(cli::OperationDocument(command, record, lines, written));
    return status;
}

// The command `command` with the arguments after its name, its output options taken out.
std::optional<int> RunCommand(const std::string& command, std::vector<std::string> args,
                              const tessel::cli::OutputOptions& output,
                              const fs::path& programDir) {
    namespace cli = tessel::cli;
    if (command == "check") return cli::RunCheck(args, output);
    if (command == "decode") return cli::RunDecode(args, output);
    if (command == "compare") return cli::RunCompare(args, output);
    if (command == "log") return cli::RunLog(args, output, DataFolder(programDir));
    if (command == "bank") return RunBank(args);
    if (command == "read" || command == "verify" || command == "update" || command == "write")
        return RunDeviceOperation(command, args, output, programDir);
    if (command == "provision") {
        return cli::RunProvision(
            args, programDir,
            [](const fs::path& dir, const auto& config) { CompileBank(dir, config); }, output,
            DataFolder(programDir));
    }
    if (command == "monitor") return cli::RunMonitor(args);
    if (args.size() == 2 && command == "gsd")
        return Gsd(PathFromUtf8(args[0]), args[1], programDir);
    if (args.size() == 2 && command == "report")
        return cli::Report(PathFromUtf8(args[0]), args[1], programDir);
    return std::nullopt;
}

// Why the command ended before its result, on standard error; with --json also as its document.
int Failed(const std::string& command, bool json, int status, const std::string& reason) {
    std::cerr << reason << "\n";
    if (json) tessel::cli::PrintDocument(tessel::cli::ResultDocument(command, status, reason));
    return status;
}

int Run(const std::vector<std::string>& args, const fs::path& programDir) {
    if (const auto help = HelpAsked(args)) {
        std::cout << *help;
        return kExitOk;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "tessel-cli " << tessel::ProgramVersion << "\n";
        return kExitOk;
    }
    const std::string command = args.empty() ? std::string() : args[0];
    std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
    const bool json = tessel::cli::TakesJson(command) &&
                      std::find(rest.begin(), rest.end(), "--json") != rest.end();
    try {
        if (command == "map") {
            if (const auto status = tessel::cli::RunMapCommand(args)) return *status;
        }
        const tessel::cli::OutputOptions output = tessel::cli::TakeOutputOptions(rest, command);
        if (const auto status = RunCommand(command, std::move(rest), output, programDir))
            return *status;
    } catch (const tessel::cli::UsageError& e) {
        return Failed(command, json, kExitUsage,
                      "tessel-cli " + command + ": " + e.what() + " (see tessel-cli --help)");
    } catch (const tessel::cli::CommandFailure& e) {
        return Failed(command, json, e.Status(), e.what());
    } catch (const std::filesystem::filesystem_error& e) {
        // The library's own wording ("filesystem error: status: ...") is no message for a user.
        return Failed(command, json, kExitFailed,
                      "Cannot use \"" + ShownPath(e.path1()) + "\": " + e.code().message() + ".");
    } catch (const std::exception& e) {
        return Failed(command, json, kExitFailed, e.what());
    }
    return Failed(command, json, kExitUsage, kUsage);
}

}  // namespace

int main(int argc, char** argv) {
    tessel::platform::UseUtf8Console();
    const std::vector<std::string> args = tessel::platform::ProgramArguments(argc, argv);
    // A command stopped while it writes a file leaves neither the temporary file nor a changed
    // one; update and monitor take the signals over to stop in their own way.
    tessel::platform::RemoveTemporaryFilesOnStopSignal();
    return Run(args, tessel::RunningProgramDir(argv[0]));
}
