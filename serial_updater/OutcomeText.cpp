// The outcome in words: the reason line under the updater's status lines, on tessel-cli's standard
// error and in the configurator's serial dialog, from the one text table.
#include "serial_updater/OutcomeText.h"

#include <cstdio>

#include "localisation/FillText.h"
#include "platform/Paths.h"
#include "serial_updater/BootProtocol.h"

namespace updater {
namespace {

using tessel::FillText;
using tessel::Text;
using tessel::UiTextTable;

// "Firmware write", "Configuration read-back": the step a part's reason begins with.
Text StepLabel(const PartOutcome& part) {
    const bool firmware = part.part == PartName::Firmware;
    switch (part.step) {
        case Step::ReadBack:
            return firmware ? Text::StepFirmwareReadBack : Text::StepConfigurationReadBack;
        case Step::Read:
            return firmware ? Text::StepFirmwareRead : Text::StepConfigurationRead;
        default:
            return firmware ? Text::StepFirmwareWrite : Text::StepConfigurationWrite;
    }
}

// A path as the user reads it: quoted, with the system's separators.
std::string Quoted(const std::string& path) {
    return "\"" + tessel::platform::ShownPath(tessel::platform::PathFromUtf8(path)) + "\"";
}

std::string Number(int value) {
    return std::to_string(value);
}

std::string Address(const PartOutcome& part) {
    return AddressText(part.address.value_or(0));
}

// Why the device check failed.
std::string CheckReason(const PartOutcome& part, const std::string& port, const std::string& again,
                        const UiTextTable& texts) {
    char word[16];
    std::snprintf(word, sizeof word, "%08X", static_cast<unsigned>(part.word));
    switch (part.kind) {
        case OutcomeKind::ProtectionRefused:
            return FillText(texts[Text::CheckProtection], {word, port});
        case OutcomeKind::PortNotOpened: {
            // The system's reason often begins with the port's name, which the text names.
            std::string_view reason = part.detail;
            if (reason.starts_with(port + ": ")) reason.remove_prefix(port.size() + 2);
            return FillText(texts[Text::CheckPortNotOpened], {port, reason, again});
        }
        case OutcomeKind::NoAnswer:
            return FillText(texts[Text::CheckNoAnswer], {port, again});
        case OutcomeKind::RefusedByDevice:
            return FillText(texts[Text::CheckRefused], {port, Number(part.count), again});
        case OutcomeKind::SpoiledReplies:
            return FillText(texts[Text::CheckSpoiled], {port, Number(part.tries), again});
        case OutcomeKind::PortLost:
            return FillText(texts[Text::CheckPortLost], {port, again});
        case OutcomeKind::Stopped:
            return texts[Text::CheckStopped];
        default:
            return {};
    }
}

// Why an image could not be sent.
std::string FileReason(const PartOutcome& part, const std::string& again,
                       const UiTextTable& texts) {
    const std::string path = Quoted(part.path);
    switch (part.kind) {
        case OutcomeKind::FileMissing:
            if (!part.detail.empty())
                return FillText(texts[Text::ImageNotAFile], {path, part.detail, again});
            return FillText(
                texts[part.part == PartName::Firmware ? Text::FirmwareImageNotFound
                                                      : Text::ConfigurationImageNotFound],
                {path, again});
        case OutcomeKind::FileEmpty:
            return FillText(texts[Text::ImageEmpty], {path});
        case OutcomeKind::FileTooLong: {
            const Region region =
                part.part == PartName::Firmware ? kFirmwareRegion : kConfigurationRegion;
            return FillText(texts[Text::ImageTooLong],
                            {path, Number(part.count), std::to_string(region.Size())});
        }
        case OutcomeKind::FileUnreadable:
            return FillText(texts[Text::ImageUnreadable], {path, part.detail, again});
        default:
            return {};
    }
}

}  // namespace

std::string AddressText(std::uint32_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(address));
    return text;
}

std::string PartReason(const PartOutcome& part, const SequenceOutcome& outcome,
                       const UiTextTable& texts) {
    const std::string again =
        texts[outcome.mode == SequenceOutcome::Mode::Read ? Text::ActionReadAgain
                                                          : Text::ActionUpdateAgain];
    if (part.part == PartName::Device) return CheckReason(part, outcome.port, again, texts);
    const std::string label = texts[StepLabel(part)];
    switch (part.kind) {
        case OutcomeKind::NoAnswer:
            return FillText(texts[Text::PartNoAnswer],
                            {label, outcome.port, Address(part), Number(part.tries), again});
        case OutcomeKind::SpoiledReplies:
            return FillText(texts[Text::PartSpoiled],
                            {label, Address(part), Number(part.tries), again});
        case OutcomeKind::RefusedByDevice:
            return FillText(texts[Text::PartRefused],
                            {label, Address(part), Number(part.count), Number(part.tries), again});
        case OutcomeKind::PortLost:
            return FillText(texts[Text::PartPortLost], {label, outcome.port, Address(part), again});
        case OutcomeKind::ReadBackDiffers:
            return FillText(texts[Text::PartDiffers], {label, Address(part), again});
        case OutcomeKind::Stopped:
            if (part.step == Step::ReadBack)
                return FillText(texts[Text::PartStoppedInReadBack], {label});
            return FillText(texts[Text::PartStopped], {label, Address(part)});
        case OutcomeKind::ReadBackFileFailed:
            return FillText(texts[Text::ReadBackFileFailed], {label, part.detail, again});
        case OutcomeKind::ReadBackNotCreated:
            return FillText(texts[Text::ReadBackNotCreated], {label, part.detail, again});
        case OutcomeKind::NotAnImage:
            return FillText(texts[Text::DeviceHoldsNoImage], {part.detail});
        case OutcomeKind::FolderRefused:
            return FillText(texts[Text::ReadNotKept], {Quoted(part.path), part.detail});
        default:
            return FileReason(part, again, texts);
    }
}

std::string ReasonText(const SequenceOutcome& outcome, const UiTextTable& texts) {
    if (const PartOutcome* failed = FirstFailure(outcome)) {
        std::string reason = PartReason(*failed, outcome, texts);
        if (LeavesPartialFirmware(outcome)) reason += " " + texts[Text::PartialFirmware];
        return reason;
    }
    if (outcome.mode == SequenceOutcome::Mode::Read) {
        return FillText(texts[Text::OutcomeRead], {Quoted(outcome.configuration.path)});
    }
    for (const PartOutcome* part : {&outcome.firmware, &outcome.configuration}) {
        if (part->kind == OutcomeKind::Written) return texts[Text::OutcomeWritten];
    }
    return texts[Text::OutcomeVerified];
}

std::string NotRunNote(const PartOutcome& part, const UiTextTable& texts) {
    return part.kind == OutcomeKind::NotReached ? texts[Text::NotRunNote] : std::string();
}

std::string RetryNotice(std::uint32_t address, const RetryState& retrying,
                        const UiTextTable& texts) {
    if (retrying.failedTries <= 0) return {};
    const Text text = retrying.lastFault == TryFault::Refused   ? Text::RetryRefused
                      : retrying.lastFault == TryFault::Spoiled ? Text::RetrySpoiled
                                                                : Text::RetryNoAnswer;
    return FillText(texts[text], {AddressText(address), Number(retrying.failedTries + 1),
                                  Number(kMaxBlockRetries + 1)});
}

std::string WaitingNotice(std::uint32_t address, const UiTextTable& texts) {
    return FillText(texts[Text::WaitingForAnswer], {AddressText(address)});
}

}  // namespace updater
