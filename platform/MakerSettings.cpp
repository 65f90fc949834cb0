// Maker.xml: settings that the maker fixes (web host, GSD contact lines, protection byte).
#include "platform/MakerSettings.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/IntConv.h"
#include "platform/XmlRules.h"

namespace tessel::platform {
namespace {

bool IsPlainHost(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    bool inPort = false;
    for (const char ch : host) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == ':' && !inPort) {
            inPort = true;
            continue;
        }
        if (inPort ? !std::isdigit(c) : !(std::isalnum(c) || ch == '.' || ch == '-')) return false;
    }
    return host.front() != '.' && host.front() != '-' && host.back() != ':';
}

// The elements read, none of which may stand twice.
constexpr std::string_view kKeys[] = {"WebHost",  "GSD_Company", "GSD_Street",
                                      "GSD_Town", "GSD_Region",  "GSD_Phone",
                                      "GSD_Fax",  "GSD_Email",   "Accepted_Protection_Ethernet"};

void Take(pugi::xml_node root, const char* name, std::string& value) {
    if (auto text = ElementText(root, name)) value = *text;
}

}  // namespace

MakerSettings LoadMakerSettings(const std::filesystem::path& appDir) {
    MakerSettings s;
    pugi::xml_document doc;
    try {
        const XmlLines lines = LoadXmlFile(doc, appDir / "Maker.xml");
        RefuseKeysTwice(
            DocumentRoot(doc),
            [](std::string_view name) {
                return std::find(std::begin(kKeys), std::end(kKeys), name) != std::end(kKeys);
            },
            lines);
    } catch (const std::exception&) {
        // Missing, unreadable, not well-formed or refused: every value its default.
        return s;
    }
    const auto root = DocumentRoot(doc);
    if (auto host = ElementText(root, "WebHost"); host && IsPlainHost(*host)) s.webHost = *host;
    Take(root, "GSD_Company", s.gsdCompany);
    Take(root, "GSD_Street", s.gsdStreet);
    Take(root, "GSD_Town", s.gsdTown);
    Take(root, "GSD_Region", s.gsdRegion);
    Take(root, "GSD_Phone", s.gsdPhone);
    Take(root, "GSD_Fax", s.gsdFax);
    Take(root, "GSD_Email", s.gsdEmail);
    if (auto text = ElementText(root, "Accepted_Protection_Ethernet")) {
        if (auto v = ParseInt(*text); v && *v >= 0 && *v <= 255) {
            s.acceptedProtectionEthernet = static_cast<std::uint8_t>(*v);
        }
    }
    return s;
}

}  // namespace tessel::platform
