// ParGen.xml and sdo.xml may be edited by hand; the reading and the image compiler on top of it
// must end in an image or a clean error. The input holds both files, split at the first 0xFF byte.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <unistd.h>

#include "outputs/ConfigImage.h"
#include "project/Configuration.h"

namespace {

void Write(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto dir = [] {
        auto d =
            std::filesystem::temp_directory_path() / ("fuzz-project-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    static tessel::outputs::ConfigImage compiler;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find('\xFF');
    Write(dir / "ParGen.xml", input.substr(0, split));
    Write(dir / "sdo.xml",
          split == std::string_view::npos ? std::string_view() : input.substr(split + 1));
    const auto config = tessel::project::ReadConfiguration(dir);
    if (config.communication) (void)config.communication->IntOr("Profi_NB_IN", 244);
    const auto map = config.MapCells();
    if (map.in.size() > tessel::project::kTableRows || map.out.size() > tessel::project::kTableRows)
        __builtin_trap();
    try {
        compiler.CompileBankImage(config);
        if (compiler.ImageLength() > 65536) __builtin_trap();
    } catch (const std::exception&) {
    }
    return 0;
}
