#pragma once
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// A program started for a test or a benchmark, with its standard output on a pipe and its
// standard input on a pipe that stays open while this object lives. The program ends with the
// object: it is asked with SIGTERM, and its exit is awaited.
namespace updater_test {

struct ChildOptions {
    std::vector<std::string> Environment;  // "NAME=value" entries added to this process's own
    std::string stderrFile;                // empty: standard error is inherited
};

class Child {
  public:
    Child(const std::vector<std::string>& command, const ChildOptions& options = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return pid_; }
    // The next line of standard output, without its newline; nothing when the program ended or
    // time ran out first.
    std::optional<std::string> ReadLine(std::chrono::milliseconds time_limit);
    // Collects the rest of standard output until the program ends; its exit code, or nothing
    // when it did not end within time_limit (the lines read so far are in Lines()).
    std::optional<int> Wait(std::chrono::milliseconds time_limit);
    // Asks the program to end (SIGTERM) and waits for it.
    std::optional<int> Terminate(std::chrono::milliseconds time_limit);
    // Writes `line` and a newline to the program's standard input; false when it cannot take it.
    bool WriteLine(const std::string& line);
    // Every line of standard output read so far.
    const std::vector<std::string>& Lines() const { return lines_; }

  private:
    bool Fill(std::chrono::steady_clock::time_point deadline);

    pid_t pid_ = -1;
    int out_ = -1;
    int in_ = -1;
    bool ended_ = false;
    std::optional<int> exit_code_;
    std::string pending_;
    std::size_t next_line_ = 0;
    std::vector<std::string> lines_;
};

}  // namespace updater_test
