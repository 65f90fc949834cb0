// Splits a command-line text into arguments by the updater's own quoting rule.
#include "platform/CommandLine.h"

namespace tessel::platform {
namespace {
bool IsSeparator(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}
}  // namespace

// One pass of the outer loop yields at most one argument. For the text a\"b c" d the backslash is
// kept, the quotes vanish and the blank between them stays, which gives a\b c and then d.
std::vector<std::string> SplitCommandLine(std::string_view text) {
    std::vector<std::string> args;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSeparator(text[i])) ++i;
        while (i + 1 < text.size() && text[i] == '"' && text[i + 1] == '"') i += 2;
        std::string arg;
        bool quoted = false;
        // A quote that is never closed keeps its stretch open to the end of the text, so later
        // separators become part of the argument.
        while (i < text.size() && text[i] != '\0' && (quoted || !IsSeparator(text[i]))) {
            if (text[i] == '"') {
                quoted = !quoted;
            } else {
                arg += text[i];
            }
            ++i;
        }
        // A zero byte ends the whole text, even inside quotes; the argument gathered before it is
        // still kept.
        if (i < text.size() && text[i] == '\0') i = text.size();
        if (!arg.empty()) args.push_back(std::move(arg));
    }
    return args;
}

std::string_view AfterProgramName(std::string_view commandLine) {
    std::size_t end = 0;
    if (!commandLine.empty() && commandLine.front() == '"') {
        end = commandLine.find('"', 1);
        // Without a closing quote the whole line counts as the name and the result is empty.
        end = end == std::string_view::npos ? commandLine.size() : end + 1;
    } else {
        end = commandLine.find_first_of(" \t");
        if (end == std::string_view::npos) end = commandLine.size();
    }
    commandLine.remove_prefix(end);
    while (!commandLine.empty() && (commandLine.front() == ' ' || commandLine.front() == '\t'))
        commandLine.remove_prefix(1);
    return commandLine;
}

}  // namespace tessel::platform
