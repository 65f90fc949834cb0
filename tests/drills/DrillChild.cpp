/*
 * Forks a child for each drill, sets up its user, time limit and folders, runs the drill body
 * there and turns its end into a ChildResult. The child never returns into the test runner: each
 * path through it finishes in EndChild, while the parent blocks until the child is reaped. The Qt
 * variant only wraps the body and takes the same path. The two tree helpers work in the calling
 * process, on folders shared with a drill.
 */
#include "drills/DrillChild.h"

#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include <QApplication>

#include <gtest/gtest.h>

namespace tessel::drills {
namespace {

constexpr uid_t kNobody = 65534;
// Well inside CTest's limit for one test, so that a hanging child is reported, not waited for.
constexpr unsigned kChildSeconds = 200;

[[noreturn]] void EndChild(int code) {
    std::fflush(nullptr);
    // Skips exit handlers and static destructors, which the child inherited from the test process
    // and which must not run twice. It flushes no streams itself, hence the call before it.
    std::_Exit(code);
}

void BecomeDrillUser() {
    if (::geteuid() != 0) return;
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups. Both ids are also worked out while the effective user is still 0.
    if (::setgroups(0, nullptr) != 0 || ::setgid(DrillGid()) != 0 || ::setuid(DrillUid()) != 0) {
        std::fprintf(stderr, "drill child: cannot become the drill user: %s\n",
                     std::strerror(errno));
        EndChild(3);
    }
}

void PrepareChild(const ChildOptions& options) {
    if (options.unprivileged) BecomeDrillUser();
    // Set after the change of user, which clears it: the child never outlives its test.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::alarm(kChildSeconds);
    if (!options.home.empty()) {
        ::setenv("HOME", options.home.c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (options.home / ".cache").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (options.home / ".config").c_str(), 1);
        const auto runtime = options.home / ".run";
        ::mkdir(runtime.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
}

}  // namespace

std::string ChildResult::Describe() const {
    if (signal != 0) return "child ended by signal " + std::to_string(signal);
    return "child exit code " + std::to_string(exitCode);
}

ChildResult RunInChild(const ChildOptions& options, const std::function<void()>& body) {
    std::fflush(nullptr);  // nothing buffered may be printed twice
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return {};
    }
    if (pid == 0) {
        PrepareChild(options);
        try {
            body();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "drill child: escaped error: %s\n", e.what());
            EndChild(2);
        } catch (...) {
            std::fprintf(stderr, "drill child: escaped error\n");
            EndChild(2);
        }
        // A failed ASSERT only returns from the body, so it ends here too. Failures recorded
        // before the fork are part of the copied state and also give 1.
        EndChild(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    rusage usage{};
    // A signal handled in the parent can interrupt the wait, which is then repeated. The usage
    // covers this child alone, not earlier ones.
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    ChildResult result;
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    result.peakKiB = usage.ru_maxrss;
    return result;
}

ChildResult RunInQtChild(const ChildOptions& options, const std::function<void()>& body) {
    return RunInChild(options, [&body] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // QApplication keeps references to argc and argv, so they must outlive it.
        static int argc = 1;
        static char name[] = "drill";
        static char* argv[] = {name, nullptr};
        const auto app = std::make_unique<QApplication>(argc, argv);
        body();
    });
}

uid_t DrillUid() {
    return ::geteuid() == 0 ? kNobody : ::geteuid();
}

gid_t DrillGid() {
    return ::geteuid() == 0 ? kNobody : ::getegid();
}

void GiveToDrillUser(const std::filesystem::path& root) {
    if (::geteuid() != 0) return;
    ASSERT_EQ(::lchown(root.c_str(), DrillUid(), DrillGid()), 0) << std::strerror(errno);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        ASSERT_EQ(::lchown(entry.path().c_str(), DrillUid(), DrillGid()), 0)
            << entry.path() << ": " << std::strerror(errno);
    }
}

void MakeRemovable(const std::filesystem::path& root) {
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) return;
    ::chmod(root.c_str(), 0755);
    // Each folder gets its mode before increment descends into it, so one without read permission
    // can still be opened. Links are skipped because chmod would follow them.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0755);
    }
}

}  // namespace tessel::drills
