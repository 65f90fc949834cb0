// JSON values: built in code and written as one line of text, or read from text. The one JSON
// writer and reader of the programs (tessel-cli's --json results, the audit log).
#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tessel::platform {

class JsonValue;
using JsonArray = std::vector<JsonValue>;
// An object's members in the order they were added (or read), so that written text keeps the
// order a schema documents.
using JsonObject = std::vector<std::pair<std::string, JsonValue>>;

class JsonValue {
  public:
    enum class Kind { Null, Bool, Integer, Number, String, Array, Object };

    JsonValue() = default;  // null
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value) : value_(value) {}
    JsonValue(int value) : value_(std::int64_t{value}) {}
    JsonValue(long value) : value_(std::int64_t{value}) {}
    JsonValue(long long value) : value_(std::int64_t{value}) {}
    JsonValue(unsigned value) : value_(std::int64_t{value}) {}
    // Values above the largest signed 64-bit integer are written as numbers with a fraction's
    // precision; none of ours comes near.
    JsonValue(unsigned long value);
    JsonValue(unsigned long long value);
    JsonValue(double value) : value_(value) {}
    JsonValue(std::string value) : value_(std::move(value)) {}
    JsonValue(std::string_view value) : value_(std::string(value)) {}
    JsonValue(const char* value) : value_(std::string(value)) {}
    JsonValue(JsonArray items) : value_(std::move(items)) {}
    JsonValue(JsonObject members) : value_(std::move(members)) {}

    static JsonValue Array() { return JsonValue(JsonArray{}); }
    static JsonValue Object() { return JsonValue(JsonObject{}); }

    // An object: appends the member (a key given twice is written twice; callers do not).
    JsonValue& Add(std::string key, JsonValue value);
    // An array: appends the item.
    JsonValue& Push(JsonValue item);

    Kind GetKind() const { return static_cast<Kind>(value_.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }
    bool IsBool() const { return GetKind() == Kind::Bool; }
    bool IsInteger() const { return GetKind() == Kind::Integer; }
    // An integer or a number with a fraction or an exponent.
    bool IsNumber() const { return IsInteger() || GetKind() == Kind::Number; }
    bool IsString() const { return GetKind() == Kind::String; }
    bool IsArray() const { return GetKind() == Kind::Array; }
    bool IsObject() const { return GetKind() == Kind::Object; }

    // The value as the kind asked for; throw std::bad_variant_access for another kind.
    bool AsBool() const { return std::get<bool>(value_); }
    std::int64_t AsInteger() const { return std::get<std::int64_t>(value_); }
    double AsNumber() const;
    const std::string& AsString() const { return std::get<std::string>(value_); }
    const JsonArray& Items() const { return std::get<JsonArray>(value_); }
    const JsonObject& Members() const { return std::get<JsonObject>(value_); }

    // An object's member of that key (the first); null when there is none or this is no object.
    const JsonValue* Find(std::string_view key) const;

    bool operator==(const JsonValue&) const = default;

  private:
    std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, JsonArray, JsonObject>
        value_;
};

// The value as one line of JSON text, without blanks and without a line end. Strings are UTF-8;
// bytes that are no UTF-8 (a Linux file name may hold any) are written as U+FFFD. A number that
// is not finite is written as null.
std::string JsonText(const JsonValue& value);

// Text that is no JSON value, with the offset where it goes wrong.
class JsonParseError : public std::runtime_error {
  public:
    JsonParseError(std::size_t offset, const std::string& what);
    std::size_t Offset() const { return offset_; }

  private:
    std::size_t offset_;
};

// Reads one JSON value (RFC 8259), with blanks around it and nothing else. Integers without a
// fraction or an exponent that fit 64 bits are Integer, other numbers Number. Refuses invalid
// UTF-8, nesting deeper than 64 and a \u escape of a lone surrogate. Throws JsonParseError.
JsonValue ParseJson(std::string_view text);

}  // namespace tessel::platform
