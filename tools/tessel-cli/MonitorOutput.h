// What tessel-cli monitor prints for a poll: CSV lines for a log, or a table to redraw on a
// terminal.
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "localisation/UiTexts.h"
#include "modbus/LiveMap.h"
#include "modbus/LivePoller.h"
#include "platform/Terminal.h"

namespace tessel::cli {

inline constexpr const char* kMonitorCsvHeader = "time,table,register,value,error";

// ISO 8601 in UTC with milliseconds: "2026-12-18T09:15:30.250Z".
std::string IsoTime(std::chrono::system_clock::time_point time);

// One line per map row, the Read table first: time, "read" or "write", the register as saved,
// the value in decimal (empty when there is none), the error in words (empty when none). Each
// line ends in "\n".
std::string MonitorCsv(const modbus::LiveMap& map, const modbus::LiveSnapshot& snapshot,
                       const UiTextTable& texts);

// The table for a terminal of `size`: the status line, a header, then one line per row, as many
// as fit (the last line says how many more there are); no line is wider than the terminal.
std::vector<std::string> MonitorTable(const modbus::LiveMap& map,
                                      const modbus::LiveSnapshot& snapshot,
                                      const UiTextTable& texts, platform::TerminalSize size);

// Exit status of tessel-cli monitor after these polls: 0 every row of every poll was read; 5 a
// poll had no connection; else 8 a row got an exception reply; else 1 (any other failure, also a
// row that names no register, and a monitor stopped before its first poll ended: nothing was
// read).
class MonitorVerdict {
  public:
    void Add(const modbus::LiveSnapshot& snapshot);
    int ExitStatus() const;

  private:
    int status_ = 0;
    int polls_ = 0;
};

}  // namespace tessel::cli
