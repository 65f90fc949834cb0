// One device operation as the audit log records it, and its JSON form (one line of the log).
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Json.h"

namespace tessel::audit {

// The version of the record's JSON layout; later versions only add members.
inline constexpr int kAuditSchemaVersion = 1;

// What was done to the device.
enum class Operation { Update, Read, Verify, Write, Provision, Compare };

// "update", "read", "verify", "write", "provision", "compare".
const char* OperationName(Operation operation);
std::optional<Operation> OperationNamed(std::string_view name);

// The digest of some bytes: an image sent, read or compared.
struct ImageDigest {
    std::string sha256;  // 64 lower-case hexadecimal digits
    std::uint64_t size = 0;
    bool operator==(const ImageDigest&) const = default;
};

// The firmware file of an update or a verification.
struct FirmwareDigest {
    std::string file;  // its path as given, UTF-8
    std::string sha256;
    std::uint64_t size = 0;
    // The digest the firmware was pinned to (--firmware-sha256), which it matched; none when
    // none was asked for.
    std::optional<std::string> pinnedSha256;
    bool operator==(const FirmwareDigest&) const = default;
};

// The configuration folder an operation worked with.
struct ConfigurationPlace {
    std::string name;    // the folder's name
    std::string folder;  // its absolute path, UTF-8
    bool operator==(const ConfigurationPlace&) const = default;
};

// A register that a write set on the device over Modbus TCP.
struct RegisterWrite {
    std::string table;  // "ProfiBUS_OUT" or "ProfiBUS_IN", as sdo.xml names the rows' tables
    std::uint32_t address = 0;
    std::vector<std::uint16_t> words;  // the words written, in the order sent
    bool operator==(const RegisterWrite&) const = default;
};

struct AuditRecord {
    std::chrono::system_clock::time_point time;  // when the operation ended
    std::string user, host, program, version;
    Operation operation = Operation::Update;
    std::string port;  // the serial port's device, or host:port of a Modbus TCP device
    std::optional<ConfigurationPlace> configuration;
    std::optional<ImageDigest> image;  // the configuration image written or compared
    std::optional<FirmwareDigest> firmware;
    // What the device held before anything was written, where the operation read it.
    std::optional<ImageDigest> deviceImageBefore;
    std::optional<RegisterWrite> registerWrite;
    std::string result;             // the outcome in one word ("verified", "differs", ...)
    std::string reason;             // why it failed, in words; empty when it did not
    std::optional<int> exitStatus;  // tessel-cli's exit status; none for the window's programs
    bool operator==(const AuditRecord&) const = default;
};

// A record with the time now, this user, this host and the program's name and version.
AuditRecord NewAuditRecord(Operation operation, std::string program, std::string version);

// The record as one JSON object (the README gives its schema).
platform::JsonValue AuditJson(const AuditRecord& record);

// A JSON value that is no audit record: a member missing or of the wrong kind.
class AuditFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The record of a JSON object written by AuditJson, of this or a later schema version (members
// it does not know are left aside). Throws AuditFormatError.
AuditRecord AuditRecordOf(const platform::JsonValue& json);

}  // namespace tessel::audit
