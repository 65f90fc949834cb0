// A line of the audit log is outside input (any program, or a person, may have written the file):
// the JSON reader and the record made of what it reads must end in a value or a clean refusal,
// and what the writer writes of a value must read back as that value.
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "audit/AuditRecord.h"
#include "platform/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const tessel::platform::JsonValue value = tessel::platform::ParseJson(text);
        if (!(tessel::platform::ParseJson(tessel::platform::JsonText(value)) == value))
            __builtin_trap();
        const tessel::audit::AuditRecord record = tessel::audit::AuditRecordOf(value);
        if (!(tessel::audit::AuditRecordOf(tessel::audit::AuditJson(record)) == record))
            __builtin_trap();
    } catch (const tessel::platform::JsonParseError&) {
    } catch (const tessel::audit::AuditFormatError&) {
    }
    return 0;
}
