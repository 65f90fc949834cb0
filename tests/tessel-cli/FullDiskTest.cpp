// tessel-cli update with its images on a full file system: a small tmpfs, filled up, in a mount
// namespace of this test program's own (so that it goes with the program, whatever happens).
// The read-back files get their room before the port is opened: where the disk has none, the
// update is refused with the file and the system's reason, and nothing is sent. Before, the
// firmware was written whole and the run then blamed the line ("the device stopped answering or
// the line failed", exit 4).
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "tessel-cli/CliUpdateFixture.h"

namespace cli_test {
namespace {

// Writes `text` into a file of /proc; false when that fails.
bool WriteProcFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

// Gives this process a mount namespace of its own, in which it may mount: as root directly, as
// anybody else inside a user namespace that maps them to root. Empty when it worked, else why not.
std::string MountNamespaceOfOurOwn() {
    if (::unshare(CLONE_NEWNS) != 0) {
        const std::string as_root = std::strerror(errno);
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            return "no mount namespace (" + as_root + "), no user namespace (" +
                   std::strerror(errno) + ")";
        }
        if (!WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
            !WriteProcFile("/proc/self/setgroups", "deny") ||
            !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n")) {
            return std::string("the user namespace takes no mapping: ") + std::strerror(errno);
        }
    }
    // Mounts made here stay here.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("mounts cannot be made private: ") + std::strerror(errno);
    return {};
}

class CliFullDisk : public CliUpdate {
  protected:
    static void SetUpTestSuite() { namespace_problem_ = MountNamespaceOfOurOwn(); }

    void SetUp() override {
        CliUpdate::SetUp();
        if (!namespace_problem_.empty())
            GTEST_SKIP() << "cannot mount a small file system here: " << namespace_problem_;
        fs::create_directories(Full());
        if (::mount("tessel-full", Full().c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                    "size=64k,mode=0755") != 0) {
            GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
        }
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_) ::umount2(Full().c_str(), MNT_DETACH);
        CliUpdate::TearDown();
    }

    fs::path Full() const { return root_ / "full"; }
    // Fills what is left of the small file system.
    void FillUp() {
        std::ofstream filler(Full() / "filler", std::ios::binary);
        const std::string block(512, '\0');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) &&
               filler.flush()) {
        }
    }

    static inline std::string namespace_problem_;
    bool mounted_ = false;
};

TEST_F(CliFullDisk, ReadBackWithoutRoomIsRefusedBeforeAnythingIsSent) {
    const std::string firmware = Bytes(20000, 31);
    const std::string bank = Bytes(3000, 32);
    const fs::path onFull = Full() / "image.sim";
    Put(onFull, firmware);
    Put(Bank(), bank);
    const fs::path confOnFull = Full() / "plant";
    Put(confOnFull / "bin" / "bank.bin", bank);
    fs::create_directories(root_ / "tmp");
    fs::create_directories(Full() / "tmp");
    FillUp();
    const std::string fullTmp = "TMPDIR=" + (Full() / "tmp").string();
    const struct {
        const char* name;
        std::vector<std::string> args;  // after PORT
        std::string tmpdir;
        int status;
        std::string says;
    } cases[] = {
        {"firmware read-back, no room beside the image nor in the temporary folder",
         {Conf().string(), "--firmware", onFull.string()},
         fullTmp,
         1,
         "Firmware read-back: no read-back file can be created: \"" + Full().string() +
             "\": no room for the 20096 bytes of \"" + Full().string() + "/USB"},
        {"configuration read-back, no room in bin nor in the temporary folder",
         {confOnFull.string(), "--no-firmware"},
         fullTmp,
         1,
         "Configuration read-back: no read-back file can be created: \"" +
             (confOnFull / "bin" / "").string() + "\": no room for the 3072 bytes of"},
        {"room in the temporary folder",
         {Conf().string(), "--firmware", onFull.string()},
         "TMPDIR=" + (root_ / "tmp").string(),
         0,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string port = StartDevice();
        std::vector<std::string> args = {port};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = Run(args, Program, {c.tmpdir, "TESSEL_UPDATER_BUDGETS=start=1"});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        StopDevice();
        if (c.status == 0) {
            EXPECT_TRUE(SameMemory(Region(0), WrittenRegion(firmware, kFirmwareRegionSize)));
        } else {
            EXPECT_NE(r.err.find("(No space left on device). Make room or allow writing there, "
                                 "then run the update again. Nothing was written to the device."),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(r.err.find("line failed"), std::string::npos) << r.err;
            EXPECT_EQ(Reported("frames"), 0u) << "nothing is sent";
        }
        EXPECT_TRUE(Leftovers().empty());
        EXPECT_EQ(ReadWholeFile(onFull), firmware);
    }
}

}  // namespace
}  // namespace cli_test
