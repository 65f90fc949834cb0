// bootsim: the GX4810 serial boot loader on a pseudo-terminal, with line-rate emulation and fault
// switches, for trying and testing Ser_4810_Update without hardware. See --help.

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <stdexcept>
#include <thread>

#include "tools/bootsim/BootDevice.h"
#include "tools/bootsim/Pty.h"
#include "tools/bootsim/SimOptions.h"

namespace bootsim {
namespace {

constexpr std::size_t kLongestFrame = 1024;  // anything longer is noise, not a frame
constexpr char kAckTail[] = "\r\n>";         // what --ack-tail sends after an acknowledgement

// Answers frames as the device, with the faults the options ask for.
class Simulator {
  public:
    Simulator(const SimOptions& options, Pty& pty)
        : options_(options),
          pty_(pty),
          device_(options.ProtectionWord),
          timing_(options.lineRate),
          random_(options.Seed) {}

    void OnInput(std::string_view text, Clock::time_point read_at);
    // When something is due to be sent without a frame to answer (an acknowledgement's tail).
    std::optional<Clock::time_point> NextDue() const;
    void SendDue();
    // Fills memory from the --load folder; throws std::runtime_error naming a file it cannot take.
    void Load();
    void Dump() const;
    void Report() const;

  private:
    void Answer(std::string_view frame, Clock::time_point arrived);
    // Sends text as the device would start to at `at` (now, or a moment bootsim woke up late for).
    void Send(std::string_view text, Clock::time_point at);
    bool Chance(double percent);
    std::string SpoiledData(std::string text);

