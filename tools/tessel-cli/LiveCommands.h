// tessel-cli monitor and write: the register map of a configuration on the device, over Modbus
// TCP, from a script or a terminal.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/tessel-cli/CliSupport.h"
#include "tools/tessel-cli/OperationAudit.h"

namespace tessel::cli {

inline constexpr int kExitCannotConnect = 5;    // no connection to the device
inline constexpr int kExitModbusException = 8;  // the device answered with an exception

struct MonitorRequest {
    std::filesystem::path dir;
    std::optional<std::string> host, port;  // none: the configuration's own
    std::chrono::milliseconds interval{250};
    std::optional<long> count;  // none: until stopped
    bool csv = false;
    bool profibus = false;  // the PROFIBUS byte image instead of the rows
    std::optional<std::chrono::milliseconds> timeout;  // none: the client's own
};

struct WriteRequest {
    std::filesystem::path dir;
    std::uint16_t reg = 0;
    std::string value;  // as given: in the row's type and unit, or a bare word with --raw
    bool raw = false;
    bool functionSix = false;  // a 32-bit value as two function-6 writes instead of function 16
    std::optional<std::string> host, port;
    std::optional<std::chrono::milliseconds> timeout;  // none: the client's own
};

// The arguments after "monitor" and after "write"; UsageError (UpdateCommand.h) says why not.
MonitorRequest ParseMonitorArguments(const std::vector<std::string>& args);
WriteRequest ParseWriteArguments(const std::vector<std::string>& args);

// Run the commands with the arguments after their name; the exit status.
int RunMonitor(const std::vector<std::string>& args);
// write fills `facts` with the device's address, the folder and the words sent, for its record.
int RunWrite(const std::vector<std::string>& args, OperationFacts& facts);

extern const char* const kLiveHelp;

}  // namespace tessel::cli
