// The serial port the user chose last, kept in LastPort.xml beside Tessel.xml.
#include "app/LastPort.h"

#include <algorithm>
#include <exception>

#include <pugixml.hpp>

#include "platform/AsciiText.h"
#include "platform/XmlRules.h"

namespace tessel {
namespace {

constexpr const char* kRoot = "LastPort";
constexpr const char* kPortElement = "Port";

// A device path fit for the updater's command line: not empty, no blank, control character or
// double quote (what splits or joins its arguments).
bool IsPortArgument(const std::string& port) {
    return !port.empty() && std::none_of(port.begin(), port.end(),
                                         [](char c) { return c == '"' || platform::IsBlank(c); });
}

}  // namespace

std::string ReadLastPort(const std::filesystem::path& settingsFolder) {
    pugi::xml_document doc;
    try {
        platform::LoadXmlFile(doc, settingsFolder / kLastPortFile);
    } catch (const std::exception&) {
        return {};  // none kept, or one that cannot be read: the dialog proposes the first port
    }
    const std::string port =
        platform::ElementText(platform::DocumentRoot(doc), kPortElement).value_or("");
    return IsPortArgument(port) ? port : std::string();
}

void WriteLastPort(const std::filesystem::path& settingsFolder, const std::string& port) {
    pugi::xml_document doc;
    doc.append_child(kRoot).append_child(kPortElement).text().set(port.c_str());
    platform::SaveXmlAtomic(doc, settingsFolder / kLastPortFile);
}

}  // namespace tessel
