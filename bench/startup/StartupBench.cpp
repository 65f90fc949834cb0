// How long the configurator takes from its start to a visible main window, as a ratio to a bare
// Qt window of the same size started the same way, measured in one run on one X server (run it
// through scripts/startup-bench, which starts an Xvfb of its own).
//
// Each run starts a program as its own process (no shell) in a fresh portable folder and watches
// the X server: the program's first top-level window is created, mapped, and then drawn into
// (the X Damage extension reports the first drawing). The time from the start to the first
// drawing is the run's figure, the window on the screen with its contents; the time to the map is
// printed beside it. The resident memory of the process when it drew, and the processor time its
// main thread had used by then, are read from /proc: on a busy machine the wall times wander with
// the others' work, the processor time much less. The configurator and the bare window take
// turns, so both see the same machine; the medians are compared. Goal: ratio at most 1.3.
//
// Usage: startup_bench [CONFIGURATOR], to measure another build's configurator;
//        startup_bench --windows BIN_DIR, the Windows build's configurator and bare window
//        (Tessel_ModbusTCPs_PROFIBUS.exe, startup_bare_window.exe in BIN_DIR) under Wine with
//        its X11 driver: each started as `wine PROGRAM` in its own folder, with the Windows
//        platform plugin; the time includes Wine's start of the program (with the wineserver
//        running, as scripts/windows startup keeps it), the resident memory is the Wine process's.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/ChildRun.h"
#include "bench/support/FindProgram.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 15;
constexpr double kGoal = 1.3;
constexpr auto kDrawLimit = std::chrono::seconds(20);

// A program of the measurement: a Linux program, or a Windows one that `wine` starts.
struct Program {
    fs::path path;
    std::string wine;  // empty: a Linux program
};

struct Start {
    double mappedMs = 0;  // from the start to the window mapped
    double drawnMs = 0;   // from the start to the first drawing into it
    double cpuMs = 0;     // processor time of the main thread until then
    long rssKiB = 0;      // resident memory of the process when it drew
    int width = 0, height = 0;
};

long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

// The processor time the process's main thread has used (the first field of schedstat, in ns).
double MainThreadCpuMs(pid_t pid) {
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    double ns = 0;
    schedstat >> ns;
    return ns / 1e6;
}

// A window may be gone by the time a request about it arrives (a program that ended, a window
// it destroyed at once); such errors are no concern of the measurement.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

double MsSince(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// The X server's view of one start: top-level windows are watched for drawing from their
// creation on, so no drawing can come before the watch.
class StartWatch {
  public:
    StartWatch(Display* display, int damageEvent) : display_(display), damageEvent_(damageEvent) {}

    std::optional<Start> Wait(Clock::time_point since, pid_t pid) {
        const int fd = ConnectionNumber(display_);
        while (Clock::now() - since < kDrawLimit) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (const auto start = Handle(event, since, pid)) return start;
            }
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(fd, &readable);
            timeval wait{0, 10000};
            select(fd + 1, &readable, nullptr, nullptr, &wait);
        }
        return std::nullopt;
    }

    ~StartWatch() {
        for (const Damage damage : damages_) XDamageDestroy(display_, damage);
    }

  private:
    std::optional<Start> Handle(const XEvent& event, Clock::time_point since, pid_t pid) {
        if (event.type == CreateNotify && !event.xcreatewindow.override_redirect) {
            damages_.push_back(
                XDamageCreate(display_, event.xcreatewindow.window, XDamageReportNonEmpty));
        } else if (event.type == MapNotify && !event.xmap.override_redirect && !mapped_) {
            mapped_ = event.xmap.window;
            start_.mappedMs = MsSince(since);
        } else if (event.type == damageEvent_ + XDamageNotify && mapped_ &&
                   reinterpret_cast<const XDamageNotifyEvent&>(event).drawable == mapped_) {
            start_.drawnMs = MsSince(since);
            start_.rssKiB = ResidentKiB(pid);
            start_.cpuMs = MainThreadCpuMs(pid);
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display_, mapped_, &attributes) != 0) {
                start_.width = attributes.width;
                start_.height = attributes.height;
            }
            return start_;
        }
        return std::nullopt;
    }

    Display* display_;
    int damageEvent_;
    std::vector<Damage> damages_;
    Window mapped_ = 0;
    Start start_;
};

