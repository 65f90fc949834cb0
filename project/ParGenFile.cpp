// ParGen.xml, the communication parameters of a configuration: reader and writer.
#include "project/ParGenFile.h"

#include <exception>
#include <system_error>
#include <utility>

#include "platform/IntConv.h"
#include "platform/XmlRules.h"

namespace tessel::project {
namespace {

constexpr const char* kVersionComment = "SW_VERSION = 2.005";

// Builds the whole document: the root with its 21 elements in file order, the comment after it.
void BuildParGenDocument(pugi::xml_document& doc, const ParGenFields& f) {
    const std::pair<const char*, const std::string*> elements[] = {
        {"Device_Type", &f.Device_Type},
        {"TCP_IP_1", &f.TCP_IP_1},
        {"TCP_IP_2", &f.TCP_IP_2},
        {"TCP_IP_3", &f.TCP_IP_3},
        {"TCP_IP_4", &f.TCP_IP_4},
        {"TCP_SM_1", &f.TCP_SM_1},
        {"TCP_SM_2", &f.TCP_SM_2},
        {"TCP_SM_3", &f.TCP_SM_3},
        {"TCP_SM_4", &f.TCP_SM_4},
        {"TCP_GA_1", &f.TCP_GA_1},
        {"TCP_GA_2", &f.TCP_GA_2},
        {"TCP_GA_3", &f.TCP_GA_3},
        {"TCP_GA_4", &f.TCP_GA_4},
        {"TCP_EN_GAT", &f.TCP_EN_GAT},
        {"TCP_PORT", &f.TCP_PORT},
        {"TCP_En_Read_WriteRegs", &f.TCP_En_Read_WriteRegs},
        {"TCP_En_Read_With_InpRegs", &f.TCP_En_Read_With_InpRegs},
        {"Profi_ID", &f.Profi_ID},
        {"Profi_Baud", &f.Profi_Baud},
        {"Profi_NB_IN", &f.Profi_NB_IN},
        {"Profi_NB_OUT", &f.Profi_NB_OUT},
    };
    doc.reset();
    pugi::xml_node root = doc.append_child("GeneralParameter");
    for (const auto& [name, text] : elements) {
        root.append_child(name).text().set(text->c_str());
    }
    doc.append_child(pugi::node_comment).set_value(kVersionComment);
}

}  // namespace

std::string ParGenToXml(const ParGenFields& fields) {
    pugi::xml_document doc;
    BuildParGenDocument(doc, fields);
    return platform::XmlToString(doc);
}

void WriteParGen(const std::filesystem::path& file, const ParGenFields& fields) {
    pugi::xml_document doc;
    BuildParGenDocument(doc, fields);
    platform::SaveXmlAtomic(doc, file);
}

std::optional<ParGenReader> ParGenReader::Open(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    auto doc = std::make_unique<pugi::xml_document>();
    // A value typed as blanks (a gateway octet, say) reads back as written, so saving the
    // dialog again gives the same file.
    platform::LoadXmlFile(*doc, file, platform::BlankText::KeepAsElementText);
    return ParGenReader(std::move(doc));
}

std::optional<std::string> ParGenReader::Text(const char* key) const {
    return platform::ElementText(platform::DocumentRoot(*doc_), key);
}

std::int32_t ParGenReader::IntOr(const char* key, std::int32_t fallback) const {
    const auto text = Text(key);
    return text ? platform::ParseIntOr(*text, fallback) : fallback;
}

std::int32_t DeviceGeneration(const std::filesystem::path& parGenPath) {
    try {
        const auto reader = ParGenReader::Open(parGenPath);
        return reader ? reader->IntOr("Device_Type", 0) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace tessel::project
