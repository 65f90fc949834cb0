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

// Reads an image file under a size limit, decodes it and prints what it holds as text or JSON.
// Decode goes through DecodeImageFile, which takes the bytes from ReadImageFile and passes a
// decoding error to NotAnImage; compare uses the same path for its image files.
const char* const kDecodeHelp =
    "  tessel-cli decode FILE [--json]\n"
    "      Prints what the configuration image FILE (a bank.bin) holds: its generation and\n"
    "      length, every setting and both register tables, as text or, with --json, as one\n"
    "      JSON document (the schema is in the README). Bytes that no compiler of ours writes are\n"
    "      refused with exit status 6 and the offset where they go wrong.\n";

namespace {

int Decode(const std::string& file, bool json) {
    const outputs::DecodedImage image =
        DecodeImageFile(file, [](const auto& bytes) { return outputs::DecodeImage(bytes); });
    if (json) {
        PrintDocument(ResultDocument("decode", kExitOk, std::nullopt, outputs::ImageJson(image)));
    } else {
        std::cout << outputs::ImageAsText(image);
    }
    return kExitOk;
}

}  // namespace

std::vector<std::uint8_t> ReadImageFile(const std::string& file) {
    // One byte more than the largest image tells a file that is too long.
    std::vector<std::uint8_t> bytes =
        ReadFileUpTo(platform::PathFromUtf8(file), outputs::kImageStoreSize + 1);
    // A file of exactly kImageStoreSize bytes passes; one byte more is refused, however long the
    // file really is.
    if (bytes.size() > outputs::kImageStoreSize) {
        // The offset reported is kImageStoreSize, the first position that lies beyond the largest
        // image.
        throw NotAnImage(
            file, outputs::ImageDecodeError(outputs::kImageStoreSize,
                                            "the file is longer than any configuration image"));
    }
    return bytes;
}

// Builds the failure without throwing it, so the throw stands visibly at the caller.
CommandFailure NotAnImage(const std::string& file, const outputs::ImageDecodeError& error) {
    return CommandFailure(kExitNotAnImage,
                          file + " is not a configuration image of ours: " + error.what());
}

std::optional<int> RunDecode(const std::vector<std::string>& args, const OutputOptions& output) {
    // An empty file name counts as a wrong command line, not as a file that is missing.
    if (args.size() != 1 || args[0].empty()) return std::nullopt;
    return Decode(args[0], output.json);
}

}  // namespace tessel::cli
