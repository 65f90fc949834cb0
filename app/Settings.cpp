// Tessel.xml, the configurator's own settings file: read at start-up, written on close.
#include "app/Settings.h"

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/XmlRules.h"

namespace tessel {
namespace {

using platform::ElementText;

// Text of <outer><inner> under the root, each lookup on its own.
std::optional<std::string> Nested(pugi::xml_node root, const char* outer, const char* inner) {
    // The first element named `outer` decides: if it lacks `inner`, a later one of the same name
    // is not searched. A null root has no children and gives nullopt.
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element && std::string_view(n.name()) == outer) {
            return ElementText(n, inner);
        }
    }
    return std::nullopt;
}

bool Flag(pugi::xml_node root, const char* name) {
    // Only the exact text "1" switches a flag on; a missing element or "true" reads as off.
    return Nested(root, "lastinternet", name).value_or("") == "1";
}

void ApplyDefaults(AppState& s) {
    // Resets just the values Tessel.xml stores; the folders, the texts and the open configuration
    // stay untouched.
    s.ConfigurationToReopen.clear();
    s.LastIpAddress = DefaultIpAddress;
    s.LanguageName = "English";
    s.InternetEnabled = s.UpdateCheckEnabled = s.JumpFieldOnEnter = s.AutoSizeOnDoubleClick = false;
}

}  // namespace

void ReadSettings(AppState& s) {
    // Set before anything can fail, so each early return and each skipped element below leaves a
    // default in place.
    ApplyDefaults(s);
    // The folders must be set by now: with an empty AppDir in portable mode this would name a file
    // in the working directory.
    const auto file = s.SettingsFolder() / "Tessel.xml";
    pugi::xml_document doc;
    try {
        // Inside the try because this form of exists can throw as well.
        if (!std::filesystem::exists(file)) return;
        platform::LoadXmlFile(doc, file);
    } catch (const std::exception&) {
        return;  // unreadable or not well-formed: the defaults of a missing file
    }
    const auto root = platform::DocumentRoot(doc);
    // Names that become folder or file names must be one plain path component.
    if (auto v = Nested(root, "lastproj", "projectname"); v && platform::IsPlainPathComponent(*v)) {
        // Only the name is noted here; Active does not change.
        s.ConfigurationToReopen = *v;
    }
    if (auto v = Nested(root, "lastipadd", "ipaddress")) s.LastIpAddress = *v;
    if (auto v = Nested(root, "lastlang", "language"); v && platform::IsPlainPathComponent(*v)) {
        s.LanguageName = *v;
    }
    // The four flags are all looked up under lastinternet, whatever they control.
    s.InternetEnabled = Flag(root, "enable_internet");
    s.UpdateCheckEnabled = Flag(root, "enable_update");
    s.JumpFieldOnEnter = Flag(root, "enable_jump_field_tables");
    s.AutoSizeOnDoubleClick = Flag(root, "Double_Click_Auto_Size");
}

std::string SettingsToXml(const AppState& s) {
    pugi::xml_document doc;
    auto root = doc.append_child("Conf_Settings");
    root.append_child("lastproj")
        .append_child("projectname")
        .text()
        .set(s.ConfigurationToReopen.c_str());
    root.append_child("lastipadd").append_child("ipaddress").text().set(s.LastIpAddress.c_str());
    root.append_child("lastlang").append_child("language").text().set(s.LanguageName.c_str());
    // Element names and nesting must match what ReadSettings looks up, or a saved value comes back
    // as its default.
    auto net = root.append_child("lastinternet");
    const auto flag = [](bool b) { return b ? "1" : "0"; };
    net.append_child("enable_internet").text().set(flag(s.InternetEnabled));
    net.append_child("enable_update").text().set(flag(s.UpdateCheckEnabled));
    net.append_child("enable_jump_field_tables").text().set(flag(s.JumpFieldOnEnter));
    net.append_child("Double_Click_Auto_Size").text().set(flag(s.AutoSizeOnDoubleClick));
    return platform::XmlToString(doc);
}

void WriteSettings(const AppState& s) {
    // The text is complete before the write starts, and a write error passes on to the caller.
    platform::WriteFileAtomic(s.SettingsFolder() / "Tessel.xml", SettingsToXml(s));
}

}  // namespace tessel
