// values.xml may be edited by hand, and a typed value comes from the user: the reader must end in
// descriptions that write back to themselves or in a refusal, and a value that a row's type takes
// must read back from its words as the same words. The input holds the file and a typed value,
// split at the first 0xFF byte.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <unistd.h>

#include "FuzzFiles.h"
#include "project/ValueCodec.h"
#include "project/ValuesFile.h"

namespace {

namespace project = tessel::project;
using tessel::fuzz::Write;

// Every type, unscaled and (where it takes one) with a scale and an offset.
void CheckWrites(std::string_view typed) {
    for (const std::string& text : project::ValueTypeChoices()) {
        const project::ValueType type = *project::ParseValueType(text);
        for (const double scale : {1.0, 0.1}) {
            if (scale != 1 && (type.ShowsRawBits() || type.kind == project::ValueKind::F32))
                continue;
            const project::ValueDescription description{type, scale, scale == 1 ? 0.0 : -40.0, "",
                                                        ""};
            const project::ParsedWrite parsed =
                project::ParseWriteValue(description, typed, {}, std::uint16_t{0x1234});
            if (!parsed.Ok()) continue;
            if (parsed.words.size() != static_cast<std::size_t>(type.Registers())) __builtin_trap();
            if (type.kind == project::ValueKind::Bit) continue;
            const project::RowWords words{parsed.words[0], type.Registers() == 2
                                                               ? std::optional(parsed.words[1])
                                                               : std::nullopt};
            const std::string shown = project::ValueText(description, words, {});
            const std::uint32_t raw =
                type.Registers() == 2 ? project::JoinWords(words.first, *words.second, type.order)
                                      : words.first;
            // A float that is no number shows as NaN, which nothing writes.
            if (type.kind == project::ValueKind::F32 && (raw & 0x7F800000U) == 0x7F800000U)
                continue;
            const project::ParsedWrite again = project::ParseWriteValue(description, shown, {}, {});
            if (again.words != parsed.words) __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto dir = [] {
        auto d =
            std::filesystem::temp_directory_path() / ("fuzz-values-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find('\xFF');
    Write(dir / "values.xml", input.substr(0, split));
    const project::ValuesRead read = project::ReadValues(dir);
    if (!read.file.Refused()) {
        Write(dir / "values.xml", project::ValuesXml(read.values));
        const project::ValuesRead again = project::ReadValues(dir);
        if (again.file.Refused() || again.values != read.values) __builtin_trap();
    }
    if (split != std::string_view::npos && size - split <= 64) CheckWrites(input.substr(split + 1));
    return 0;
}
