// A configuration region read from a device, or a bank.bin from anywhere, is outside input: the
// decoder and the texts made from what it decodes must end in a value or a clean refusal.
#include <cstdint>
#include <span>

#include "outputs/ImageDecoder.h"
#include "outputs/ImageText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        tessel::outputs::ImageLength(bytes, 16384);
    } catch (const tessel::outputs::ImageDecodeError&) {
    }
    try {
        const tessel::outputs::DecodedImage image = tessel::outputs::DecodeImage(bytes);
        tessel::outputs::ImageAsText(image);
        tessel::outputs::ImageAsJson(image);
        tessel::outputs::ImageDifferences(image, image);
        tessel::outputs::FilesForImage(image);
    } catch (const tessel::outputs::ImageDecodeError&) {
    }
    return 0;
}
