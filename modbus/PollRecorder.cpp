// A recording of the polls into a CSV file, written in a thread of its own so that the window
// never waits for the disk, and so that nothing recorded is lost or torn however it ends.
#include "modbus/PollRecorder.h"

#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/SystemFile.h"

namespace tessel::modbus {

namespace fs = std::filesystem;

// What the writer and its owner share; the writer keeps it alive after its owner is gone.
struct PollRecorder::Shared {
    std::mutex mutex;  // guards the queue and `finish`
    std::condition_variable wake;
    std::deque<std::string> queue;
    bool finish = false;

    std::mutex doneMutex;  // held while `done` runs, so the destructor can take it away safely
    Done done;
};

namespace {

std::string CannotWrite(const fs::path& file, const std::string& reason) {
    return "Cannot write \"" + platform::ShownPath(file) + "\": " + reason;
}

}  // namespace

RecordingEnd PollRecorder::WriteUntilFinished(Shared& shared, platform::NewFile& part,
                                              RecordingEnd end) {
    while (true) {
        std::string lines;
        {
            std::unique_lock lock(shared.mutex);
            shared.wake.wait(lock, [&] { return shared.finish || !shared.queue.empty(); });
            if (shared.queue.empty()) break;
            lines = std::move(shared.queue.front());
            shared.queue.pop_front();
        }
        if (!part.Write(lines)) {
            end.error = CannotWrite(end.part, part.Error());
            part.Close();
            return end;
        }
        ++end.polls;
    }
    if (!part.SyncAndClose()) {
        end.error = CannotWrite(end.part, part.Error());
        return end;
    }
    if (const std::string reason = platform::ReplaceFile(end.part, end.file); !reason.empty()) {
        end.error = CannotWrite(end.file, reason);
        return end;
    }
    end.complete = true;
    return end;
}

fs::path PollRecorder::PartOf(const fs::path& file) {
    fs::path part = file;
    part += ".part";
    return part;
}

PollRecorder::PollRecorder(fs::path file, const std::string& header, Done done)
    : shared_(std::make_shared<Shared>()), file_(std::move(file)) {
    shared_->done = std::move(done);
    auto part = std::make_unique<platform::NewFile>();
    const fs::path partPath = PartOf(file_);
    if (!part->Create(partPath, platform::PermissionsOf(file_)) || !part->Write(header + "\n")) {
        const std::string reason = part->Error();
        if (part->IsOpen()) {
            part->Close();
            std::error_code ignored;
            fs::remove(partPath, ignored);
        }
        throw platform::FileError(CannotWrite(partPath, reason));
    }
    RecordingEnd end;
    end.file = file_;
    end.part = partPath;
    writer_ = std::thread([shared = shared_, part = std::move(part), end = std::move(end)] {
        const RecordingEnd ended = WriteUntilFinished(*shared, *part, end);
        std::lock_guard lock(shared->doneMutex);
        if (shared->done) shared->done(ended);
    });
}

PollRecorder::~PollRecorder() {
    Finish();
    {
        std::lock_guard lock(shared_->doneMutex);
        shared_->done = nullptr;
    }
    if (writer_.joinable()) writer_.detach();
}

void PollRecorder::Append(std::string lines) {
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->finish) return;
        shared_->queue.push_back(std::move(lines));
    }
    ++appended_;
    shared_->wake.notify_one();
}

void PollRecorder::Finish() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->finish = true;
    }
    shared_->wake.notify_one();
}

}  // namespace tessel::modbus
