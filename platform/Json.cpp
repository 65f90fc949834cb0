// JSON values: built in code and written as one line of text, or read from text.
#include "platform/Json.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/Utf8.h"

namespace tessel::platform {
namespace {

// Bounds the recursion of Value, ObjectValue and ArrayValue, so that nested input cannot use up
// the stack. Depth starts at 0 for the outermost value: 64 arrays inside each other pass if the
// innermost is empty, while an item in it would be at depth 64 and is refused. The message in
// Value repeats the number, so the two change together.
constexpr std::size_t kMaxDepth = 64;

// Runs of valid UTF-8 go out as they are, one whole sequence per turn; only those two branches
// that step on by themselves skip the common step at the loop's end.
void WriteString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else if (const std::size_t length = Utf8SequenceLength(text, i); length == 0) {
            // Steps over one byte only, so that valid text right behind a broken sequence is kept.
            AppendUtf8(out, kReplacementCharacter);
            ++i;
            continue;
        } else {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        ++i;
    }
    out += '"';
}

void WriteNumber(std::string& out, double value) {
    // JSON has no infinity and no NaN, which to_chars would write as words. Such a value reads
    // back as Null.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char text[32];
    // Without a precision, to_chars gives the shortest text that reads back as the same double.
    // That takes at most 24 characters, so the buffer suffices and the error stays untested.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    const std::string_view number(text, static_cast<std::size_t>(end - text));
    out.append(number);
    // A number keeps its kind when read back: 2.0 is not the integer 2.
    if (number.find_first_of(".e") == std::string_view::npos) out += ".0";
}

// Calls itself for nested values, all appending to the same string.
void Write(std::string& out, const JsonValue& value) {
    switch (value.GetKind()) {
        case JsonValue::Kind::Null:
            out += "null";
            break;
        case JsonValue::Kind::Bool:
            out += value.AsBool() ? "true" : "false";
            break;
        case JsonValue::Kind::Integer:
            out += std::to_string(value.AsInteger());
            break;
        case JsonValue::Kind::Number:
            WriteNumber(out, value.AsNumber());
            break;
        case JsonValue::Kind::String:
            WriteString(out, value.AsString());
            break;
        case JsonValue::Kind::Array: {
            out += '[';
            // Empty before the first item and a comma from then on, so no comma leads or trails.
            const char* separator = "";
            for (const JsonValue& item : value.Items()) {
                out += separator;
                Write(out, item);
                separator = ",";
            }
            out += ']';
            break;
        }
        case JsonValue::Kind::Object: {
            out += '{';
            const char* separator = "";
            for (const auto& [key, member] : value.Members()) {
                out += separator;
                WriteString(out, key);
                out += ':';
                Write(out, member);
                separator = ",";
            }
            out += '}';
            break;
        }
    }
}

// A recursive-descent reader over the text; `at` is the offset of the next character.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    JsonValue Document() {
        SkipBlanks();
        JsonValue value = Value(0);
        SkipBlanks();
        if (at_ != text_.size()) Fail("text follows the value");
        return value;
    }

  private:
    // Reports the current offset, so a caller that wants to blame an earlier place sets at_ back
    // first.
    [[noreturn]] void Fail(const std::string& what) const { throw JsonParseError(at_, what); }

    bool AtEnd() const { return at_ >= text_.size(); }
    // The NUL given at the end matches no character the grammar looks for, so most callers need no
    // test for the end of their own.
    char Peek() const { return AtEnd() ? '\0' : text_[at_]; }

    void SkipBlanks() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
            ++at_;
    }

    void Expect(char wanted) {
        if (Peek() != wanted) Fail(std::string("'") + wanted + "' expected");
        ++at_;
    }

    // substr shortens itself at the end of the text, so a cut-off "tru" merely compares unequal.
    void Word(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) Fail("no JSON value");
        at_ += word.size();
    }

    // Blanks must be skipped before the call. The first character decides the kind; whatever
    // starts no other kind goes to NumberValue, which also refuses the end of the text.
    JsonValue Value(std::size_t depth) {
        if (depth >= kMaxDepth) Fail("nested deeper than 64");
        switch (Peek()) {
            case '{':
                return ObjectValue(depth);
            case '[':
                return ArrayValue(depth);
            case '"':
                return JsonValue(StringValue());
            case 't':
                Word("true");
                return JsonValue(true);
            case 'f':
                Word("false");
                return JsonValue(false);
            case 'n':
                Word("null");
                return JsonValue();
            default:
                return NumberValue();
        }
    }

    JsonValue ObjectValue(std::size_t depth) {
        Expect('{');
        JsonObject members;
        SkipBlanks();
        if (Peek() == '}') {
            ++at_;
            return JsonValue(std::move(members));
        }
        for (;;) {
            SkipBlanks();
            // Checked after a comma too, so {"a":1,} is refused at the closing brace.
            if (Peek() != '"') Fail("a member's name expected");
            std::string key = StringValue();
            SkipBlanks();
            Expect(':');
            SkipBlanks();
            // A name given twice is kept twice, in order; Find then returns the first.
            members.emplace_back(std::move(key), Value(depth + 1));
            SkipBlanks();
            if (Peek() == '}') break;
            Expect(',');
        }
        ++at_;
        return JsonValue(std::move(members));
    }

    JsonValue ArrayValue(std::size_t depth) {
        Expect('[');
        JsonArray items;
        SkipBlanks();
        if (Peek() == ']') {
            ++at_;
            return JsonValue(std::move(items));
        }
        for (;;) {
            SkipBlanks();
            items.push_back(Value(depth + 1));
            SkipBlanks();
            if (Peek() == ']') break;
            Expect(',');
        }
        ++at_;
        return JsonValue(std::move(items));
    }

    // Needs exactly four digits: from_chars stops early at a wrong character, as after "12" in
    // "12G4", and the comparison of `end` catches that.
    std::uint32_t HexQuad() {
        if (at_ + 4 > text_.size()) Fail("four hexadecimal digits expected");
        std::uint32_t code = 0;
        const auto [end, error] =
            std::from_chars(text_.data() + at_, text_.data() + at_ + 4, code, 16);
        if (error != std::errc() || end != text_.data() + at_ + 4)
            Fail("four hexadecimal digits expected");
        at_ += 4;
        return code;
    }

    // The code point of a \u escape, the backslash and the u read; a surrogate pair whole.
    // A lone surrogate is refused at the escape's backslash.
    std::uint32_t EscapedCodePoint() {
        // Kept because HexQuad moves on, while a refusal must point at the start of the first
        // escape.
        const std::size_t escape = at_ - 2;
        const std::uint32_t first = HexQuad();
        const auto refuse = [&](const char* what) {
            at_ = escape;
            Fail(what);
        };
        if (first >= 0xDC00 && first <= 0xDFFF) refuse("a lone low surrogate");
        if (first < 0xD800 || first > 0xDBFF) return first;
        if (text_.substr(at_, 2) != "\\u") refuse("a lone high surrogate");
        at_ += 2;
        const std::uint32_t second = HexQuad();
        if (second < 0xDC00 || second > 0xDFFF) refuse("a lone high surrogate");
        return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    }

    void Escape(std::string& out) {
        const char c = Peek();
        ++at_;
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out += c;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                AppendUtf8(out, EscapedCodePoint());
                break;
            default:
                // Puts the offset back on the unknown character. Where the text ends right after
                // the backslash, this also undoes the step past the end.
                --at_;
                Fail("an unknown escape");
        }
    }

    std::string StringValue() {
        Expect('"');
        std::string out;
        for (;;) {
            if (AtEnd()) Fail("the string does not end");
            // Unsigned, since a plain char may be negative from 0x80 up and would then pass for a
            // control character.
            const auto c = static_cast<unsigned char>(Peek());
            if (c == '"') break;
            if (c < 0x20) Fail("a control character in a string");
            if (c == '\\') {
                ++at_;
                Escape(out);
                continue;
            }
            const std::size_t length = Utf8SequenceLength(text_, at_);
            if (length == 0) Fail("no UTF-8");
            out.append(text_.substr(at_, length));
            at_ += length;
        }
        ++at_;
        return out;
    }

    void Digits() {
        const std::size_t start = at_;
        while (Peek() >= '0' && Peek() <= '9') ++at_;
        if (at_ == start) Fail("a digit expected");
    }

    // Checks the grammar itself and leaves only the conversion to from_chars, which alone would
    // accept forms that JSON lacks, such as "-inf".
    JsonValue NumberValue() {
        const std::size_t start = at_;
        if (Peek() == '-') ++at_;
        // A leading zero ends the whole part. In "01" the 1 stays unread, and the caller refuses
        // it as text that does not belong there.
        if (Peek() == '0') {
            ++at_;
        } else if (Peek() >= '1' && Peek() <= '9') {
            Digits();
        } else {
            Fail("no JSON value");
        }
        bool integer = true;
        if (Peek() == '.') {
            ++at_;
            Digits();
            integer = false;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++at_;
            if (Peek() == '+' || Peek() == '-') ++at_;
            Digits();
            integer = false;
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + at_;
        // An integer beyond 64 bits falls through to the double below: 9223372036854775808 becomes
        // a Number, 9223372036854775807 stays an Integer.
        if (integer) {
            std::int64_t value = 0;
            const auto [end, error] = std::from_chars(first, last, value);
            if (error == std::errc() && end == last) return JsonValue(value);
        }
        double value = 0;
        const auto [end, error] = std::from_chars(first, last, value);
        // A number too large for a double reads as out of range; JSON has no such numbers.
        if (error != std::errc() || end != last) {
            at_ = start;
            Fail("a number out of range");
        }
        return JsonValue(value);
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

JsonValue::JsonValue(unsigned long value) : JsonValue(static_cast<unsigned long long>(value)) {}

// The kind depends on the value: above the signed maximum it is Number, and AsInteger then throws.
JsonValue::JsonValue(unsigned long long value) {
    if (value <= static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max()))
        value_ = static_cast<std::int64_t>(value);
    else
        value_ = static_cast<double>(value);
}

// Throws std::bad_variant_access unless this already is an object; a default-made value is null,
// so start from Object(). Returns itself, so calls can be chained.
JsonValue& JsonValue::Add(std::string key, JsonValue value) {
    std::get<JsonObject>(value_).emplace_back(std::move(key), std::move(value));
    return *this;
}

JsonValue& JsonValue::Push(JsonValue item) {
    std::get<JsonArray>(value_).push_back(std::move(item));
    return *this;
}

// Takes both numeric kinds. An integer beyond 2 to the power of 53 may be rounded.
double JsonValue::AsNumber() const {
    if (IsInteger()) return static_cast<double>(AsInteger());
    return std::get<double>(value_);
}

// Searches from the front, member by member. The pointer leads into this value's own storage, so a
// later Add may leave it dangling.
const JsonValue* JsonValue::Find(std::string_view key) const {
    if (!IsObject()) return nullptr;
    for (const auto& [name, member] : Members()) {
        if (name == key) return &member;
    }
    return nullptr;
}

std::string JsonText(const JsonValue& value) {
    std::string out;
    Write(out, value);
    return out;
}

JsonParseError::JsonParseError(std::size_t offset, const std::string& what)
    : std::runtime_error("offset " + std::to_string(offset) + ": " + what), offset_(offset) {}

// The reader only views `text` during the call; the result holds its own copies of the strings.
JsonValue ParseJson(std::string_view text) {
    return Reader(text).Document();
}

}  // namespace tessel::platform
