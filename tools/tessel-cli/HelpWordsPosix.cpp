// HelpWords.h on POSIX systems: device files under /dev, signals, $TMPDIR.
#include <string_view>
#include <utility>

namespace tessel::cli {

// Gives WithSystemWords the text for each mark on a POSIX system. The extern is needed: a const at
// namespace scope is otherwise local to its file, and the declaration in HelpWords.cpp would find
// no definition when linking.
extern const std::pair<std::string_view, std::string_view> kSystemWords[5] = {
    {"{port-name}",
     "A PORT named without a folder, such as ttyUSB0, is the device under /dev, as in the\n"
     "      window; where /dev has none of that name, an adapter's stable name under\n"
     "      /dev/serial/by-id (usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0)."},
    {"{port}", "/dev/ttyUSB0"},
    {"{stop}", "SIGINT, SIGTERM or SIGHUP"},
    {"{temp}", "$TMPDIR"},
    {"{no-line}",
     "no serial line (this program's own terminal, /dev/ptmx); the system's reason\n"
     "           is on standard error, for a port that refuses this user also the group to\n"
     "           join and the command"},
};

}  // namespace tessel::cli
