// The words of tessel-cli's help that name the system's own things: a serial port, what stops a
// command, the folder of temporary files.
#pragma once
#include <string>
#include <string_view>

// One file per system holds the words: HelpWordsPosix.cpp and HelpWordsWin32.cpp.
namespace tessel::cli {

// `text` with each mark replaced by this system's words:
//   {port}       a serial port as the user names it ("/dev/ttyUSB0", "COM7")
//   {port-name}  a sentence on port names typed without a folder
//   {stop}       what stops a running command ("SIGINT, SIGTERM or SIGHUP", "Ctrl+C, ...")
//   {temp}       the folder of temporary files ("$TMPDIR", "%TEMP%")
//   {no-line}    the end of exit status 5: a device that is no serial line, and what is said
std::string WithSystemWords(std::string_view text);

}  // namespace tessel::cli
