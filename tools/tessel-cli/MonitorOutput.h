// What tessel-cli monitor prints for a poll on a terminal (a table to redraw), and its exit
// status; the CSV lines are modbus/PollCsv.h's.
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "localisation/UiTexts.h"
#include "modbus/LiveMap.h"
#include "modbus/LivePoller.h"
#include "modbus/ProfibusImage.h"
#include "platform/Terminal.h"

namespace tessel::cli {

// The table for a terminal of `size`: the status line, a header, then one line per row, as many
// as fit (the last line says how many more there are); no line is wider than the terminal.
std::vector<std::string> MonitorTable(const modbus::LiveMap& map,
                                      const modbus::LiveSnapshot& snapshot,
                                      const UiTextTable& texts, platform::TerminalSize size);

// The PROFIBUS byte image of a poll, two lines: "IN " and the input bytes, "OUT " and the output
// bytes (modbus::ImageText: "--" a byte no row fills, "??" one whose value the poll did not
// bring, "!!" one on which rows disagree); a direction without bytes is "IN" or "OUT" alone.
std::string ProfibusLines(const modbus::ProfibusImage& image, const modbus::LiveSnapshot& snapshot);

// What kept bytes of the image unknown in a poll, for standard error: the connection's failure,
// or per table and error the rows it struck ("read rows 2, 5: Modbus exception 2: Illegal Data
// Address"). Each line ends in "\n"; empty when every row was read.
std::string PollProblems(const modbus::LiveMap& map, const modbus::LiveSnapshot& snapshot,
                         const UiTextTable& texts);

// Said once before the first poll when the output bytes can only be unknown: the map fills some
// of them, but the device does not let the Write table be read back. Empty otherwise.
std::string ProfibusNote(const modbus::LiveMap& map, const modbus::ProfibusImage& image);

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
