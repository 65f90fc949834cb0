// Read-back files: their names, where they are created, and their comparison with the image.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/PrivateFile.h"
#include "serial_updater/ReadSink.h"

namespace updater {

struct LocalTime {
    int Year, Month, Day, Hour, Minute, Second, Millisecond;
};

// The machine's local date and time now.
LocalTime LocalTimeNow();

// Year, month, day, hour, minute, second and millisecond in decimal, each piece zero-padded to
// its full width, so that two moments never give the same stamp: 7 May 2014, 09:05:03.042
// gives "20140507090503042".
std::string TimeStamp(const LocalTime& when);

// The name of a read-back file: the prefix, the time stamp and the process id, and from the
// second try on a counter: "USB20140507090503042_4711.b79", "USB20140507090503042_4711_1.b79".
std::string ReadBackFileName(std::string_view prefix, const LocalTime& when, unsigned long process,
                             int attempt);

// The read-back file of the firmware goes beside the image, that of the configuration into the
// configuration's bin folder; these begin their names.
inline constexpr char kFirmwareReadBackPrefix[] = "USB";
inline constexpr char kProjectReadBackPrefix[] = "ParGen_";

// The read-back file of one verification. It is created before the port is opened and kept
// open: programs running at once in the same folder each get a file of their own, a name that
// something (a link) already holds is never followed, and the comparison reads the bytes that
// the device sent through the same handle. It is removed when the object goes.
class ReadBackFile final : public ReadSink {
  public:
    ReadBackFile() = default;
    ~ReadBackFile() override { Remove(); }
    ReadBackFile(const ReadBackFile&) = delete;
    ReadBackFile& operator=(const ReadBackFile&) = delete;

    // Creates the file in `folder` under a name that nothing holds and makes room on the disk
    // for the `room` bytes the read-back will write; when the folder does not allow it
    // (read-only, missing, full), in a new private folder below the user's temporary folder.
    // False when neither allows it; Error names both places and the system's reasons.
    bool Create(const std::filesystem::path& folder, std::string_view prefix, const LocalTime& when,
                std::uint64_t room = 0);
    bool IsOpen() const { return file_.IsOpen(); }
    const std::filesystem::path& Path() const { return file_.Path(); }
    // Whether the file lies in the private temporary folder rather than beside the image.
    bool InTemporaryFolder() const { return !private_folder_.empty(); }
    const std::string& Error() const { return error_; }

    // Writes the bytes after those written so far; false on a write error, which WriteError
    // then names.
    bool Append(const std::uint8_t* bytes, std::size_t count) override;
    // The file and the system's reason when a write failed; empty while none did.
    const std::string& WriteError() const { return write_error_; }

    // True when the bytes written hold the image's bytes over the image's whole length; what
    // follows (the rest of the last block read) is not looked at. False when fewer bytes were
    // written than the image holds, or when either cannot be read.
    bool Holds(const std::filesystem::path& image);
    // The same, and where they part: the offset of the first byte that differs, or where the bytes
    // written end before the image does (0 when either cannot be read).
    struct Comparison {
        bool same = false;
        std::uint64_t firstDifference = 0;
    };
    Comparison Compare(const std::filesystem::path& image);
    // Removes the file, and the private folder it was put in.
    void Remove();

  private:
    bool ReadFully(char* into, std::size_t count);

    tessel::platform::PrivateFile file_;
    std::filesystem::path private_folder_;
    std::string error_;
    std::string write_error_;
    std::uint64_t written_ = 0;
};

}  // namespace updater
