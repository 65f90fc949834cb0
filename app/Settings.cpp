// Tessel.xml, the configurator's own settings file: read at start-up, written on close.
#include "app/Settings.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/XmlRules.h"

namespace tessel {
namespace {

using platform::ElementText;

// The first child element of that exact name.
pugi::xml_node Group(pugi::xml_node root, std::string_view name) {
    // Comments, text and other non-element nodes are passed over. With two elements of the name
    // the first one wins, so RefuseSettingsTwice has to run before a lookup can be relied on.
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element && n.name() == name) return n;
    }
    // The null node makes a missing group an ordinary case: Nested tests for it and answers
    // nullopt.
    return {};
}

// Text of <outer><inner> under the root, each lookup on its own.
std::optional<std::string> Nested(pugi::xml_node root, const char* outer, const char* inner) {
    const pugi::xml_node group = Group(root, outer);
    return group ? ElementText(group, inner) : std::nullopt;
}

// Just the exact text "1" counts as ticked. A missing group, a missing key, "0" or "true" all read
// as false, which is also the default of each flag.
bool Flag(pugi::xml_node root, const char* name) {
    return Nested(root, "lastinternet", name).value_or("") == "1";
}

// Resets what ReadSettings fills from the file and nothing else: the folders, the texts and the
// open configuration stay. The values repeat the member initialisers of AppState, so a changed
// default has to be changed in both places.
void ApplyDefaults(AppState& s) {
    s.ConfigurationToReopen.clear();
    s.LastIpAddress = DefaultIpAddress;
    s.LanguageName = "English";
    s.InternetEnabled = s.UpdateCheckEnabled = s.JumpFieldOnEnter = s.AutoSizeOnDoubleClick = false;
}

// The settings' elements, each under its group: none may stand twice where it is looked up.
struct SettingsGroup {
    std::string_view name;
    // "lastinternet" fills all four places, so a fifth key there needs a larger array. A new
    // setting also needs its line in ApplyDefaults, ReadSettings and SettingsToXml.
    std::array<std::string_view, 4> keys;  // empty where a group has fewer
};
constexpr SettingsGroup kGroups[] = {
    {"lastproj", {"projectname"}},
    {"lastipadd", {"ipaddress"}},
    {"lastlang", {"language"}},
    {"lastinternet",
     {"enable_internet", "enable_update", "enable_jump_field_tables", "Double_Click_Auto_Size"}},
};

// Checks the groups under the root first, then the keys inside each group. A key is matched
// against its own group's list, so a "language" under "lastproj" is not looked for. Once both
// passes are through, the first match that Group finds is the sole one.
void RefuseSettingsTwice(pugi::xml_node root, const platform::XmlLines& lines) {
    platform::RefuseKeysTwice(
        root,
        [](std::string_view name) {
            return std::any_of(std::begin(kGroups), std::end(kGroups),
                               [&](const SettingsGroup& group) { return name == group.name; });
        },
        lines);
    for (const SettingsGroup& group : kGroups) {
        platform::RefuseKeysTwice(
            Group(root, group.name),
            [&group](std::string_view name) {
                // A group with fewer than four keys has empty names in its list ("lastproj" has
                // three). Without this test an element with an empty name would match one of them.
                return !name.empty() &&
                       std::find(group.keys.begin(), group.keys.end(), name) != group.keys.end();
            },
            lines);
    }
}

}  // namespace

void ReadSettings(AppState& s) {
    // Comes before the file is touched, so the early return below leaves a complete set of
    // defaults, even in a state that held other values.
    ApplyDefaults(s);
    pugi::xml_document doc;
    try {
        const platform::XmlLines lines =
            platform::LoadXmlFile(doc, s.SettingsFolder() / "Tessel.xml");
        // Inside the try, and before any value is taken over: a file refused for a doubled element
        // changes no setting, not even those that stand once.
        RefuseSettingsTwice(platform::DocumentRoot(doc), lines);
    } catch (const std::exception&) {
        // Missing, unreadable, not well-formed or refused: the defaults of a missing file.
        return;
    }
    const auto root = platform::DocumentRoot(doc);
    // Names that become folder or file names must be one plain path component.
    if (auto v = Nested(root, "lastproj", "projectname"); v && platform::IsPlainPathComponent(*v)) {
        // A name that fails the check leaves the empty default, so nothing is reopened, while the
        // other settings are still read.
        s.ConfigurationToReopen = *v;
    }
    if (auto v = Nested(root, "lastipadd", "ipaddress")) s.LastIpAddress = *v;
    if (auto v = Nested(root, "lastlang", "language"); v && platform::IsPlainPathComponent(*v)) {
        s.LanguageName = *v;
    }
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
    auto net = root.append_child("lastinternet");
    // Gives text and not a bool: pugixml would write a bool as "true" or "false", and Flag would
    // read both as unticked.
    const auto flag = [](bool b) { return b ? "1" : "0"; };
    net.append_child("enable_internet").text().set(flag(s.InternetEnabled));
    net.append_child("enable_update").text().set(flag(s.UpdateCheckEnabled));
    net.append_child("enable_jump_field_tables").text().set(flag(s.JumpFieldOnEnter));
    net.append_child("Double_Click_Auto_Size").text().set(flag(s.AutoSizeOnDoubleClick));
    return platform::XmlToString(doc);
}

void WriteSettings(const AppState& s) {
    // The whole text is built before the file is opened for writing. The path has to stay the one
    // ReadSettings loads.
    platform::WriteFileAtomic(s.SettingsFolder() / "Tessel.xml", SettingsToXml(s));
}

}  // namespace tessel
