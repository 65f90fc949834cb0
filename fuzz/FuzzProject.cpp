// ParGen.xml and sdo.xml may be edited by hand; the reading and the image compiler on top of it
// must end in an image or a clean error. The input holds both files, split at the first 0xFF byte.
// What is read holds no character a text field cannot show, and a file that is refused says so in
// words that name it, in English and in the user's language.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "FuzzFiles.h"
#include "outputs/ConfigImage.h"
#include "platform/XmlRules.h"
#include "project/Configuration.h"
#include "project/FileFaultText.h"

using tessel::fuzz::RequireShowable;
using tessel::fuzz::Write;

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
    if (config.communication) {
        (void)config.communication->IntOr("Profi_NB_IN", 244);
        for (const auto& element : tessel::project::kParGenElements) {
            if (const auto text = config.communication->Text(element.name)) RequireShowable(*text);
        }
    }
    if (config.registerMap) {
        for (const auto* section : {&config.registerMap->in, &config.registerMap->out}) {
            for (const auto& row : section->rows) {
                const auto cells = row.Cells();
                for (const auto* cell :
                     {&cells.Address, &cells.Add_Profi_Hi, &cells.Add_Profi_Lo, &cells.Mnemonic})
                    RequireShowable(*cell);
            }
        }
    }
    for (const auto* status : {&config.parGenFile, &config.sdoFile}) {
        if (status->Refused() &&
            (status->message.find(status->Name()) == std::string::npos ||
             tessel::project::FileFaultText(*status, tessel::BuiltInTexts()).empty()))
            __builtin_trap();
    }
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
