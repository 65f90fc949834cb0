// The PROFIBUS GSD file text for a configuration's byte counts.
#include "outputs/GsdText.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include "platform/AsciiText.h"
#include "platform/AtomicFile.h"
#include "project/Configuration.h"

namespace tessel::outputs {
namespace {

// Builds the text of a GSD file from two byte counts and the maker settings. GsdText first has
// GsdModules turn the counts into a numbered module list, which is also where counts that need too
// many modules are refused, so no line is written for them. The Write functions then append to one
// shared Lines buffer, and their call order is the order of the sections in the file. Max_Module
// and the slot list both take their number from the size of that module list, so the three agree.
// Text from the maker settings passes through ToPrintableAscii before it is framed.
constexpr std::size_t kFrameWidth = 85;
constexpr std::int64_t kModuleBytes = 64;
constexpr const char* kContactIndent = "          ";  // ten blanks

// Collects lines, each ending in CR LF.
class Lines {
  public:
    void Add(std::string_view text = {}) {
        out_.append(text);
        out_.append("\r\n");
    }
    void Add(std::initializer_list<std::string_view> lines) {
        for (const auto line : lines) Add(line);
    }
    void Empty(int count) {
        for (int i = 0; i < count; ++i) Add();
    }
    // Moves the text out, so this is the last call made on a collector.
    std::string Take() { return std::move(out_); }

