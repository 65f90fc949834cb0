// Decodes a language file's bytes: byte-order marks, UTF-8, Windows-1252.
#include "localisation/TextDecoding.h"

#include <cstdint>

#include "platform/Utf8.h"

namespace tessel {
namespace {

using platform::AppendUtf8;
using platform::RepairUtf8;
using platform::Utf8SequenceLength;
constexpr char32_t kReplacement = platform::kReplacementCharacter;

std::uint8_t Byte(std::string_view s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}

// Decodes UTF-16 units into `out`. A unit that is half of a surrogate pair without its other
// half becomes U+FFFD, and a trailing odd byte (half a unit) is dropped; when `strict`, decoding
// stops there instead. Returns whether every byte was decoded.
bool DecodeUtf16(std::string_view bytes, bool bigEndian, bool strict, std::string& out) {
    out.reserve(bytes.size() + bytes.size() / 2);
    const auto unitAt = [&](std::size_t i) -> char32_t {
        return bigEndian ? (Byte(bytes, i) << 8 | Byte(bytes, i + 1))
                         : (Byte(bytes, i + 1) << 8 | Byte(bytes, i));
    };
    const std::size_t end = bytes.size() & ~std::size_t{1};
    for (std::size_t i = 0; i < end; i += 2) {
        const char32_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 2 < end) {
            const char32_t next = unitAt(i + 2);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                i += 2;
                continue;
            }
        }
        const bool loneSurrogate = unit >= 0xD800 && unit <= 0xDFFF;
        if (loneSurrogate && strict) return false;
        AppendUtf8(out, loneSurrogate ? kReplacement : unit);
    }
    return end == bytes.size() || !strict;
}

// Windows-1252 at 0x80..0x9F; the five bytes it leaves undefined map to the C1 controls of the
// same value, as the Windows conversion does. Bytes from 0xA0 are Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The five bytes that Windows-1252 leaves undefined.
bool IsUndefinedIn1252(std::uint8_t b) {
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

std::string DecodeCp1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (const char ch : bytes) {
        const auto b = static_cast<std::uint8_t>(ch);
        if (b < 0x80) {
            out += ch;
        } else {
            AppendUtf8(out, b < 0xA0 ? kCp1252High[b - 0x80] : char32_t{b});
        }
    }
    return out;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// Where the UTF-8 of the bytes first breaks (npos: nowhere), and whether any sequence of two or
// more bytes came before that point.
struct Utf8Scan {
    std::size_t firstBad = std::string_view::npos;
    bool multiByte = false;
};

Utf8Scan ScanUtf8(std::string_view bytes) {
    Utf8Scan scan;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = Utf8SequenceLength(bytes, i);
        if (n == 0) {
            scan.firstBad = i;
            // Keep looking for a multi-byte sequence: it tells a mix from plain Windows-1252.
            for (std::size_t k = i + 1; k < bytes.size() && !scan.multiByte;) {
                const std::size_t m = Utf8SequenceLength(bytes, k);
                scan.multiByte = m > 1;
                k += m == 0 ? 1 : m;
            }
            return scan;
        }
        scan.multiByte = scan.multiByte || n > 1;
        i += n;
    }
    return scan;
}

// Bytes without a mark: UTF-8, plain Windows-1252, or refused at the first byte at fault.
StrictDecoding DecodeUnmarkedStrictly(std::string_view bytes) {
    const Utf8Scan scan = ScanUtf8(bytes);
    if (scan.firstBad == std::string_view::npos) return {bytes, std::nullopt, true};
    if (scan.multiByte) return {bytes.substr(0, scan.firstBad), std::nullopt, false};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (IsUndefinedIn1252(Byte(bytes, i))) return {{}, DecodeCp1252(bytes.substr(0, i)), false};
    }
    return {{}, DecodeCp1252(bytes), true};
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = Utf8SequenceLength(bytes, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

bool HasUtf16Mark(std::string_view bytes) {
    return bytes.starts_with(kUtf16LeMark) || bytes.starts_with(kUtf16BeMark);
}

std::string DecodeTextFile(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark)) return RepairUtf8(bytes.substr(kUtf8Mark.size()));
    std::string out;
    if (HasUtf16Mark(bytes)) {
        DecodeUtf16(bytes.substr(2), bytes.starts_with(kUtf16BeMark), false, out);
        return out;
    }
    if (IsValidUtf8(bytes)) return std::string(bytes);
    return DecodeCp1252(bytes);
}

StrictDecoding DecodeTextStrictly(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark)) {
        bytes.remove_prefix(kUtf8Mark.size());
        const std::size_t bad = ScanUtf8(bytes).firstBad;
        return {bytes.substr(0, bad), std::nullopt, bad == std::string_view::npos};
    }
    if (HasUtf16Mark(bytes)) {
        StrictDecoding decoded;
        decoded.converted.emplace();
        decoded.complete =
            DecodeUtf16(bytes.substr(2), bytes.starts_with(kUtf16BeMark), true, *decoded.converted);
        return decoded;
    }
    return DecodeUnmarkedStrictly(bytes);
}

}  // namespace tessel