// Starts `program` (with `args`), and ends it with SIGKILL once it drew, so that it writes
// nothing. A Linux program starts through a link in a fresh folder: the configurator finds its
// own folder through the link's target, and starts with the settings, language files and
// configurations of the folder it was built into (build/bin, as the tests leave it: English, no
// configuration open). Wine takes a link's folder for the program's own, so a Windows program
// starts in the folder it was built into (build-windows/bin: the same, and its own libraries).
std::optional<Start> RunOnce(Display* display, int damageEvent, const Program& program,
                             const std::vector<std::string>& args, const fs::path& folder) {
    std::string command = program.wine;
    std::vector<std::string> words = args;
    if (program.wine.empty()) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder / "portable");
        const fs::path link = folder / program.path.filename();
        fs::create_symlink(program.path, link);
        command = link.string();
    } else {
        words.insert(words.begin(), program.path.string());
    }
    XSync(display, True);  // nothing of an earlier run is left in the queue
    std::optional<Start> start;
    StartWatch watch(display, damageEvent);
    const auto since = Clock::now();
    // Their notes (Qt's about a missing runtime folder and the like) are not the figures.
    const pid_t pid = bench::StartQuietly(command, words);
    if (pid > 0) {
        start = watch.Wait(since, pid);
        kill(pid, SIGKILL);  // our own child, by its id
        waitpid(pid, nullptr, 0);
    }
    XSync(display, True);
    return start;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Series {
    std::vector<double> drawn, mapped, cpu;
    long rssKiB = 0;
    void Add(const Start& start) {
        drawn.push_back(start.drawnMs);
        mapped.push_back(start.mappedMs);
        cpu.push_back(start.cpuMs);
        rssKiB = std::max(rssKiB, start.rssKiB);
    }
    void Print(const char* name) const {
        std::printf(
            "  %-13s drawn median %6.1f ms  min %6.1f  max %6.1f   mapped median %6.1f ms"
            "   main thread %6.1f ms   resident %5ld KiB\n",
            name, Median(drawn), *std::min_element(drawn.begin(), drawn.end()),
            *std::max_element(drawn.begin(), drawn.end()), Median(mapped), Median(cpu), rssKiB);
    }
};

}  // namespace

int main(int argc, char** argv) {
    Program configuratorProgram{TESSEL_BIN_DIR "/Tessel_ModbusTCPs_PROFIBUS", {}};
    Program bareWindow{TESSEL_BIN_DIR "/startup_bare_window", {}};
    const bool windows = argc == 3 && std::string(argv[1]) == "--windows";
    if (windows) {
        const std::string wine = bench::FindOnPath("wine");
        if (wine.empty()) {
            std::fprintf(stderr, "startup_bench: no wine on PATH\n");
            return 1;
        }
        configuratorProgram = {fs::absolute(argv[2]) / "Tessel_ModbusTCPs_PROFIBUS.exe", wine};
        bareWindow = {fs::absolute(argv[2]) / "startup_bare_window.exe", wine};
    } else if (argc > 1) {
        configuratorProgram.path = argv[1];  // another build's configurator
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "startup_bench: no X display (run scripts/startup-bench)\n");
        return 1;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "startup_bench: the X server has no Damage extension\n");
        return 1;
    }
    XSetErrorHandler(IgnoreXError);
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);  // not the children's connection
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    const fs::path root =
        fs::temp_directory_path() / ("tessel-startup-bench-" + std::to_string(getpid()));
    // The first run of each warms the file cache and gives the main window's size.
    const auto first =
        RunOnce(display, damageEvent, configuratorProgram, {}, root / "configurator");
    if (!first) {
        std::fprintf(stderr, "startup_bench: the configurator showed no window\n");
        return 1;
    }
    const std::vector<std::string> size{std::to_string(first->width),
                                        std::to_string(first->height)};
    RunOnce(display, damageEvent, bareWindow, size, root / "bare");

    Series configurator, bare;
    for (int round = 0; round < kRounds; ++round) {
        const auto c =
            RunOnce(display, damageEvent, configuratorProgram, {}, root / "configurator");
        const auto b = RunOnce(display, damageEvent, bareWindow, size, root / "bare");
        if (!c || !b) {
            std::fprintf(stderr, "startup_bench: a program showed no window\n");
            return 1;
        }
        configurator.Add(*c);
        bare.Add(*b);
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    XCloseDisplay(display);

    std::printf("start-up to a visible main window, %d runs each, taking turns (%dx%d window)%s\n",
                kRounds, first->width, first->height,
                windows ? ", the Windows programs under Wine" : "");
    configurator.Print("configurator");
    bare.Print("bare window");
    std::printf(
        "start-up ratio: %.2f (goal: at most %.1f) = median time from the process start to the\n"
        "first drawing into its mapped main window (X Damage), configurator / a bare Qt window of\n"
        "the same size; resident memory when it drew, largest of the runs\n"
        "processor time ratio: %.2f = the same for the processor time its main thread had used\n"
        "when it drew (medians; less moved by other work on the machine than the wall times)\n",
        Median(configurator.drawn) / Median(bare.drawn), kGoal,
        Median(configurator.cpu) / Median(bare.cpu));
    return 0;
}