  private:
    std::string out_;
};

// Each frame helper counts the semicolon and the closing asterisk in the 85 columns: here 2 + 82 +
// 1, in FramedRule 3 + 80 + 2.
std::string FramedBlank() {
    return ";*" + std::string(kFrameWidth - 3, ' ') + "*";
}
std::string FramedRule() {
    return ";* " + std::string(kFrameWidth - 5, '=') + " *";
}
std::string StarRule() {
    return ";" + std::string(kFrameWidth - 1, '*');
}
// The width must be at least 1, because the subtraction is unsigned and would wrap at 0.
std::string EqualsRule(std::size_t width) {
    return ";" + std::string(width - 1, '=');
}

// A text inside the frame; a text too long for it pushes the closing asterisk outwards.
std::string FramedText(std::string_view text) {
    std::string line = ";* ";
    line.append(text);
    // The test keeps the unsigned subtraction from wrapping on a long text. A text of up to 81
    // characters stays in the frame: 3 + 81 + 1 = 85.
    if (line.size() < kFrameWidth - 1) line.append(kFrameWidth - 1 - line.size(), ' ');
    return line + "*";
}

std::string SectionTitle(std::string_view title, std::size_t width) {
    std::string line = ";==== ";
    line.append(title);
    line.append(" ");
    // "Modulstatus" at width 79 gives 6 + 11 + 1 = 18 characters, then 61 equals signs. A title
    // that already fills the width gets none.
    if (line.size() < width) line.append(width - line.size(), '=');
    return line;
}

// Three lines: a rule, the title, a rule.
void Section(Lines& out, std::string_view title, std::size_t width) {
    out.Add(EqualsRule(width));
    out.Add(SectionTitle(title, width));
    out.Add(EqualsRule(width));
}

// Rounds up, so 64 bytes need one module and 65 need two. The count is widened before 63 is added,
// otherwise a count near the 32-bit maximum would overflow.
std::int64_t ModuleCount(std::int32_t bytes) {
    return bytes <= 0 ? 0 : (static_cast<std::int64_t>(bytes) + kModuleBytes - 1) / kModuleBytes;
}

// Prints the low eight bits only, so 63 becomes 0x3F and a value above 255 would lose its upper
// part. The limit on the module count keeps module numbers within this range.
std::string Hex(std::int64_t byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("0x") + kDigits[(byte >> 4) & 0xF] + kDigits[byte & 0xF];
}

void WriteHeader(Lines& out, const platform::MakerSettings& maker) {
    // The value is converted before it is framed, because the padding counts bytes and an accented
    // letter takes two of them in UTF-8. An empty setting still produces its line, so the header
    // has the same number of lines whatever the settings hold.
    const auto contact = [](std::string_view label, const std::string& value) {
        return FramedText(kContactIndent + std::string(label) + ToPrintableAscii(value));
    };
    out.Add(";");
    out.Add(
        ";***************** PROFIBUS Slave / Modbus TCP Slave - Converter ********************");
    out.Add({FramedRule(), FramedBlank()});
    out.Add(FramedText("Vendor:   " + ToPrintableAscii(maker.gsdCompany)));
    // The list holds views of temporary strings. They live until the end of this statement, by
    // which time Add has copied them.
    out.Add({contact("", maker.gsdStreet), contact("", maker.gsdTown), contact("", maker.gsdRegion),
             contact("Phone:  ", maker.gsdPhone), contact("Fax:    ", maker.gsdFax),
             contact("E-mail: ", maker.gsdEmail)});
    out.Add({FramedBlank(), FramedRule(), FramedBlank()});
    out.Add(FramedText("Function:       PROFIBUS Slave / Modbus TCP Slave - Converter"));
    out.Add({FramedBlank(), FramedBlank()});
    out.Add(FramedText("Order Number : GX4810"));
    out.Add({FramedBlank(), FramedBlank(), StarRule()});
    out.Empty(2);
    out.Add("#Profibus_DP");
    out.Empty(2);
}

void WriteParameterTexts(Lines& out) {
    Section(out, "Prm-Text-Def-List", 85);
    out.Add({"", "PrmText=1", "Text(0)=\"disable\"", "Text(1)=\"enable\"", "EndPrmText", ""});
    out.Add(
        {"PrmText  = 2", "Text(0)  = \"clock up\"", "Text(1)  = \"clock down\"", "EndPrmText", ""});
    // These texts start at 1 because the counter timebase below refers to them with the range 1-5.
    // Its default of 1 therefore shows as "10".
    out.Add({"PrmText  = 3", "Text(1)  = \"10\"", "Text(2)  = \"20\"", "Text(3)  = \"30\"",
             "Text(4)  = \"40\"", "Text(5)  = \"50\"", "EndPrmText", "", ""});
    Section(out, "Ext-User-Prm-Data-Def-List", 86);
    out.Add({"", "ExtUserPrmData=1 \"[SlotNumber]\"", "Unsigned8 0 0-32", "EndExtUserPrmData", ""});
    // Prm_Text_Ref names a PrmText block by its number, so renumbering a block above means
    // changing the references here. Both alarm bits share block 1.
    out.Add({"ExtUserPrmData=2 \"Diagnostic Alarm\"", "Bit(0) 0 0-1", "Prm_Text_Ref=1",
             "EndExtUserPrmData", ""});
    out.Add({"ExtUserPrmData=3 \"Process Alarm\"", "Bit(1) 0 0-1", "Prm_Text_Ref=1",
             "EndExtUserPrmData", ""});
    out.Add({"ExtUserPrmData=4 \"Counter mode\"", "Unsigned8 0 0-1", "Prm_Text_Ref=2",
             "EndExtUserPrmData", ""});
    out.Add({"ExtUserPrmData=5 \"Counter timebase (ms)\"", "Unsigned8 1 1-5", "Prm_Text_Ref=3",
             "EndExtUserPrmData", ""});
    out.Add({"ExtUserPrmData=6 \"Counter high-limit\"", "Unsigned16 65535 0-65535",
             "EndExtUserPrmData", ""});
    out.Add({"ExtUserPrmData=7 \"Counter low-limit\"", "Unsigned16 0 0-65535", "EndExtUserPrmData",
             "", ""});
}

void WriteDpKeywords(Lines& out) {
    Section(out, "General DP Keywords", 86);
    out.Add({"", "GSD_Revision = 5"});
    // The explicit std::string is needed because two character pointers cannot be joined with a
    // plus sign.
    out.Add("Vendor_Name = \"" + std::string(kGsdVendorName) + "\"");
    out.Add("Model_Name = \"" + std::string(kGsdModelName) + "\"");
    out.Add({"Revision = \"1.00\"", "Ident_Number = " + std::string(kGsdIdentNumber),
             "Protocol_Ident = 0", "Station_Type = 0", "FMS_supp = 0",
             "Hardware_Release = \"V1.00\"", "Software_Release = \"V1.00\"", "Redundancy = 0",
             "Repeater_Ctrl_Sig = 2", "24V_Pins = 0", "", ""});
    Section(out, "Supported baudrates", 79);
    out.Add({"", "9.6_supp = 1", "19.2_supp = 1", "45.45_supp = 1", "93.75_supp = 1",
             "187.5_supp = 1", "500_supp = 1", "1.5M_supp = 1", "3M_supp = 1", "6M_supp = 1",
             "12M_supp = 1", ""});
    // Each baud rate listed above as supported has its MaxTsdr line here, so a change to one list
    // belongs in the other as well.
    out.Add({"MaxTsdr_9.6=15", "MaxTsdr_19.2=15", "MaxTsdr_45.45=15", "MaxTsdr_93.75=15",
             "MaxTsdr_187.5=15", "MaxTsdr_500=15", "MaxTsdr_1.5M=20", "MaxTsdr_3M=35",
             "MaxTsdr_6M=50", "MaxTsdr_12M=95", "", ""});
}

void WriteSlaveValues(Lines& out, const GsdCounts& counts, std::int64_t modules) {
    Section(out, "Slave specific values", 79);
    out.Add({"", "OrderNumber=\"GX4810\"", "Slave_Family = 9@Norvane@GX4810",
             "Implementation_Type = \"VPC3+\"",
             "Info_Text=\"Norvane: PROFIBUS Slave / Modbus TCP Slave - Converter\"",
             "Bitmap_Device = \"DPV0_1N\"", "Bitmap_SF=\"DPV0_1S\"", ""});
    out.Add({"Freeze_Mode_supp=1", "Sync_Mode_supp=1", "Fail_Safe=1", "Auto_Baud_supp=1",
             "Set_Slave_Add_supp=0", "", "Min_Slave_Intervall=6", "", "Modular_Station=1"});
    out.Add("Max_Module=" + std::to_string(modules));
    out.Add("Modul_Offset=1");
    // Lengths are given from the master's side, which swaps the names: nbOut = 100 and nbIn = 20
    // give Max_Input_Len=100, Max_Output_Len=20 and Max_Data_Len=120.
    out.Add("Max_Input_Len=" + std::to_string(counts.nbOut));
    out.Add("Max_Output_Len=" + std::to_string(counts.nbIn));
    out.Add("Max_Data_Len=" + std::to_string(std::int64_t{counts.nbOut} + counts.nbIn));
    out.Add({"Max_Diag_Data_Len=15", "", "WD_Base_1ms_supp = 1", "Publisher_supp = 1", ""});
    Section(out, "User-Prm-Data", 79);
    out.Add({"", "Max_User_Prm_Data_Len = 12", "Ext_User_Prm_Data_Const(0)= 0x00,0x00,0x00", ""});
    Section(out, "Modulstatus", 79);
    out.Add({"", "Unit_Diag_Area = 24 - 25", "Value(1)= \"Slot 1: Module error\"",
             "Value(2)= \"Slot 1: Wrong module\"", "Value(3)= \"Slot 1: No module\"",
             "Unit_Diag_Area_End", "Unit_Diag_Area = 26 - 27", "Value(1)= \"Slot 2: Module error\"",
             "Value(2)= \"Slot 2: Wrong module\"", "Value(3)= \"Slot 2: No module\"",
             "Unit_Diag_Area_End", "", ""});
    Section(out, "Module-Definition-List", 79);
    out.Add();
}

// The modules of one kind: full modules of 64 bytes, the last one taking the rest.
void AddModules(std::vector<GsdModule>& modules, bool masterInput, std::int32_t bytes,
                std::int64_t firstNumber) {
    const std::int64_t count = ModuleCount(bytes);
    const char* kind = masterInput ? "DI" : "DO";
    const int idByte = masterInput ? 0x42 : 0x82;
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t number = firstNumber + i;
        // For 150 bytes the count is 3 and the lengths are 64, 64 and 150 - 128 = 22. An exact
        // multiple of 64 leaves a full last module, never an empty one.
        const std::int64_t length = i + 1 < count ? kModuleBytes : bytes - kModuleBytes * i;
        const std::string n = std::to_string(number);
        // The second identifier byte holds the length less one and the last one the module number.
        // Module 1 with 64 input bytes ends in 0x42,0x3F,0x00,0x01.
        modules.push_back({number, masterInput, length,
                           "Module=\"" + std::string(kind) + "  (PORT" + n + ")    \" " +
                               Hex(idByte) + "," + Hex(length - 1) + "," + Hex(0) + "," +
                               Hex(number)});
    }
}

void WriteModules(Lines& out, const std::vector<GsdModule>& modules) {
    for (const GsdModule& module : modules) {
        out.Add(module.line);
        // This number is what the slot definitions use to refer to the module.
        out.Add(std::to_string(module.number));
        out.Add("EndModule");
    }
}

void WriteSlots(Lines& out, std::int64_t modules) {
    out.Empty(3);
    out.Add("SlotDefinition");
    for (std::int64_t slot = 1; slot <= modules; ++slot) {
        const std::string n = std::to_string(slot);
        // Slot n names module n both as its default and as the only module it accepts, for example
        // Slot(3) = "Slot 3" 3 3. This relies on the modules being numbered from 1 without gaps.
        out.Add("Slot(" + n + ") = \"Slot " + n + "\" " + n + " " + n);
    }
    out.Add("EndSlotDefinition");
    out.Empty(4);
}

// Code points U+00C0 to U+00FF without their accents.
constexpr std::string_view kLatin1Letters =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
// Guarantees that every code point from U+00C0 to U+00FF has an entry, since ToPrintableAscii
// indexes the table without a further check.
static_assert(kLatin1Letters.size() == 64);

// Length of the UTF-8 sequence starting at `at` and its code point; 0 when it is not valid.
std::size_t DecodeUtf8(std::string_view s, std::size_t at, char32_t& cp) {
    // Plain char may be signed, in which case bytes from 0x80 up would compare as negative
    // numbers.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    std::size_t len = 0;
    // 0xC0 and 0xC1 could only start overlong forms, and bytes above 0xF4 would go past U+10FFFF.
    // These and stray continuation bytes leave the length at 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        len = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4;
    }
    if (len == 0 || at + len > s.size()) return 0;
    // The shift leaves just the payload bits of the lead byte: five, four or three for lengths 2,
    // 3 and 4. For C3 A9 the lead gives 3, and 3 * 64 + 0x29 is U+00E9.
    cp = lead & (0x7F >> len);
    for (std::size_t i = 1; i < len; ++i) {
        // cp may already hold a partial value here, so a caller must test the returned length
        // before using it.
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(at + i) & 0x3F);
    }
    // Indexed by length, with the first two places as fillers. It rejects overlong forms such as
    // E0 80 80, which decodes to 0 although three bytes start at 0x800.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

