// What the file-reading fuzz targets share: putting the input where the reader looks, and the
// trap on a text read that the window could not show.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/XmlRules.h"

namespace tessel::fuzz {

inline void Write(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A text read from a file holds no control character other than tab and line breaks.
inline void RequireShowable(const std::string& text) {
    if (platform::FirstCharXmlCannotHold(text) != std::string::npos) __builtin_trap();
}

}  // namespace tessel::fuzz
