// tessel-cli decode: what a configuration image file holds, as text or JSON.
#include "tools/tessel-cli/DecodeCommand.h"

#include <iostream>

#include "outputs/ConfigImage.h"
#include "outputs/ImageDecoder.h"
#include "outputs/ImageText.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "tools/tessel-cli/CliSupport.h"

namespace tessel::cli {

// Recognises the decode command and sends the file's bytes through DecodeImage and then
// ImageAsText or ImageAsJson to standard output. RunDecodeCommand only picks the file and the
// format; Decode does the work and turns an ImageDecodeError into exit status 6. A file that
// cannot be read is no such error: the FileError of ReadFileUpTo passes through to the caller.
const char* const kDecodeHelp =
    "  tessel-cli decode FILE [--json]\n"
    "      Prints what the configuration image FILE (a bank.bin) holds: its generation and\n"
    "      length, every setting and both register tables, as text or, with --json, as one\n"
    "      JSON object (the schema is in the README). Bytes that no compiler of ours writes are\n"
    "      refused with exit status 6 and the offset where they go wrong.\n";

namespace {

int Decode(const std::string& file, bool json) {
    // One byte more than the largest image tells a file that is too long.
    const std::vector<std::uint8_t> bytes =
        ReadFileUpTo(platform::PathFromUtf8(file), outputs::kImageStoreSize + 1);
    try {
        if (bytes.size() > outputs::kImageStoreSize) {
            // Thrown into the catch below, so a file that is too long gets the same message form
            // and exit status as bytes that fail to decode.
            throw outputs::ImageDecodeError(outputs::kImageStoreSize,
                                            "the file is longer than any configuration image");
        }
        const outputs::DecodedImage image = outputs::DecodeImage(bytes);
        std::cout << (json ? outputs::ImageAsJson(image) : outputs::ImageAsText(image));
        return kExitOk;
    } catch (const outputs::ImageDecodeError& e) {
        std::cerr << file << " is not a configuration image of ours: " << e.what() << "\n";
        return kExitNotAnImage;
    }
}

}  // namespace

std::optional<int> RunDecodeCommand(const std::vector<std::string>& args) {
    if (args.empty() || args[0] != "decode") return std::nullopt;
    if (args.size() == 2 && args[1] != "--json") return Decode(args[1], false);
    // --json may stand before or after FILE. When both arguments are --json no file is left, and
    // the result is no value, as for a wrong number of arguments.
    if (args.size() == 3 && (args[1] == "--json" || args[2] == "--json")) {
        const std::string& file = args[1] == "--json" ? args[2] : args[1];
        if (file != "--json") return Decode(file, true);
    }
    return std::nullopt;
}

}  // namespace tessel::cli
