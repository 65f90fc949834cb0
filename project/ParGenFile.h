// ParGen.xml, the communication parameters of a configuration: reader and writer.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <pugixml.hpp>

namespace tessel::project {

// The communication parameters of one configuration, as texts exactly as typed, in file order.
struct ParGenFields {
    std::string Device_Type = "0";
    std::string TCP_IP_1 = "192", TCP_IP_2 = "168", TCP_IP_3 = "0", TCP_IP_4 = "5";
    std::string TCP_SM_1 = "255", TCP_SM_2 = "255", TCP_SM_3 = "255", TCP_SM_4 = "0";
    std::string TCP_GA_1 = "192", TCP_GA_2 = "168", TCP_GA_3 = "0", TCP_GA_4 = "1";
    std::string TCP_EN_GAT = "0";
    std::string TCP_PORT = "502";
    std::string TCP_En_Read_WriteRegs = "0";
    std::string TCP_En_Read_With_InpRegs = "0";
    std::string Profi_ID = "1";
    std::string Profi_Baud = "10";
    std::string Profi_NB_IN = "244";
    std::string Profi_NB_OUT = "244";
};

// The whole ParGen.xml text: no declaration, root GeneralParameter with the 21 elements in order,
// then the comment "SW_VERSION = 2.005" at document level; UTF-8, no indentation.
std::string ParGenToXml(const ParGenFields& fields);

// Writes ParGen.xml atomically (platform::FileError on failure).
void WriteParGen(const std::filesystem::path& file, const ParGenFields& fields);

// A loaded ParGen.xml read with the common rules: the document's first child node is the root,
// each key is the first child element of that name, looked up on its own. Each consumer applies
// its own conversion and default to what Text() gives.
class ParGenReader {
  public:
    // No value when the file does not exist. Throws platform::XmlError for a file that is not
    // well-formed and platform::FileError for one that cannot be read.
    static std::optional<ParGenReader> Open(const std::filesystem::path& file);

    // The element's text; no value when the element is missing.
    std::optional<std::string> Text(const char* key) const;
    // The element's text converted with the platform's integer conversion, or `fallback` when the
    // element is missing or its text is not an integer.
    std::int32_t IntOr(const char* key, std::int32_t fallback) const;

  private:
    explicit ParGenReader(std::unique_ptr<pugi::xml_document> doc) : doc_(std::move(doc)) {}
    std::unique_ptr<pugi::xml_document> doc_;
};

// The device generation of a configuration, as Update Device chooses its update path: Device_Type
// read as an integer; 0 when the file is missing, unreadable or the value is not an integer.
std::int32_t DeviceGeneration(const std::filesystem::path& parGenPath);

}  // namespace tessel::project
