// The outcome as one line of text that another program reads: the updater hands it to the
// configurator on its standard output.
#include "serial_updater/OutcomeLine.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace updater {
namespace {

bool NeedsEscape(unsigned char byte) {
    return byte <= 0x20 || byte == 0x7F || byte == '%' || byte == ';' || byte == '=';
}

std::string Escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (!NeedsEscape(byte)) {
            out += c;
            continue;
        }
        char code[4];
        std::snprintf(code, sizeof code, "%%%02X", byte);
        out += code;
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> Unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

template <typename Number>
std::optional<Number> NumberIn(std::string_view text, int base) {
    if (base == 16) {
        if (!text.starts_with("0x")) return std::nullopt;
        text.remove_prefix(2);
    }
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

std::string PartValue(const PartOutcome& part) {
    std::string value = WordOf(part.kind);
    const auto field = [&value](const char* key, const std::string& text) {
        value += std::string(";") + key + "=" + Escaped(text);
    };
    if (part.step != Step::None) field("step", WordOf(part.step));
    if (part.address) field("address", Hex(*part.address));
    if (part.tries != 0) field("tries", std::to_string(part.tries));
    if (part.count != 0) field("count", std::to_string(part.count));
    if (part.kind == OutcomeKind::ProtectionRefused) field("word", Hex(part.word));
    if (!part.path.empty()) field("path", part.path);
    if (!part.detail.empty()) field("detail", part.detail);
    return value;
}

// Sets one field of a part from its text; false when the text is not what the field takes.
bool SetField(PartOutcome& part, std::string_view key, const std::string& text) {
    if (key == "step") {
        const auto step = StepNamed(text);
        if (step) part.step = *step;
        return step.has_value();
    }
    if (key == "address") return (part.address = NumberIn<std::uint32_t>(text, 16)).has_value();
    if (key == "word") {
        const auto word = NumberIn<std::uint32_t>(text, 16);
        part.word = word.value_or(0);
        return word.has_value();
    }
    if (key == "tries" || key == "count") {
        const auto number = NumberIn<int>(text, 10);
        (key == "tries" ? part.tries : part.count) = number.value_or(0);
        return number.has_value();
    }
    if (key == "path") part.path = text;
    if (key == "detail") part.detail = text;
    return true;  // a key this reader does not know
}

std::optional<PartOutcome> ParsePart(PartName name, std::string_view value) {
    const std::vector<std::string_view> fields = Split(value, ';');
    const auto kind = KindNamed(fields.front());
    if (!kind) return std::nullopt;
    PartOutcome part{name, *kind};
    for (std::size_t i = 1; i < fields.size(); ++i) {
        const std::size_t equals = fields[i].find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        const auto text = Unescaped(fields[i].substr(equals + 1));
        if (!text || !SetField(part, fields[i].substr(0, equals), *text)) return std::nullopt;
    }
    return part;
}

}  // namespace

std::string FormatOutcomeLine(const SequenceOutcome& outcome) {
    std::string line(kOutcomeLinePrefix);
    line += "status=" + std::to_string(ExitStatus(outcome));
    line += outcome.mode == SequenceOutcome::Mode::Update ? " mode=update" : " mode=read";
    line += " port=" + Escaped(outcome.port);
    for (const PartOutcome* part : {&outcome.device, &outcome.firmware, &outcome.configuration}) {
        line += std::string(" ") + WordOf(part->part) + "=" + PartValue(*part);
    }
    return line;
}

std::optional<SequenceOutcome> ParseOutcomeLine(std::string_view line) {
    if (line.starts_with(kOutcomeLinePrefix)) line.remove_prefix(kOutcomeLinePrefix.size());
    while (line.ends_with('\r')) line.remove_suffix(1);
    SequenceOutcome outcome;
    int partsSeen = 0;
    for (std::string_view word : Split(line, ' ')) {
        const std::size_t equals = word.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        const std::string_view key = word.substr(0, equals), value = word.substr(equals + 1);
        if (const auto part = PartNamed(key)) {
            auto parsed = ParsePart(*part, value);
            if (!parsed) return std::nullopt;
            (*part == PartName::Device     ? outcome.device
             : *part == PartName::Firmware ? outcome.firmware
                                           : outcome.configuration) = std::move(*parsed);
            ++partsSeen;
        } else if (key == "mode") {
            if (value != "update" && value != "read") return std::nullopt;
            outcome.mode =
                value == "read" ? SequenceOutcome::Mode::Read : SequenceOutcome::Mode::Update;
        } else if (key == "port") {
            const auto port = Unescaped(value);
            if (!port) return std::nullopt;
            outcome.port = *port;
        }
    }
    if (partsSeen != 3) return std::nullopt;
    return outcome;
}

std::optional<SequenceOutcome> FindOutcome(std::string_view output) {
    std::optional<SequenceOutcome> found;
    for (std::string_view line : Split(output, '\n')) {
        if (!line.starts_with(kOutcomeLinePrefix)) continue;
        if (auto outcome = ParseOutcomeLine(line)) found = std::move(outcome);
    }
    return found;
}

}  // namespace updater
