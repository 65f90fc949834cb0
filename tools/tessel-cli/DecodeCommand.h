// tessel-cli decode: what a configuration image file holds, as text or JSON.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "outputs/ImageDecoder.h"
#include "tools/tessel-cli/CliSupport.h"
#include "tools/tessel-cli/ResultDocument.h"

namespace tessel::cli {

// Exit status when the bytes are no configuration image that our compiler writes.
inline constexpr int kExitNotAnImage = 6;

inline constexpr const char* kDecodeUsage = "tessel-cli decode FILE [--json]";
extern const char* const kDecodeHelp;

// The bytes of an image file; throws NotAnImage for one longer than any image.
std::vector<std::uint8_t> ReadImageFile(const std::string& file);

// Exit status 6 for `file`, with the offset where its bytes go wrong.
CommandFailure NotAnImage(const std::string& file, const outputs::ImageDecodeError& error);

// What `decode` makes of the bytes of an image file; an image our compiler would not write ends
// the command with NotAnImage.
template <typename Decode>
auto DecodeImageFile(const std::string& file, Decode decode) {
    const std::vector<std::uint8_t> bytes = ReadImageFile(file);
    try {
        return decode(bytes);
    } catch (const outputs::ImageDecodeError& e) {
        throw NotAnImage(file, e);
    }
}

// Runs "decode FILE" with the arguments after "decode"; the exit status, none when they are not
// one file (the caller shows the usage).
std::optional<int> RunDecode(const std::vector<std::string>& args, const OutputOptions& output);

}  // namespace tessel::cli