    const SimOptions& options_;
    Pty& pty_;
    BootDevice device_;
    LineTiming timing_;
    std::mt19937_64 random_;
    std::string frame_;
    std::optional<Clock::time_point> tail_due_;
    unsigned long frames_ = 0;
    unsigned long writes_ = 0;  // frames that asked for a block to be written
    unsigned long chars_in_ = 0;
    unsigned long chars_out_ = 0;
    unsigned long spoiled_ = 0;
    unsigned long requests_spoiled_ = 0;
    unsigned long data_spoiled_ = 0;  // data replies spoiled by --non-hex, --lower-case, ...
    unsigned long dropped_ = 0;
};

void Simulator::OnInput(std::string_view text, Clock::time_point read_at) {
    chars_in_ += text.size();
    for (char c : text) {
        auto arrived = timing_.Arrival(read_at);
        if (c == '\r') {
            Answer(frame_, arrived);
            frame_.clear();
        } else if (frame_.size() < kLongestFrame) {
            frame_.push_back(c);
        }
    }
}

bool Simulator::Chance(double percent) {
    return percent > 0 && std::uniform_real_distribution<double>(0, 100)(random_) < percent;
}

void Simulator::Answer(std::string_view frame, Clock::time_point arrived) {
    ++frames_;
    if (frame.size() >= 10 && frame.substr(8, 2) == "02") ++writes_;
    if (options_.stopAfter && frames_ > *options_.stopAfter) return;
    if (options_.hangUpAfter && frames_ > *options_.hangUpAfter) {
        pty_.HangUp();
        return;
    }
    if (Chance(options_.dropPercent)) {
        ++dropped_;
        return;
    }
    std::string received(frame);
    if (Chance(options_.corruptRequestPercent)) {
        received = CorruptRequest(frame, static_cast<unsigned>(random_()));
        ++requests_spoiled_;
    }
    Reply reply = device_.Handle(received);
    std::string text = reply.Text;
    if (Chance(options_.corruptPercent)) {
        text = Corrupt(reply, static_cast<unsigned>(random_()));
        ++spoiled_;
    } else if (reply.Kind == ReplyKind::Data) {
        text = SpoiledData(std::move(text));
    }
    auto reply_at = arrived + std::chrono::milliseconds(options_.latencyMs);
    if (tail_due_) {  // the previous acknowledgement's tail leaves before this reply
        reply_at = std::max(reply_at, *tail_due_);
        SendDue();
    }
    std::this_thread::sleep_until(reply_at);
    Send(text, reply_at);
    if (options_.ackTailMs && reply.Kind != ReplyKind::Data) {
        tail_due_ = Clock::now() + std::chrono::milliseconds(*options_.ackTailMs);
    }
}

// A data reply spoiled in at most one of the ways the options ask for.
std::string Simulator::SpoiledData(std::string text) {
    const std::pair<double, DataFault> faults[] = {
        {options_.nonHexPercent, DataFault::NonHex},
        {options_.lowerCasePercent, DataFault::LowerCase},
        {options_.shortBlockPercent, DataFault::ShortBlock}};
    for (auto [percent, fault] : faults) {
        if (!Chance(percent)) continue;
        ++data_spoiled_;
        return SpoilData(text, fault, static_cast<unsigned>(random_()));
    }
    return text;
}

std::optional<Clock::time_point> Simulator::NextDue() const {
    return tail_due_;
}

// Sends the tail when its time has come, waiting for it.
void Simulator::SendDue() {
    if (!tail_due_) return;
    auto at = *tail_due_;
    tail_due_.reset();
    std::this_thread::sleep_until(at);
    Send(kAckTail, at);
}

void Simulator::Send(std::string_view text, Clock::time_point at) {
    std::size_t pieces = std::min<std::size_t>(options_.Pieces, text.size());
    for (std::size_t k = 0; k < pieces; ++k) {
        if (k > 0) {
            at = Clock::now() + std::chrono::milliseconds(options_.pieceGapMs);
            std::this_thread::sleep_until(at);
        }
        std::size_t from = text.size() * k / pieces;
        std::size_t to = text.size() * (k + 1) / pieces;
        timing_.Send(pty_, text.substr(from, to - from), at);
    }
    chars_out_ += text.size();
}

void Simulator::Load() {
    if (options_.loadDir.empty()) return;
    if (!std::filesystem::is_directory(options_.loadDir)) {
        throw std::runtime_error("--load: " + options_.loadDir + " is not a folder");
    }
    for (const DumpRegion& region : kDumpRegions) {
        auto file = std::filesystem::path(options_.loadDir) / region.fileName;
        std::error_code missing;
        if (!std::filesystem::exists(file, missing)) continue;
        std::ifstream in(file, std::ios::binary);
        std::string bytes(region.End - region.First + 1, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (in.bad() || !in.is_open()) throw std::runtime_error("cannot read " + file.string());
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        if (!device_.Load(region, bytes)) {
            throw std::runtime_error(file.string() + " is longer than its region (" +
                                     std::to_string(region.End - region.First) + " bytes)");
        }
    }
}

void Simulator::Dump() const {
    if (options_.dumpDir.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(options_.dumpDir, error);
    for (const DumpRegion& region : kDumpRegions) {
        auto target = std::filesystem::path(options_.dumpDir) / region.fileName;
        auto part = target;
        part += ".part";
        {
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(device_.Memory().data() + region.First),
                      region.End - region.First);
            if (!out.flush()) std::cerr << "bootsim: cannot write " << part << "\n";
        }
        std::filesystem::rename(part, target, error);
        if (error)
            std::cerr << "bootsim: cannot write " << target << ": " << error.message() << "\n";
    }
}

void Simulator::Report() const {
    std::cerr << "bootsim: frames " << frames_ << ", writes " << writes_ << ", characters received "
              << chars_in_ << ", characters sent " << chars_out_ << ", replies spoiled " << spoiled_
              << ", requests spoiled " << requests_spoiled_ << ", data replies spoiled "
              << data_spoiled_ << ", frames dropped " << dropped_ << std::endl;
}

// Standard input ends the simulator only when it is a pipe or a terminal: started with
// /dev/null or a file it would otherwise end at once.
bool WatchStandardInput() {
    struct stat info {};
    return ::fstat(STDIN_FILENO, &info) == 0 && (S_ISFIFO(info.st_mode) || ::isatty(STDIN_FILENO));
}

int StopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&signals, s);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    return signalfd(-1, &signals, SFD_CLOEXEC);
}

// Milliseconds left until the earlier of two moments, for poll(); -1 without either.
int PollTimeout(std::optional<Clock::time_point> deadline, std::optional<Clock::time_point> due) {
    if (due && (!deadline || *due < *deadline)) deadline = due;
    if (!deadline) return -1;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

// `stop` is the descriptor StopSignals gave.
void Serve(Simulator& simulator, Pty& pty, const SimOptions& options, int stop) {
    bool watch_input = WatchStandardInput();
    std::optional<Clock::time_point> deadline;
    if (options.exitAfterSeconds) {
        deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(*options.exitAfterSeconds));
    }
    for (;;) {
        pollfd watched[] = {
            {pty.Fd(), POLLIN, 0}, {stop, POLLIN, 0}, {watch_input ? STDIN_FILENO : -1, POLLIN, 0}};
        int ready = ::poll(watched, 3, PollTimeout(deadline, simulator.NextDue()));
        if (ready < 0 && errno != EINTR) return;
        if (deadline && Clock::now() >= *deadline) return;
        if (auto due = simulator.NextDue(); due && Clock::now() >= *due) simulator.SendDue();
        if (watched[1].revents) return;
        if (watched[2].revents) {
            char discard[256];
            if (::read(STDIN_FILENO, discard, sizeof discard) <= 0) return;
        }
        if (watched[0].revents & POLLIN) simulator.OnInput(pty.ReadAvailable(), Clock::now());
    }
}

}  // namespace
}  // namespace bootsim

int main(int argc, char** argv) {
    using namespace bootsim;
    SimOptions options;
    try {
        options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& bad) {
        std::cerr << "bootsim: " << bad.what() << "\n";
        return 2;
    }
    if (options.Help) {
        std::cout << kHelpText;
        return 0;
    }
    try {
        Pty pty;
        Simulator simulator(options, pty);
        simulator.Load();
        // Caught before the path is out, so that a stop right after it still ends with a dump.
        const int stop = StopSignals();
        std::cout << pty.Path() << std::endl;
        Serve(simulator, pty, options, stop);
        simulator.Dump();
        simulator.Report();
    } catch (const std::exception& failure) {
        std::cerr << "bootsim: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
