// Language files come from the LANGUAGE folder, which anyone may fill. No text they give carries
// a control character into the window or the report.
#include <cstdint>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "localisation/UiTexts.h"
#include "platform/XmlRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto file = std::filesystem::temp_directory_path() /
                             ("fuzz-language-" + std::to_string(::getpid()) + ".lng");
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    tessel::UiTextTable texts;
    tessel::FillDefaultTexts(texts);
    tessel::LoadLanguageFile(texts, file);
    if (texts.items.size() != static_cast<std::size_t>(tessel::kUiTextCount)) __builtin_trap();
    for (const std::string& text : texts.items) {
        if (tessel::platform::FirstCharXmlCannotHold(text) != std::string::npos) __builtin_trap();
    }
    return 0;
}
