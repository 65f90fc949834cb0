// What tessel-cli's results for programs share: the options that ask for them (--json,
// --progress json, --audit-log FILE) and the JSON document each command prints with --json.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Json.h"

namespace tessel::cli {

// The version of the documents' layout (the README gives each command's schema); later versions
// only add members.
inline constexpr int kResultSchemaVersion = 1;

// The options about output that every command may be given, taken out of its arguments before
// the command reads its own.
struct OutputOptions {
    bool json = false;          // --json: one JSON document on standard output
    bool progressJson = false;  // --progress json: progress events as JSON lines on standard error
    std::optional<std::filesystem::path> auditLog;  // --audit-log FILE
};

// Takes --json, --progress json|text and --audit-log FILE out of the arguments after the command
// (up to a "--", after which every argument is the command's). Throws UsageError for a command that
// takes none of them, naming the option, and for a value that is missing or unknown.
OutputOptions TakeOutputOptions(std::vector<std::string>& args, std::string_view command);

// Whether the command prints a document with --json (so also for a wrong command line).
bool TakesJson(std::string_view command);

// The document of a command's result: {"schema_version":1,"command":...,"exit_status":...,
// "error":..., then the command's own members}. `error` is why the command ended before its
// result (null when it did not); `members` is an object.
platform::JsonValue ResultDocument(std::string_view command, int exitStatus,
                                   const std::optional<std::string>& error,
                                   const platform::JsonValue& members = platform::JsonValue());

// Prints the document as one line on standard output.
void PrintDocument(const platform::JsonValue& document);

}  // namespace tessel::cli
