// ParGen.xml, the communication parameters of a configuration: its texts, reader and writer.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessel::project {

// The communication parameters of one configuration as Set Communication saves them: texts exactly
// as typed, in file order, each with the dialog's default.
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

// The elements of ParGen.xml in file order, with the field of ParGenFields that holds each.
struct ParGenElement {
    const char* name;
    std::string ParGenFields::*field;
};
inline constexpr std::array<ParGenElement, 21> kParGenElements = {{
    {"Device_Type", &ParGenFields::Device_Type},
    {"TCP_IP_1", &ParGenFields::TCP_IP_1},
    {"TCP_IP_2", &ParGenFields::TCP_IP_2},
    {"TCP_IP_3", &ParGenFields::TCP_IP_3},
    {"TCP_IP_4", &ParGenFields::TCP_IP_4},
    {"TCP_SM_1", &ParGenFields::TCP_SM_1},
    {"TCP_SM_2", &ParGenFields::TCP_SM_2},
    {"TCP_SM_3", &ParGenFields::TCP_SM_3},
    {"TCP_SM_4", &ParGenFields::TCP_SM_4},
    {"TCP_GA_1", &ParGenFields::TCP_GA_1},
    {"TCP_GA_2", &ParGenFields::TCP_GA_2},
    {"TCP_GA_3", &ParGenFields::TCP_GA_3},
    {"TCP_GA_4", &ParGenFields::TCP_GA_4},
    {"TCP_EN_GAT", &ParGenFields::TCP_EN_GAT},
    {"TCP_PORT", &ParGenFields::TCP_PORT},
    {"TCP_En_Read_WriteRegs", &ParGenFields::TCP_En_Read_WriteRegs},
    {"TCP_En_Read_With_InpRegs", &ParGenFields::TCP_En_Read_With_InpRegs},
    {"Profi_ID", &ParGenFields::Profi_ID},
    {"Profi_Baud", &ParGenFields::Profi_Baud},
    {"Profi_NB_IN", &ParGenFields::Profi_NB_IN},
    {"Profi_NB_OUT", &ParGenFields::Profi_NB_OUT},
}};

// What ParGen.xml says, element by element: the text of each of its 21 elements as read, or no
// text when the element is absent (an empty element is an empty text, not an absent one), and the
// line it stood on. Nothing is converted or defaulted here: each consumer applies its own rules
// to Text() (the dialog's defaults, the lenient and the strict image, the GSD counts).
class CommunicationParameters {
  public:
    // Every element absent.
    CommunicationParameters() = default;
    // Every element present, with the texts of `fields`.
    static CommunicationParameters FromFields(const ParGenFields& fields);

    // The element's text; no value when it is absent or `key` is not an element of the file.
    std::optional<std::string> Text(std::string_view key) const;
    // The text converted with the platform's integer conversion, or `fallback` when the element
    // is absent or its text is not an integer.
    std::int32_t IntOr(std::string_view key, std::int32_t fallback) const;
    // The line (from 1) of the element in the file it was read from; 0 when it is absent or did
    // not come from a file.
    int Line(std::string_view key) const;

    // Sets one element (std::invalid_argument when `key` is not an element of the file).
    void Set(std::string_view key, std::string text, int line = 0);
    void Remove(std::string_view key);

    // The same texts, present or absent alike; lines do not count.
    bool operator==(const CommunicationParameters& other) const;

  private:
    struct Element {
        std::optional<std::string> text;
        int line = 0;
    };
    const Element* Find(std::string_view key) const;
    Element& At(std::string_view key);
    std::array<Element, kParGenElements.size()> elements_{};
};

// The whole ParGen.xml text: no declaration, root GeneralParameter with the present elements in
// file order, then the comment "SW_VERSION = 2.005" at document level; UTF-8, no indentation.
// WriteConfiguration (project/Configuration.h) writes it.
std::string CommunicationXml(const CommunicationParameters& parameters);
// The same for what Set Communication saves: all 21 elements.
std::string ParGenToXml(const ParGenFields& fields);

// Writes ParGen.xml atomically (platform::FileError on failure).
void WriteParGen(const std::filesystem::path& file, const ParGenFields& fields);

// Reads ParGen.xml with the rules every reader shares: the document's first child node is the
// root, whatever it is; each element is the child element of that exact name; a value typed as
// blanks reads back as written. Throws platform::InputFileError (missing, unreadable, not a
// regular file, larger than 16 MiB) and platform::XmlError (not well-formed, a second root, an
// element of the file twice under the root, a control character). Consumers take it through
// ReadConfiguration (project/Configuration.h), which reads the folder's files once for one
// action.
CommunicationParameters ReadParGen(const std::filesystem::path& file);

}  // namespace tessel::project
