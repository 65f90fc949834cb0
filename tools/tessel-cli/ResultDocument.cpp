// What tessel-cli's results for programs share: their options and the JSON document.
#include "tools/tessel-cli/ResultDocument.h"

#include <algorithm>
#include <iostream>

#include "platform/Paths.h"
#include "tools/tessel-cli/CliSupport.h"

namespace tessel::cli {
namespace {

using platform::JsonValue;

// Which of the options each command takes.
struct CommandOutputs {
    std::string_view command;
    // The rows below are filled by position, so a new flag has to keep this order or be added to
    // each row.
    bool json, progress, auditLog;
};
// A command that has no row, such as bank or gsd, takes none of the three options. The write row
// {false, false, true} accepts --audit-log but refuses --json.
constexpr CommandOutputs kCommandOutputs[] = {
    {"check", true, false, false}, {"decode", true, false, false}, {"compare", true, false, false},
    {"log", true, false, true},    {"update", true, false, true},  {"read", true, false, true},
    {"verify", true, false, true}, {"write", false, false, true},  {"provision", true, false, true},
};

const CommandOutputs* OutputsOf(std::string_view command) {
    const auto found = std::find_if(std::begin(kCommandOutputs), std::end(kCommandOutputs),
                                    [&](const CommandOutputs& c) { return c.command == command; });
    return found == std::end(kCommandOutputs) ? nullptr : found;
}

// Throws on every call, so the lines after a call in TakeOutputOptions run only for an option the
// command takes.
void Refuse(std::string_view option, std::string_view command) {
    throw UsageError(std::string(option) + " is not an option of " + std::string(command));
}

}  // namespace

// Unrecognised arguments are collected in their order and replace `args` only after the whole
// loop, so a throw leaves `args` as it was. For update, {"COM3", "--json", "cfg"} becomes {"COM3",
// "cfg"} with json set.
OutputOptions TakeOutputOptions(std::vector<std::string>& args, std::string_view command) {
    OutputOptions options;
    const CommandOutputs* takes = OutputsOf(command);
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            // The "--" itself is kept too, because the command's own parser must still see where
            // its options end.
            rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        if (arg == "--json") {
            if (!takes || !takes->json) Refuse(arg, command);
            options.json = true;
        } else if (arg == "--progress") {
            if (!takes || !takes->progress) Refuse(arg, command);
            if (i + 1 >= args.size() || (args[i + 1] != "json" && args[i + 1] != "text"))
                throw UsageError("--progress wants json or text");
            // The increment consumes the value, so it is not taken for an argument of the command.
            // When the option is repeated, the last value wins.
            options.progressJson = args[++i] == "json";
        } else if (arg == "--audit-log") {
            if (!takes || !takes->auditLog) Refuse(arg, command);
            if (i + 1 >= args.size() || args[i + 1].empty())
                throw UsageError("--audit-log wants a file");
            if (options.auditLog) throw UsageError("--audit-log is given twice");
            options.auditLog = platform::PathFromUtf8(args[++i]);
        } else {
            rest.push_back(arg);
        }
    }
    args = std::move(rest);
    return options;
}

bool TakesJson(std::string_view command) {
    const CommandOutputs* takes = OutputsOf(command);
    return takes && takes->json;
}

JsonValue ResultDocument(std::string_view command, int exitStatus,
                         const std::optional<std::string>& error, const JsonValue& members) {
    JsonValue document = JsonValue::Object();
    document.Add("schema_version", kResultSchemaVersion)
        .Add("command", command)
        .Add("exit_status", exitStatus)
        .Add("error", error ? JsonValue(*error) : JsonValue());
    // The default argument is a JsonValue that is no object, which leaves just the four common
    // members. A command's own members follow those four.
    if (members.IsObject()) {
        for (const auto& [key, value] : members.Members()) document.Add(key, value);
    }
    return document;
}

void PrintDocument(const JsonValue& document) {
    std::cout << platform::JsonText(document) << std::endl;
}

}  // namespace tessel::cli
