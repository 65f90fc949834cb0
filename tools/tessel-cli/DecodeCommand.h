// tessel-cli decode: what a configuration image file holds, as text or JSON.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tessel::cli {

// Exit status when the bytes are no configuration image that our compiler writes.
inline constexpr int kExitNotAnImage = 6;

inline constexpr const char* kDecodeUsage = "tessel-cli decode FILE [--json]";
extern const char* const kDecodeHelp;

// Runs "decode FILE [--json]"; no value when `args` are not that command, so the caller goes on.
std::optional<int> RunDecodeCommand(const std::vector<std::string>& args);

}  // namespace tessel::cli
