// Why a project file could not be used, in the user's language: the file, the line and what to do.
#include "project/FileFaultText.h"

#include <type_traits>

#include "localisation/FillText.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace tessel::project {
namespace {

// Turns the error kept in a ProjectFileStatus into a sentence in the language of the text table.
// FileFaultText looks at the type of the error and passes it to InputFaultText or XmlFaultText,
// which choose a text by the fault and fill in the quoted path, the line and the details.
// ThrowFileFaults and UnreadableFilesNotice build on it: the first stops at one refused file with
// an exception, the second gathers both files into one notice.
std::string Quoted(const std::filesystem::path& file) {
    return "\"" + platform::ShownPath(file) + "\"";
}

// A line of 0 or less counts as unknown and shows as "?"; 12 shows as "12".
std::string LineText(int line) {
    return line > 0 ? std::to_string(line) : "?";
}

Text KindText(platform::NotAFileKind kind) {
    switch (kind) {
        case platform::NotAFileKind::Folder:
            return Text::KindFolder;
        case platform::NotAFileKind::Pipe:
            return Text::KindPipe;
        case platform::NotAFileKind::CharacterDevice:
            return Text::KindCharacterDevice;
        case platform::NotAFileKind::BlockDevice:
            return Text::KindBlockDevice;
        // InputFaultText answers Other with FileNotRegular before it asks for a kind, so from
        // there only Socket arrives at this case.
        case platform::NotAFileKind::Socket:
        case platform::NotAFileKind::Other:
            break;
    }
    return Text::KindSocket;
}

std::string InputFaultText(const platform::InputFileError& e, const UiTextTable& texts) {
    const std::string file = Quoted(e.File());
    switch (e.Fault()) {
        case platform::InputFault::Missing:
            return {};
        case platform::InputFault::Unreadable:
            // A link with a known target gets a text that names both paths; the system's reason is
            // left out then.
            if (!e.LinkTarget().empty()) {
                return FillText(texts[Text::FileLinkToNothing], {file, Quoted(e.LinkTarget())});
            }
            return FillText(texts[Text::FileUnreadable], {file, e.Reason()});
        case platform::InputFault::NotAFile:
            if (e.Kind() == platform::NotAFileKind::Other) {
                return FillText(texts[Text::FileNotRegular], {file});
            }
            return FillText(texts[Text::FileNotAFile], {file, texts[KindText(e.Kind())]});
        case platform::InputFault::TooLarge:
            return FillText(texts[Text::FileTooLarge], {file, platform::SizeText(e.Bound())});
    }
    // Each case above returns, so this serves a fault value outside them, with the error's own
    // message.
    return e.what();
}

std::string XmlFaultText(const platform::XmlProblem& p, const UiTextTable& texts) {
    const std::string file = Quoted(platform::PathFromUtf8(p.file));
    const std::string line = LineText(p.line);
    switch (p.fault) {
        case platform::XmlFault::NotWellFormed:
            return FillText(texts[Text::FileNotWellFormed],
                            {file, p.detail, line, std::to_string(p.column)});
        case platform::XmlFault::SecondRoot:
            return FillText(texts[Text::FileSecondRoot], {file, p.name, line});
        case platform::XmlFault::ElementTwice:
            // Gives the line of the first occurrence and then that of the repeat, say 4 and 9.
            return FillText(texts[Text::FileElementTwice],
                            {file, p.name, LineText(p.firstLine), line});
        case platform::XmlFault::AttributeTwice:
            return FillText(texts[Text::FileAttributeTwice], {file, p.name, p.element, line});
        case platform::XmlFault::ControlCharacter: {
            const std::string code = platform::ControlCodeText(p.code);
            // With a name the character stood in that attribute; without one the text names the
            // element alone.
            if (p.name.empty()) {
                return FillText(texts[Text::FileControlCharacter], {file, code, p.element, line});
            }
            return FillText(texts[Text::FileControlCharacterInAttribute],
                            {file, code, p.name, p.element, line});
        }
    }
    return platform::DescribeXmlProblem(p);
}

}  // namespace

std::string FileFaultText(const ProjectFileStatus& status, const UiTextTable& texts) {
    if (!status.Refused()) return {};
    // The branches must be if constexpr: the lambda is compiled once for each error type, and a
    // call such as e.Problem() would not compile for the types that lack it.
    return std::visit(
        [&](const auto& e) -> std::string {
            using Error = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<Error, platform::InputFileError>) {
                return InputFaultText(e, texts);
            } else if constexpr (std::is_same_v<Error, platform::XmlError>) {
                return XmlFaultText(e.Problem(), texts);
            } else if constexpr (std::is_same_v<Error, SdoError>) {
                return FillText(texts[Text::FileSectionMissing], {Quoted(e.File()), e.Section()});
            } else {
                return status.message;  // a status made by hand, or values.xml's own message
            }
        },
        status.error);
}

void ThrowFileFaults(const Configuration& config, const UiTextTable& texts) {
    // The order decides what the user sees: when both files are refused, the exception speaks of
    // ParGen.xml alone.
    for (const ProjectFileStatus* status : {&config.parGenFile, &config.sdoFile}) {
        if (status->Refused()) throw platform::FileError(FileFaultText(*status, texts));
    }
}

std::string UnreadableFilesNotice(const Configuration& config, const UiTextTable& texts) {
    std::string notice;
    for (const auto& [status, wayOut] : {std::pair{&config.parGenFile, Text::ParGenWayOut},
                                         std::pair{&config.sdoFile, Text::SdoWayOut}}) {
        if (!status->Refused()) continue;
        // Two refused files give fault, way out, fault, way out with a blank line between each; a
        // single one gets no blank line before it.
        if (!notice.empty()) notice += "\n\n";
        notice += FileFaultText(*status, texts) + "\n\n" + texts[wayOut];
    }
    return notice;
}

}  // namespace tessel::project
