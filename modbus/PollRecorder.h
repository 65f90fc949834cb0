// A recording of the polls into a CSV file, written in a thread of its own so that the window
// never waits for the disk, and so that nothing recorded is lost or torn however it ends.
#pragma once
// The lines go into `<file>.part` beside the file: the header first, then each poll's lines in one
// write as the poll comes (nothing is held back in memory). Finish() writes what is still queued,
// flushes the part file to the disk and renames it to the file in one step, so the file is either
// its old self or the whole recording. A program that ends without finishing (a crash, a kill, a
// power cut after the last flush of the system) leaves the polls up to then in the part file, as
// whole lines; a part file that is there already is never written over.
//
// Typical use:
//   PollRecorder recorder(file, kPollCsvHeader, [](const RecordingEnd& end) { ... });
//   recorder.Append(PollCsv(map, snapshot, texts));   // for each poll
//   recorder.Finish();                                 // returns at once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace tessel::platform {
class NewFile;
}

namespace tessel::modbus {

// How a recording ended.
struct RecordingEnd {
    bool complete = false;       // the file holds the whole recording
    std::uint64_t polls = 0;     // polls written
    std::filesystem::path file;  // the file asked for
    std::filesystem::path part;  // where the polls are when it is not complete
    std::string error;           // why not, naming the file and the system's reason
};

class PollRecorder {
  public:
    // Called in the recorder's thread once the recording has ended: after Finish(), or when a
    // write failed (nothing more is written then).
    using Done = std::function<void(const RecordingEnd&)>;

    // Creates the part file (with the permissions of a file that `file` would replace) and writes
    // `header` and a line end into it. Throws platform::FileError naming the part file when it
    // cannot be created, also when something has its name already.
    PollRecorder(std::filesystem::path file, const std::string& header, Done done);
    // Finish() without waiting; `done` is not called after this returns.
    ~PollRecorder();
    PollRecorder(const PollRecorder&) = delete;
    PollRecorder& operator=(const PollRecorder&) = delete;

    // One poll's lines, each ending in "\n", written in one piece.
    void Append(std::string lines);
    // Ends the recording and returns at once; the rest happens in the recorder's thread.
    void Finish();

    std::uint64_t Polls() const { return appended_; }
    const std::filesystem::path& File() const { return file_; }
    // The part file beside `file`: "log.csv" gives "log.csv.part".
    static std::filesystem::path PartOf(const std::filesystem::path& file);

  private:
    struct Shared;
    // Writes the queue into the part file until told to finish; then flushes and renames.
    static RecordingEnd WriteUntilFinished(Shared& shared, platform::NewFile& part,
                                           RecordingEnd end);

    std::shared_ptr<Shared> shared_;
    std::thread writer_;
    std::filesystem::path file_;
    std::uint64_t appended_ = 0;
};

}  // namespace tessel::modbus
