// Replacing files atomically (temporary file, flush, rename).
#include "platform/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <random>

#include "platform/Paths.h"
#include "platform/SystemFile.h"

namespace tessel::platform {
namespace {

std::filesystem::path TempNameBeside(const std::filesystem::path& target) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    auto name = target.filename();
    name += ".tmp" + std::to_string(rng() % 1000000000ULL);
    return target.parent_path() / name;
}

// The temporary files of the writes under way, kept where a signal handler can read them: slots
// of a fixed size whose state says whether a name is in them. A name longer than a slot is not
// noted (the write itself still removes its file on every failure).
constexpr std::size_t kLongestNotedName = 4096;
enum SlotState : int { kFree, kFilling, kNoted };
struct NoteSlot {
    std::atomic<int> state{kFree};
    std::filesystem::path::value_type name[kLongestNotedName];
};
static_assert(std::atomic<int>::is_always_lock_free);
NoteSlot g_notes[16];

// Notes a temporary file for as long as it lives.
class TemporaryFileNote {
  public:
    explicit TemporaryFileNote(const std::filesystem::path& file) {
        const auto& name = file.native();
        if (name.size() >= kLongestNotedName) return;
        for (NoteSlot& slot : g_notes) {
            int free = kFree;
            if (!slot.state.compare_exchange_strong(free, kFilling)) continue;
            std::copy(name.begin(), name.end(), slot.name);
            slot.name[name.size()] = 0;
            slot.state.store(kNoted);
            slot_ = &slot;
            return;
        }
    }
    ~TemporaryFileNote() {
        if (slot_) slot_->state.store(kFree);
    }
    TemporaryFileNote(const TemporaryFileNote&) = delete;
    TemporaryFileNote& operator=(const TemporaryFileNote&) = delete;

  private:
    NoteSlot* slot_ = nullptr;
};

}  // namespace

WriteError::WriteError(std::filesystem::path file, std::string reason)
    : FileError("Cannot write \"" + ShownPath(file) + "\": " + reason),
      file_(std::move(file)),
      reason_(std::move(reason)) {}

void WriteFileAtomic(const std::filesystem::path& target, std::string_view bytes) {
    if (IsReadOnlyFile(target)) throw WriteError(target, "the file is read-only");
    const auto temp = TempNameBeside(target);
    const TemporaryFileNote note(temp);
    NewFile file;
    if (!file.Create(temp, PermissionsOf(target))) {
        throw WriteError(target, file.Error());
    }
    std::string reason;
    if (!file.Write(bytes) || !file.SyncAndClose()) reason = file.Error();
    if (reason.empty()) reason = ReplaceFile(temp, target);
    if (!reason.empty()) {
        file.Close();
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw WriteError(target, reason);
    }
}

void RemoveTemporaryFilesUnderWay() noexcept {
    for (NoteSlot& slot : g_notes) {
        if (slot.state.load() == kNoted) RemoveFileNow(slot.name);
    }
}

}  // namespace tessel::platform
