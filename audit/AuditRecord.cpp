// One device operation as the audit log records it, and its JSON form.
#include "audit/AuditRecord.h"

#include <limits>

#include "platform/HostName.h"
#include "platform/PortAccess.h"
#include "platform/TimeText.h"

namespace tessel::audit {
namespace {

using platform::JsonValue;

// Both lookups below scan this one table, OperationName by value and OperationNamed by text. An
// operation without a row here would be written as an empty text, which AuditRecordOf then refuses
// when the line is read back.
constexpr std::pair<Operation, const char*> kOperationNames[] = {
    {Operation::Update, "update"},       {Operation::Read, "read"},
    {Operation::Verify, "verify"},       {Operation::Write, "write"},
    {Operation::Provision, "provision"}, {Operation::Compare, "compare"},
};

// An unset optional becomes a JSON null instead of being left out, so the member stands on the
// line either way. `make` runs only when there is a value.
template <typename T, typename Make>
JsonValue OrNull(const std::optional<T>& value, Make make) {
    return value ? make(*value) : JsonValue();
}

JsonValue DigestJson(const ImageDigest& digest) {
    return JsonValue::Object().Add("sha256", digest.sha256).Add("size", digest.size);
}

JsonValue FirmwareJson(const FirmwareDigest& firmware) {
    JsonValue json = JsonValue::Object();
    json.Add("file", firmware.file).Add("sha256", firmware.sha256).Add("size", firmware.size);
    json.Add("pinned_sha256",
             OrNull(firmware.pinnedSha256, [](const std::string& pin) { return JsonValue(pin); }));
    return json;
}

JsonValue WriteJson(const RegisterWrite& write) {
    JsonValue words = JsonValue::Array();
    for (std::uint16_t word : write.words) words.Push(word);
    return JsonValue::Object()
        .Add("table", write.table)
        .Add("address", write.address)
        .Add("words", std::move(words));
}

// ---- reading -------------------------------------------------------------------------------

[[noreturn]] void Refuse(std::string_view member, std::string_view wanted) {
    // Refuse("time", "a time in UTC") throws the message "time" is not a time in UTC, with the
    // member's name in quotes. Since it never returns, the readers below can end on a call to it
    // without returning a value.
    throw AuditFormatError("\"" + std::string(member) + "\" is not " + std::string(wanted));
}

// A missing member reads as null, so the readers need one test for both. The null is static
// because a reference to it is returned; any other result points into `object`, which must outlive
// it.
const JsonValue& Member(const JsonValue& object, std::string_view key) {
    static const JsonValue kNull;
    const JsonValue* member = object.Find(key);
    return member ? *member : kNull;
}

// Null or missing gives an empty text unless `required` is set. A member of another kind, such as
// a number, is refused even when it is optional. `required` asks only for a text, so an empty one
// still passes.
std::string Text(const JsonValue& object, std::string_view key, bool required = false) {
    const JsonValue& member = Member(object, key);
    if (member.IsString()) return member.AsString();
    if (member.IsNull() && !required) return {};
    Refuse(key, "a text");
}

std::uint64_t Count(const JsonValue& object, std::string_view key) {
    const JsonValue& member = Member(object, key);
    // A count has no optional form: null or missing is no integer and is refused too. The sign is
    // tested before the cast, which would turn -1 into 18446744073709551615.
    if (!member.IsInteger() || member.AsInteger() < 0) Refuse(key, "a count");
    return static_cast<std::uint64_t>(member.AsInteger());
}

// The object under `key`, or none when the member is null or missing.
const JsonValue* Part(const JsonValue& object, std::string_view key) {
    const JsonValue& member = Member(object, key);
    if (member.IsNull()) return nullptr;
    if (!member.IsObject()) Refuse(key, "an object");
    return &member;
}

std::optional<ImageDigest> DigestOf(const JsonValue& object, std::string_view key) {
    const JsonValue* part = Part(object, key);
    if (!part) return std::nullopt;
    // Once the part is there, both members are required; a digest without its size makes the whole
    // record refused, not just the digest.
    return ImageDigest{Text(*part, "sha256", true), Count(*part, "size")};
}

std::optional<FirmwareDigest> FirmwareOf(const JsonValue& object) {
    const JsonValue* part = Part(object, "firmware");
    if (!part) return std::nullopt;
    FirmwareDigest firmware{Text(*part, "file", true), Text(*part, "sha256", true),
                            Count(*part, "size"), std::nullopt};
    // Missing, null and empty all mean that no pin was asked for, so the optional stays unset.
    if (const std::string pin = Text(*part, "pinned_sha256"); !pin.empty())
        firmware.pinnedSha256 = pin;
    return firmware;
}

std::optional<RegisterWrite> RegisterWriteOf(const JsonValue& object) {
    const JsonValue* part = Part(object, "register_write");
    if (!part) return std::nullopt;
    RegisterWrite write{Text(*part, "table", true), 0, {}};
    const std::uint64_t address = Count(*part, "address");
    // Tested while the value still has 64 bits: 4294967296 would become address 0 in the cast
    // below.
    if (address > std::numeric_limits<std::uint32_t>::max()) Refuse("address", "an address");
    write.address = static_cast<std::uint32_t>(address);
    const JsonValue& words = Member(*part, "words");
    // The list itself is required, but it may be empty.
    if (!words.IsArray()) Refuse("words", "a list");
    for (const JsonValue& word : words.Items()) {
        // The same care for 16 bits: 65535 is the largest word taken, and 65536 would otherwise be
        // stored as 0. One bad word refuses the whole record.
        if (!word.IsInteger() || word.AsInteger() < 0 || word.AsInteger() > 0xFFFF)
            Refuse("words", "a list of 16-bit words");
        write.words.push_back(static_cast<std::uint16_t>(word.AsInteger()));
    }
    return write;
}

}  // namespace

const char* OperationName(Operation operation) {
    for (const auto& [known, name] : kOperationNames) {
        if (known == operation) return name;
    }
    return "";
}

std::optional<Operation> OperationNamed(std::string_view name) {
    for (const auto& [known, text] : kOperationNames) {
        if (name == text) return known;
    }
    return std::nullopt;
}

// Fills in only who, where, when and which operation; port, digests, result and exit status keep
// their defaults for the caller to set. The time is that of this call, so a record whose time is
// to be the operation's end has to be made then.
AuditRecord NewAuditRecord(Operation operation, std::string program, std::string version) {
    AuditRecord record;
    // To the millisecond, as the log writes it, so that a record read back equals it.
    record.time = std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
    record.user = platform::CurrentUserName();
    record.host = platform::HostName();
    record.program = std::move(program);
    record.version = std::move(version);
    record.operation = operation;
    return record;
}

// The member names here must stay the same as those AuditRecordOf asks for. If an optional one
// were renamed on this side only, reading would raise no error: the field would just come back
// empty.
JsonValue AuditJson(const AuditRecord& record) {
    JsonValue json = JsonValue::Object();
    json.Add("schema_version", kAuditSchemaVersion)
        .Add("time", platform::UtcText(record.time))
        .Add("user", record.user)
        .Add("host", record.host)
        .Add("program", record.program)
        .Add("version", record.version)
        .Add("operation", OperationName(record.operation))
        .Add("port", record.port);
    json.Add("configuration", OrNull(record.configuration, [](const ConfigurationPlace& place) {
                 return JsonValue::Object().Add("name", place.name).Add("folder", place.folder);
             }));
    json.Add("image", OrNull(record.image, DigestJson))
        .Add("firmware", OrNull(record.firmware, FirmwareJson))
        .Add("device_image_before", OrNull(record.deviceImageBefore, DigestJson))
        .Add("register_write", OrNull(record.registerWrite, WriteJson))
        .Add("result", record.result)
        .Add("reason", record.reason);
    // Null keeps "no exit status" apart from status 0.
    json.Add("exit_status",
             OrNull(record.exitStatus, [](int status) { return JsonValue(status); }));
    return json;
}

// Stops at the first member that does not fit. The record is built locally and returned only at
// the end, so a caller never gets a half-filled one. Version, time, operation and result must be
// there; the other top-level members may be missing.
AuditRecord AuditRecordOf(const JsonValue& json) {
    if (!json.IsObject()) throw AuditFormatError("the line is no JSON object");
    const JsonValue& version = Member(json, "schema_version");
    // There is no upper bound, so a record of version 2 is read by the members known here. The
    // number is not kept: AuditJson writes kAuditSchemaVersion for any record it is given.
    if (!version.IsInteger() || version.AsInteger() < 1) Refuse("schema_version", "a version");
    AuditRecord record;
    const auto time = platform::ParseUtcText(Text(json, "time", true));
    if (!time) Refuse("time", "a time in UTC");
    record.time = *time;
    record.user = Text(json, "user");
    record.host = Text(json, "host");
    record.program = Text(json, "program");
    record.version = Text(json, "version");
    const auto operation = OperationNamed(Text(json, "operation", true));
    if (!operation) Refuse("operation", "an operation");
    record.operation = *operation;
    record.port = Text(json, "port");
    // A configuration that is present counts even if its name or folder is missing; these are then
    // empty texts.
    if (const JsonValue* place = Part(json, "configuration"))
        record.configuration = ConfigurationPlace{Text(*place, "name"), Text(*place, "folder")};
    record.image = DigestOf(json, "image");
    record.firmware = FirmwareOf(json);
    record.deviceImageBefore = DigestOf(json, "device_image_before");
    record.registerWrite = RegisterWriteOf(json);
    record.result = Text(json, "result", true);
    record.reason = Text(json, "reason");
    const JsonValue& status = Member(json, "exit_status");
    // Null or missing leaves the status unset, and a value of any other kind, such as a text, is
    // refused.
    if (status.IsInteger()) {
        record.exitStatus = static_cast<int>(status.AsInteger());
    } else if (!status.IsNull()) {
        Refuse("exit_status", "a number");
    }
    return record;
}

}  // namespace tessel::audit
