// What the configurator could not keep when the system ended it, told at the next start.
#include "app/UnsavedAtQuit.h"

#include <system_error>

#include "localisation/FillText.h"
#include "platform/AtomicFile.h"
#include "platform/InputFile.h"
#include "platform/XmlRules.h"

namespace tessel {
namespace {

namespace fs = std::filesystem;

// Each DroppedDialog needs a row in the table below: NoteXml and UnsavedAtQuitText use the result
// of Find(dialog) without a null test. The name is what one run writes and the next looks up, so a
// changed name makes a note already on disk unreadable.
struct DialogName {
    DroppedDialog dialog;
    const char* name;  // in the file
    Text title;        // as the note tells it
};
constexpr DialogName kDialogs[] = {
    {DroppedDialog::CommunicationSettings, "SetCommunication", Text::CommTitle},
    {DroppedDialog::RegisterMap, "SetAccess", Text::AccessTitle},
};

// The pointer leads into the constant table, so it stays valid for the whole run.
const DialogName* Find(DroppedDialog dialog) {
    for (const DialogName& d : kDialogs)
        if (d.dialog == dialog) return &d;
    return nullptr;
}

// Here null is an ordinary answer, since the name comes from the file; NoteFrom tests for it.
const DialogName* Find(std::string_view name) {
    for (const DialogName& d : kDialogs)
        if (name == d.name) return &d;
    return nullptr;
}

// Writes an element just for what is there. With the register map dropped and nothing else, the
// root holds a single Dialog element named "SetAccess".
std::string NoteXml(const UnsavedAtQuit& unsaved) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Unsaved");
    if (unsaved.settings) {
        pugi::xml_node settings = root.append_child("Settings");
        settings.append_attribute("File").set_value(unsaved.settings->file.c_str());
        settings.append_attribute("Reason").set_value(unsaved.settings->reason.c_str());
    }
    for (const DroppedDialog dialog : unsaved.dialogs) {
        root.append_child("Dialog").append_attribute("Name").set_value(Find(dialog)->name);
    }
    if (!unsaved.keptReadConfiguration.empty()) {
        root.append_child("ReadConfiguration")
            .append_attribute("Name")
            .set_value(unsaved.keptReadConfiguration.c_str());
    }
    return platform::XmlToString(doc);
}

// What the note says; nothing when it holds anything this program does not write.
std::optional<UnsavedAtQuit> NoteFrom(pugi::xml_node root) {
    // A null pugixml node has an empty name, so a document without a root ends here as well.
    if (std::string_view(root.name()) != "Unsaved") return std::nullopt;
    UnsavedAtQuit unsaved;
    // Visits every kind of node, not just elements. A stray text node has no name, matches no
    // branch and so discards the whole note.
    for (pugi::xml_node item = root.first_child(); item; item = item.next_sibling()) {
        const std::string_view kind = item.name();
        if (kind == "Settings") {
            // A missing attribute reads as empty text and does not discard the note. A second
            // Settings element would replace the first, whereas Dialog elements add up.
            unsaved.settings = {item.attribute("File").value(), item.attribute("Reason").value()};
        } else if (const DialogName* dialog = Find(item.attribute("Name").value());
                   kind == "Dialog" && dialog) {
            // The lookup in the condition runs for every item that is not Settings, so the kind is
            // tested too: a ReadConfiguration whose Name is "SetAccess" finds a dialog but goes on
            // to its own branch. A Dialog with an unknown name falls through to the last branch.
            unsaved.dialogs.push_back(dialog->dialog);
        } else if (kind == "ReadConfiguration") {
            unsaved.keptReadConfiguration = item.attribute("Name").value();
        } else {
            return std::nullopt;
        }
    }
    return unsaved;
}

}  // namespace

void WriteUnsavedAtQuit(const fs::path& settingsFolder, const UnsavedAtQuit& unsaved) {
    const fs::path file = settingsFolder / kUnsavedAtQuitFile;
    if (unsaved.Empty()) {
        std::error_code ec;
        // The error_code form does not throw, so having no old note, or one that cannot be
        // removed, passes silently. FileError can come just from the write below.
        fs::remove(file, ec);
        return;
    }
    platform::WriteFileAtomic(file, NoteXml(unsaved));
}

std::optional<UnsavedAtQuit> TakeUnsavedAtQuit(const fs::path& settingsFolder) {
    const fs::path file = settingsFolder / kUnsavedAtQuitFile;
    pugi::xml_document doc;
    try {
        platform::LoadXmlFile(doc, file);
    } catch (const platform::InputFileError& e) {
        // Returns for a missing file alone. With any other fault, or with XML that does not parse,
        // control goes on so that the bad note is still removed below.
        if (e.Fault() == platform::InputFault::Missing) return std::nullopt;
    } catch (const platform::XmlError&) {
    }
    // Copies the note into its own strings before the file goes.
    std::optional<UnsavedAtQuit> unsaved = NoteFrom(platform::DocumentRoot(doc));
    // Told once: a note that cannot be removed would be told at every start.
    std::error_code ec;
    // remove also answers false, without an error, when the file is already gone, for instance
    // because a second start took it first. Then this start tells nothing.
    if (!fs::remove(file, ec) || ec) return std::nullopt;
    // A bare Unsaved root is accepted by NoteFrom but has nothing to tell; without this test the
    // user would see the introduction alone.
    if (unsaved && unsaved->Empty()) return std::nullopt;
    return unsaved;
}

std::string UnsavedAtQuitText(const UnsavedAtQuit& unsaved, const UiTextTable& texts) {
    std::string text = texts[Text::UnsavedAtQuitIntro];
    // The blank line goes in front of each item, so the text never ends in line breaks.
    const auto line = [&text](const std::string& said) { text += "\n\n" + said; };
    if (unsaved.settings) {
        // The order of the values matters: first the path, already in quotes, then the reason.
        line(FillText(texts[Text::UnsavedSettingsFile],
                      {"\"" + unsaved.settings->file + "\"", unsaved.settings->reason}));
    }
    for (const DroppedDialog dialog : unsaved.dialogs) {
        // Takes the title from the table and not the name in the file, so the dialog is named in
        // the language of this start, even if the last run used another.
        line(FillText(texts[Text::UnsavedDialogValues], {texts[Find(dialog)->title]}));
    }
    if (!unsaved.keptReadConfiguration.empty()) {
        line(FillText(texts[Text::UnsavedReadConfigurationKept],
                      {"\"" + unsaved.keptReadConfiguration + "\""}));
    }
    return text;
}

}  // namespace tessel
