#pragma once
// Runs one drill in a forked child process, so that what the drill does to its process (a lower
// file-size limit, an unprivileged user, a large allocation) ends with it, and so that its peak
// memory can be read afterwards.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>

namespace tessel::drills {

struct ChildOptions {
    // A child of root becomes the unprivileged drill user first, so that permission bits hold
    // for it as they do for every ordinary user.
    bool unprivileged = false;
    // HOME and the cache folder of the child (the drill user cannot write root's).
    std::filesystem::path home;
};

struct ChildResult {
    int exitCode = -1;  // -1 when the child did not exit by itself
    int signal = 0;     // the signal that ended it, if one did
    long peakKiB = 0;   // largest resident set the child had
    std::string Describe() const;
};

// Forks, runs `body` in the child and waits for it. The child belongs to the running test: its
// failed expectations are printed as usual and make its exit code 1; an escaping exception
// gives 2. A child that is still running after the time limit is killed by its own alarm,
// before CTest's limit, and its parent reports the signal.
ChildResult RunInChild(const ChildOptions& options, const std::function<void()>& body);

// The same with a QApplication (offscreen) alive around `body`.
ChildResult RunInQtChild(const ChildOptions& options, const std::function<void()>& body);

// The user a drill child runs as: nobody (65534) when this process is root, ourselves otherwise.
uid_t DrillUid();
gid_t DrillGid();

// Makes the drill user the owner of every file and folder of the tree, so that a drill child may
// take write permission away from a folder and give it back.
void GiveToDrillUser(const std::filesystem::path& root);

// Gives every folder of the tree its write permission back (after a child that stopped before
// it could), so that the tree can be removed.
void MakeRemovable(const std::filesystem::path& root);

// True in builds with AddressSanitizer, whose allocator keeps freed memory for a while, so that
// memory figures there say nothing about the program.
constexpr bool kSanitizedBuild =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

}  // namespace tessel::drills
