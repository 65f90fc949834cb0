#pragma once
// Expected file texts that name files: the golden files keep the Linux spelling of a path, the
// programs write the system's own.
#include <filesystem>
#include <string>

namespace tessel::testing {

// `text` with every '/' inside the text of each <element>…</element> turned into the system's
// separator.
inline std::string WithNativeSeparators(std::string text, const std::string& element) {
    const std::string open = "<" + element + ">", close = "</" + element + ">";
    for (auto at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
        const auto end = text.find(close, at);
        for (at += open.size(); at < end; ++at) {
            if (text[at] == '/')
                text[at] = static_cast<char>(std::filesystem::path::preferred_separator);
        }
    }
    return text;
}

}  // namespace tessel::testing