std::string ToPrintableAscii(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t len = DecodeUtf8(utf8, i, cp);
        // Only one byte is skipped, so a broken sequence does not swallow a valid character after
        // it: C3 followed by "A" gives "?A".
        if (len == 0) {
            out += '?';
            ++i;
            continue;
        }
        out += cp >= 0xC0 && cp <= 0xFF ? kLatin1Letters[cp - 0xC0] : cp == 0xA0 ? ' ' : '?';
        i += len;
    }
    return out;
}

std::optional<GsdCounts> GsdCountsOf(const project::Configuration& config) {
    // Comes before the test for a missing reader, so that a file that could not be read is
    // reported as an error and not taken for an absent one.
    config.parGenFile.ThrowIfRefused();
    const auto& reader = config.communication;
    if (!reader) return std::nullopt;
    return GsdCounts{reader->IntOr("Profi_NB_OUT", 0), reader->IntOr("Profi_NB_IN", 0)};
}

std::int64_t GsdModuleCount(const GsdCounts& counts) {
    // Each direction is rounded up by itself: one input byte and one output byte need two modules.
    return ModuleCount(counts.nbOut) + ModuleCount(counts.nbIn);
}

std::vector<GsdModule> GsdModules(const GsdCounts& counts) {
    const std::int64_t count = GsdModuleCount(counts);
    // Checked before anything is built, since a very large count would otherwise create millions
    // of entries. 16320 input bytes fill exactly 255 modules, and one output byte more is refused.
    if (count > kMaxGsdModules) {
        throw GsdError("A GSD file holds at most " + std::to_string(kMaxGsdModules) + " modules; " +
                       std::to_string(counts.nbOut) + " input and " + std::to_string(counts.nbIn) +
                       " output bytes need " + std::to_string(count) + ".");
    }
    std::vector<GsdModule> modules;
    AddModules(modules, true, counts.nbOut, 1);
    // Outputs continue the numbering of the inputs: with nbOut = 100 the inputs take 1 and 2, and
    // the outputs start at 3.
    AddModules(modules, false, counts.nbIn, ModuleCount(counts.nbOut) + 1);
    return modules;
}

std::string GsdText(const GsdCounts& counts, const platform::MakerSettings& maker) {
    const std::vector<GsdModule> modules = GsdModules(counts);
    const auto count = static_cast<std::int64_t>(modules.size());
    Lines out;
    WriteHeader(out, maker);
    WriteParameterTexts(out);
    WriteDpKeywords(out);
    WriteSlaveValues(out, counts, count);
    WriteModules(out, modules);
    WriteSlots(out, count);
    return out.Take();
}

void WriteGsdFile(const std::filesystem::path& file, const GsdCounts& counts,
                  const platform::MakerSettings& maker) {
    // The text is complete before the write begins, so a GsdError leaves an existing file
    // untouched.
    platform::WriteFileAtomic(file, GsdText(counts, maker));
}

std::string WithGsdExtension(const std::string& chosen) {
    return platform::WithExtension(chosen, ".gsd");
}

}  // namespace tessel::outputs
