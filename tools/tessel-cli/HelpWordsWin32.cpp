// HelpWords.h on Windows: COM ports, the console's stop keys, %TEMP%.
#include <string_view>
#include <utility>

namespace tessel::cli {

// Gives WithSystemWords the text for each mark on Windows. Type and size must match the
// declaration in HelpWords.cpp. Backslashes are doubled in the literals: four in the source print
// as two.
extern const std::pair<std::string_view, std::string_view> kSystemWords[5] = {
    {"{port-name}",
     "A PORT such as COM7, also above COM9, is the device \\\\.\\COM7, as in the window; a\n"
     "      device path such as \\\\.\\COM12 is taken as it is."},
    {"{port}", "COM7"},
    {"{stop}", "Ctrl+C, Ctrl+Break or closing the console window"},
    {"{temp}", "%TEMP%"},
    {"{no-line}",
     "no serial line (a device that is no COM port); the system's reason is on\n"
     "           standard error"},
};

}  // namespace tessel::cli
