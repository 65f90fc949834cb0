// What one run on the device came to: a plain value per part, of which everything shown is a view.
#include "serial_updater/Outcome.h"

#include <array>
#include <utility>

namespace updater {
namespace {

constexpr std::array<std::pair<PartName, const char*>, 3> kPartWords{{
    {PartName::Device, "device"},
    {PartName::Firmware, "firmware"},
    {PartName::Configuration, "configuration"},
}};

constexpr std::array<std::pair<Step, const char*>, 5> kStepWords{{
    {Step::None, "none"},
    {Step::Check, "check"},
    {Step::Write, "write"},
    {Step::ReadBack, "read-back"},
    {Step::Read, "read"},
}};

constexpr std::array<std::pair<OutcomeKind, const char*>, 22> kKindWords{{
    {OutcomeKind::NotAsked, "not-asked"},
    {OutcomeKind::NotReached, "not-reached"},
    {OutcomeKind::Ready, "ready"},
    {OutcomeKind::Verified, "verified"},
    {OutcomeKind::Read, "read"},
    {OutcomeKind::Written, "written"},
    {OutcomeKind::ProtectionRefused, "protection-refused"},
    {OutcomeKind::PortNotOpened, "port-not-opened"},
    {OutcomeKind::NoAnswer, "no-answer"},
    {OutcomeKind::SpoiledReplies, "spoiled-replies"},
    {OutcomeKind::RefusedByDevice, "refused-by-device"},
    {OutcomeKind::PortLost, "port-lost"},
    {OutcomeKind::ReadBackDiffers, "read-back-differs"},
    {OutcomeKind::FileMissing, "file-missing"},
    {OutcomeKind::FileEmpty, "file-empty"},
    {OutcomeKind::FileTooLong, "file-too-long"},
    {OutcomeKind::FileUnreadable, "file-unreadable"},
    {OutcomeKind::ReadBackNotCreated, "read-back-not-created"},
    {OutcomeKind::ReadBackFileFailed, "read-back-file-failed"},
    {OutcomeKind::NotAnImage, "not-an-image"},
    {OutcomeKind::FolderRefused, "folder-refused"},
    {OutcomeKind::Stopped, "stopped"},
}};

template <typename Value, std::size_t N>
const char* WordIn(const std::array<std::pair<Value, const char*>, N>& words, Value value) {
    for (const auto& [known, word] : words)
        if (known == value) return word;
    return "";
}

template <typename Value, std::size_t N>
std::optional<Value> ValueIn(const std::array<std::pair<Value, const char*>, N>& words,
                             std::string_view word) {
    for (const auto& [value, known] : words)
        if (word == known) return value;
    return std::nullopt;
}

// The failures that the device itself, or the line to it, brought about.
bool OnTheLine(OutcomeKind kind) {
    return kind == OutcomeKind::NoAnswer || kind == OutcomeKind::SpoiledReplies ||
           kind == OutcomeKind::RefusedByDevice || kind == OutcomeKind::PortLost;
}

}  // namespace

bool Succeeded(const PartOutcome& part) {
    switch (part.kind) {
        case OutcomeKind::NotAsked:
        case OutcomeKind::Ready:
        case OutcomeKind::Verified:
        case OutcomeKind::Read:
        case OutcomeKind::Written:
            return true;
        default:
            return false;
    }
}

bool Succeeded(const SequenceOutcome& outcome) {
    return Succeeded(outcome.device) && Succeeded(outcome.firmware) &&
           Succeeded(outcome.configuration);
}

const PartOutcome* FirstFailure(const SequenceOutcome& outcome) {
    for (const PartOutcome* part : {&outcome.device, &outcome.firmware, &outcome.configuration}) {
        if (!Succeeded(*part) && part->kind != OutcomeKind::NotReached) return part;
    }
    return nullptr;
}

bool LeavesPartialFirmware(const SequenceOutcome& outcome) {
    const PartOutcome& firmware = outcome.firmware;
    if (outcome.mode != SequenceOutcome::Mode::Update) return false;
    if (firmware.kind == OutcomeKind::ReadBackDiffers) return true;
    return firmware.step == Step::Write &&
           (OnTheLine(firmware.kind) || firmware.kind == OutcomeKind::Stopped);
}

int ExitStatus(const SequenceOutcome& outcome) {
    const PartOutcome* failed = FirstFailure(outcome);
    if (!failed) return 0;
    switch (failed->kind) {
        case OutcomeKind::FileMissing:
        case OutcomeKind::FileEmpty:
        case OutcomeKind::FileTooLong:
        case OutcomeKind::FileUnreadable:
        case OutcomeKind::ReadBackNotCreated:
        case OutcomeKind::FolderRefused:
            return 1;
        case OutcomeKind::ProtectionRefused:
            return 3;
        case OutcomeKind::PortNotOpened:
            return 5;
        case OutcomeKind::NotAnImage:
            return 6;
        default:
            // A device that fails its check has nothing written; later, the part failed.
            return OnTheLine(failed->kind) && failed->part == PartName::Device ? 3 : 4;
    }
}

const char* WordOf(PartName part) {
    return WordIn(kPartWords, part);
}
const char* WordOf(Step step) {
    return WordIn(kStepWords, step);
}
const char* WordOf(OutcomeKind kind) {
    return WordIn(kKindWords, kind);
}
std::optional<PartName> PartNamed(std::string_view word) {
    return ValueIn(kPartWords, word);
}
std::optional<Step> StepNamed(std::string_view word) {
    return ValueIn(kStepWords, word);
}
std::optional<OutcomeKind> KindNamed(std::string_view word) {
    return ValueIn(kKindWords, word);
}

}  // namespace updater
