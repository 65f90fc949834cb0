// Inputs made to hurt: language files far too large or of random bytes, a register map of
// 100000 rows, XML nested 100000 deep or built around entity tricks, communication settings
// whose values run to 10000 characters. Each drill runs in a child process, which shows that it
// ends without a crash and lets its peak memory be compared with the input's size; CTest's time
// limit bounds how long it may take.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "app/Settings.h"
#include "drills/DrillChild.h"
#include "editors/CommSettingsDialog.h"
#include "editors/RegisterMapDialog.h"
#include "localisation/UiTexts.h"
#include "outputs/ConfigImage.h"
#include "platform/InputFile.h"
#include "platform/MakerSettings.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"
#include "project/ParGenFile.h"
#include "project/SdoFile.h"
#include "support/FakePrompts.h"
#include "support/TempDir.h"

namespace tessel::drills {
namespace {

// The shared state with the configuration folder "Plant" open and the built-in texts.
AppState PlantState(const tessel::testing::TempDir& dir) {
    AppState state;
    state.SetAppDir(dir.path());
    FillDefaultTexts(state.UiTexts);
    state.Active.Open(dir.path(), "Plant");
    return state;
}

namespace fs = std::filesystem;
using tessel::testing::TempDir;

constexpr std::size_t kMiB = 1024 * 1024;

UiTextTable EnglishTexts() {
    UiTextTable t;
    FillDefaultTexts(t);
    return t;
}

// Runs the drill in a child and checks that it ended cleanly; outside sanitizer builds, also
// that it stayed below `peakLimitMiB` of resident memory. The figure is printed either way.
void ExpectBoundedChild(const ChildResult& child, long peakLimitMiB) {
    EXPECT_EQ(child.exitCode, 0) << child.Describe();
    std::printf("peak resident memory of the drill: %ld MiB\n", child.peakKiB / 1024);
    if (!kSanitizedBuild) {
        EXPECT_LT(child.peakKiB / 1024, peakLimitMiB);
    }
}

std::string Noise(std::size_t length, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(length, '\0');
    for (auto& b : bytes) b = static_cast<char>(random() & 0xFF);
    return bytes;
}

// A 50 MiB language file: only its first 16 MiB are read, so a line near its start applies and
// a line at its end does not, and the memory used stays a small multiple of what was read.
TEST(HostileLanguageFile, FiftyMegabytesAreReadOnlyUpToTheCap) {
    TempDir dir;
    std::string text = "STR 12 = Early\r\n";
    const std::string filler = "; " + std::string(60, 'x') + "\r\n";
    while (text.size() < 50 * kMiB) text += filler;
    text += "STR 13 = Late\r\n";
    dir.Write("LANGUAGE/Huge.lng", text);
    text.clear();
    text.shrink_to_fit();

    const auto child = RunInChild({}, [&] {
        UiTextTable texts;
        std::string name = "Huge";
        LoadLanguage(texts, dir / "LANGUAGE", name);
        EXPECT_EQ(name, "Huge");
        ASSERT_EQ(texts.items.size(), static_cast<std::size_t>(kUiTextCount));
        EXPECT_EQ(texts[12], "Early");
        EXPECT_EQ(texts[13], EnglishTexts()[13]) << "a line past the cap is not applied";
    });
    // Reading the whole file, or decoding it twice, would pass 100 MiB.
    ExpectBoundedChild(child, 100);
}

// Random bytes, bare and behind each byte-order mark: no line of them is a text line, so every
// text stays English and nothing fails.
TEST(HostileLanguageFile, BinaryNoiseLeavesEveryTextEnglish) {
    const struct {
        const char* name;
        std::string mark;
    } cases[] = {{"no mark", ""},
                 {"UTF-8 mark", "\xEF\xBB\xBF"},
                 {"UTF-16 LE mark", "\xFF\xFE"},
                 {"UTF-16 BE mark", "\xFE\xFF"}};
    TempDir dir;
    unsigned seed = 1;
    for (const auto& c : cases)
        dir.Write(std::string("LANGUAGE/") + c.name + ".lng", c.mark + Noise(4 * kMiB + 1, seed++));

    const auto child = RunInChild({}, [&] {
        for (const auto& c : cases) {
            UiTextTable texts;
            std::string name = c.name;
            LoadLanguage(texts, dir / "LANGUAGE", name);
            EXPECT_EQ(name, c.name);
            EXPECT_EQ(texts.items, EnglishTexts().items) << c.name;
        }
    });
    ExpectBoundedChild(child, 100);
}

std::string SdoWithRows(int inRows, int outRows) {
    std::string xml = "<COBID><ProfiBUS_IN>";
    for (int i = 0; i < inRows; ++i) {
        const std::string n = std::to_string(i);
        xml += "<row Address=\"" + n + "\" Add_Profi_Hi=\"1\" Add_Profi_Lo=\"2\" Mnemonic=\"r" + n +
               "\"/>";
    }
    xml += "</ProfiBUS_IN><ProfiBUS_OUT>";
    for (int i = 0; i < outRows; ++i)
        xml += "<row Address=\"9\" Add_Profi_Hi=\"3\" Add_Profi_Lo=\"4\"/>";
    return xml + "</ProfiBUS_OUT></COBID><!--SW_VERSION = 2.005-->";
}

// The dialog shows the rows that fit its 244, the generation-1 image takes the 256 of its table,
// and the generation-0 image, which would have to hold every row, refuses the map by its size.
TEST(HostileRegisterMap, HundredThousandRowsAreCutOrRefused) {
    TempDir dir;
    const fs::path sdo = dir.Write("Plant/sdo.xml", SdoWithRows(100000, 2));
    const fs::path gen0 =
        dir.Write("Plant/ParGen.xml", project::ParGenToXml(project::ParGenFields{}));
    project::ParGenFields fields;
    fields.Device_Type = "1";
    const fs::path gen1 = dir.Write("Gen1/ParGen.xml", project::ParGenToXml(fields));

    const auto child = RunInQtChild({}, [&] {
        AppState state = PlantState(dir);
        platform::FakePrompts prompts;
        RegisterMapDialog dialog(state.UiTexts, state.Active, state.SaveTo, prompts);
        ASSERT_TRUE(dialog.LoadFromFiles());
        EXPECT_TRUE(prompts.errors.empty());
        EXPECT_EQ(dialog.ASG_Read->rowCount(), 244);
        EXPECT_EQ(dialog.ASG_Read->item(243, 1)->text(), "243");
        EXPECT_EQ(dialog.ASG_Write->item(1, 1)->text(), "9");

        outputs::ConfigImage compiler;
        compiler.CompileBankImage(project::ReadConfigurationFiles(gen1, sdo));
        EXPECT_EQ(compiler.ImageLength(), outputs::kGeneration1ImageSize);
        EXPECT_EQ(compiler.Parameters().countIn, 256u);
        EXPECT_EQ(compiler.TableIn()[255].Address, 255);
        EXPECT_EQ(compiler.Parameters().countOut, 2u);

        try {
            compiler.CompileBankImage(project::ReadConfigurationFiles(gen0, sdo));
            ADD_FAILURE() << "generation 0 took 100002 rows";
        } catch (const outputs::ImageError& e) {
            EXPECT_STREQ(e.what(),
                         "The register map in sdo.xml holds 100002 rows; the configuration image "
                         "has room for at most 16376.");
        }
        EXPECT_EQ(compiler.ImageLength(), outputs::kGeneration1ImageSize) << "last image kept";
    });
    ExpectBoundedChild(child, 200);
}

// ---- XML readers -----------------------------------------------------------------------------

// One reader of the configurator's XML files, with the file it reads, the root element it
// expects and how a document puts a value where the reader looks for it.
struct XmlReader {
    const char* name;
    const char* file;
    const char* root;
    std::string (*wrap)(const std::string& value);
    // The value read, or nothing when the reader gave its default.
    std::optional<std::string> (*read)(const fs::path& folder);
};

const XmlReader kReaders[] = {
    {"settings", "Tessel.xml", "Conf_Settings",
     [](const std::string& v) { return "<lastipadd><ipaddress>" + v + "</ipaddress></lastipadd>"; },
     [](const fs::path& folder) -> std::optional<std::string> {
         AppState state;
         state.AppDir = folder;
         ReadSettings(state);
         if (state.LastIpAddress == DefaultIpAddress) return std::nullopt;
         return state.LastIpAddress;
     }},
    {"communication settings", "ParGen.xml", "GeneralParameter",
     [](const std::string& v) { return "<TCP_PORT>" + v + "</TCP_PORT>"; },
     [](const fs::path& folder) -> std::optional<std::string> {
         return project::ReadParGen(folder / "ParGen.xml").Text("TCP_PORT");
     }},
    {"register map", "sdo.xml", "COBID",
     [](const std::string& v) {
         return "<ProfiBUS_IN><row Address=\"1\" Mnemonic=\"" + v +
                "\"/></ProfiBUS_IN><ProfiBUS_OUT/>";
     },
     [](const fs::path& folder) -> std::optional<std::string> {
         const project::SdoMap map = project::ReadSdo(folder / "sdo.xml");
         if (map.in.empty()) return std::nullopt;
         return map.in[0].Mnemonic;
     }},
    {"maker settings", "Maker.xml", "Maker",
     [](const std::string& v) { return "<GSD_Company>" + v + "</GSD_Company>"; },
     [](const fs::path& folder) -> std::optional<std::string> {
         const auto maker = platform::LoadMakerSettings(folder);
         if (maker.gsdCompany == platform::MakerSettings{}.gsdCompany) return std::nullopt;
         return maker.gsdCompany;
     }},
};

constexpr int kDepth = 100000;

std::string Repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Ten entities, each ten of the one before: expanded, the last one would be 10^9 "lol"s.
std::string LaughingEntities(const std::string& root) {
    std::string dtd = "<!DOCTYPE " + root + " [<!ENTITY l0 \"lol\">";
    for (int i = 1; i <= 9; ++i) {
        dtd += "<!ENTITY l" + std::to_string(i) + " \"" +
               Repeat("&l" + std::to_string(i - 1) + ";", 10) + "\">";
    }
    return dtd;
}

// What the reader makes of a document: the value it read, "default" for its default, or
// "refused" for an error whose text names the file (an error that does not is returned whole).
std::string Outcome(const XmlReader& reader, const fs::path& folder) {
    try {
        return reader.read(folder).value_or("default");
    } catch (const std::exception& e) {
        const std::string message = e.what();
        return message.find(reader.file) != std::string::npos ? "refused" : message;
    }
}

// Deep nesting and entity tricks for every XML reader. Nesting costs no stack (the parser and
// every lookup work without recursion), entities are never expanded, an external entity never
// opens its file, and a document that starts with anything but its root element reads as one
// without values, as every reader treats a leading declaration or comment.
TEST(HostileXml, DeepNestingAndEntityTricksForEveryReader) {
    TempDir dir;
    const fs::path secret = dir.Write("secret.txt", "SECRET");
    const std::string external = "<!ENTITY x SYSTEM \"file://" + secret.string() + "\">";
    const std::string open = Repeat("<d>", kDepth), close = Repeat("</d>", kDepth);

    struct Document {
        const char* name;
        std::string (*build)(const XmlReader&, const std::string& open, const std::string& close,
                             const std::string& external);
        // The outcome for each reader, in the order of kReaders.
        std::array<const char*, std::size(kReaders)> expected;
    };
    const Document documents[] = {
        {"nesting after the value",
         [](const XmlReader& r, const std::string& o, const std::string& c, const std::string&) {
             return std::string("<") + r.root + ">" + r.wrap("kept") + o + c + "</" + r.root + ">";
         },
         {"kept", "kept", "kept", "kept"}},
        {"the value inside the nesting",
         [](const XmlReader& r, const std::string& o, const std::string& c, const std::string&) {
             return std::string("<") + r.root + ">" + o + r.wrap("deep") + c + "</" + r.root + ">";
         },
         {"default", "default", "refused", "default"}},
        {"nesting never closed",
         [](const XmlReader& r, const std::string& o, const std::string&, const std::string&) {
             return std::string("<") + r.root + ">" + r.wrap("kept") + o;
         },
         {"default", "refused", "refused", "default"}},
        {"billion laughs after a declaration",
         [](const XmlReader& r, const std::string&, const std::string&, const std::string&) {
             return "<?xml version=\"1.0\"?>" + LaughingEntities(r.root) + "]><" + r.root + ">" +
                    r.wrap("&l9;") + "</" + r.root + ">";
         },
         {"default", "default", "refused", "default"}},
        {"external entity before the root",
         [](const XmlReader& r, const std::string&, const std::string&, const std::string& x) {
             return std::string("<!DOCTYPE ") + r.root + " [" + x + "]><" + r.root + ">" +
                    r.wrap("&x;") + "</" + r.root + ">";
         },
         {"default", "default", "refused", "default"}},
        {"both kinds declared after the root",
         [](const XmlReader& r, const std::string&, const std::string&, const std::string& x) {
             return std::string("<") + r.root + ">" + r.wrap("&l9;&x;") + "</" + r.root + ">" +
                    LaughingEntities(r.root) + x + "]>";
         },
         {"&l9;&x;", "&l9;&x;", "&l9;&x;", "&l9;&x;"}},
    };
    for (std::size_t d = 0; d < std::size(documents); ++d) {
        for (const XmlReader& reader : kReaders) {
            dir.Write("case" + std::to_string(d) + "/" + reader.file,
                      documents[d].build(reader, open, close, external));
        }
    }

    const auto child = RunInChild({}, [&] {
        // Every open or read of the secret file would show here.
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, secret.c_str(), IN_OPEN | IN_ACCESS), 0);
        for (std::size_t d = 0; d < std::size(documents); ++d) {
            for (std::size_t r = 0; r < std::size(kReaders); ++r) {
                EXPECT_EQ(Outcome(kReaders[r], dir / ("case" + std::to_string(d))),
                          documents[d].expected[r])
                    << kReaders[r].name << ", " << documents[d].name;
            }
        }
        char events[4096];
        EXPECT_LT(::read(watch, events, sizeof events), 0) << "the secret file was opened";
        ::close(watch);
    });
    ExpectBoundedChild(child, 100);
}

// A pipe, a device, a folder or a file far too large where a reader expects its XML file: the
// project files are refused with a message that names them, the settings files give their
// defaults, and no reader waits for a writer or reads without end.
TEST(HostileXml, PipesDevicesAndHugeFilesForEveryReader) {
    TempDir dir;
    const struct {
        const char* name;
        void (*make)(const fs::path& file);
    } kinds[] = {
        {"pipe", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
        {"folder", [](const fs::path& file) { fs::create_directory(file); }},
        {"16 MiB and one byte",
         [](const fs::path& file) {
             tessel::testing::WriteFile(file, "<Root/>");
             fs::resize_file(file, platform::kMaxInputFileBytes + 1);
         }},
    };
    const std::array<const char*, std::size(kReaders)> expected = {"default", "refused", "refused",
                                                                   "default"};
    for (std::size_t k = 0; k < std::size(kinds); ++k) {
        for (const XmlReader& reader : kReaders) {
            fs::create_directories(dir / ("kind" + std::to_string(k)));
            kinds[k].make(dir / ("kind" + std::to_string(k)) / reader.file);
        }
    }
    const auto child = RunInChild({}, [&] {
        for (std::size_t k = 0; k < std::size(kinds); ++k) {
            for (std::size_t r = 0; r < std::size(kReaders); ++r) {
                EXPECT_EQ(Outcome(kReaders[r], dir / ("kind" + std::to_string(k))), expected[r])
                    << kReaders[r].name << ", " << kinds[k].name;
            }
        }
    });
    ExpectBoundedChild(child, 100);
}

// ---- communication settings --------------------------------------------------------------------

constexpr const char* kParGenKeys[] = {"Device_Type",
                                       "TCP_IP_1",
                                       "TCP_IP_2",
                                       "TCP_IP_3",
                                       "TCP_IP_4",
                                       "TCP_SM_1",
                                       "TCP_SM_2",
                                       "TCP_SM_3",
                                       "TCP_SM_4",
                                       "TCP_GA_1",
                                       "TCP_GA_2",
                                       "TCP_GA_3",
                                       "TCP_GA_4",
                                       "TCP_EN_GAT",
                                       "TCP_PORT",
                                       "TCP_En_Read_WriteRegs",
                                       "TCP_En_Read_With_InpRegs",
                                       "Profi_ID",
                                       "Profi_Baud",
                                       "Profi_NB_IN",
                                       "Profi_NB_OUT"};

// A ParGen.xml whose every value is `value`, except a Device_Type given on its own.
std::string ParGenAll(const std::string& value, const std::optional<std::string>& deviceType) {
    std::string xml = "<GeneralParameter>";
    for (const char* key : kParGenKeys) {
        const bool device = std::string_view(key) == "Device_Type";
        xml += std::string("<") + key + ">" + (device && deviceType ? *deviceType : value) + "</" +
               key + ">";
    }
    return xml + "</GeneralParameter>";
}

// Values of 10000 digits: too large for any integer. The dialog shows them and refuses them with
// the first check's message; the generation-1 image takes every default; the generation-0 image
// refuses the first key, and a Device_Type of 10000 digits is refused, each with a message short
// enough to read that names it.
TEST(HostileCommunicationSettings, TenThousandCharacterValues) {
    const std::string huge(10000, '7');
    TempDir dir;
    const fs::path gen0 = dir.Write("Plant/ParGen.xml", ParGenAll(huge, "0"));
    const fs::path noGeneration = dir.Write("Huge/ParGen.xml", ParGenAll(huge, std::nullopt));
    const fs::path gen1 = dir.Write("Gen1/ParGen.xml", ParGenAll(huge, "1"));
    const fs::path plain1 = dir.Write(
        "Plain1/ParGen.xml", "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>");

    const auto child = RunInQtChild({}, [&] {
        AppState state = PlantState(dir);
        platform::FakePrompts prompts;
        CommSettingsDialog dialog(state.UiTexts, state.Active, prompts);
        ASSERT_TRUE(dialog.LoadFromFiles());
        EXPECT_EQ(dialog.findChild<QLineEdit*>("E_IP1")->text().size(), 10000);
        EXPECT_EQ(dialog.findChild<QLineEdit*>("E_B_OUT_PROFI_Slave")->text().size(), 10000);
        EXPECT_FALSE(dialog.Validate());
        ASSERT_EQ(prompts.errors.size(), 1u);
        EXPECT_EQ(platform::S(prompts.errors[0]), state.T(Text::IpOctet1Invalid));

        outputs::ConfigImage compiler;
        compiler.CompileBankImage(project::ReadConfigurationFiles(plain1, dir / "none.xml"));
        const std::vector<std::uint8_t> defaults(compiler.Image().begin(), compiler.Image().end());
        compiler.CompileBankImage(project::ReadConfigurationFiles(gen1, dir / "none.xml"));
        EXPECT_TRUE(std::ranges::equal(compiler.Image(), defaults));

        try {
            compiler.CompileBankImage(project::ReadConfigurationFiles(gen0, dir / "none.xml"));
            ADD_FAILURE() << "generation 0 took a 10000-digit address";
        } catch (const outputs::ImageError& e) {
            // Quoted whole, the value would push the key's name out of the error box.
            EXPECT_EQ(std::string(e.what()).substr(0, 300),
                      "Value \"" + huge.substr(0, 32) +
                          "...\" of TCP_IP_1 in ParGen.xml is not an integer.");
        }
        try {
            compiler.CompileBankImage(
                project::ReadConfigurationFiles(noGeneration, dir / "none.xml"));
            ADD_FAILURE() << "a 10000-digit Device_Type named a generation";
        } catch (const outputs::ImageError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("Device_Type \"" + huge.substr(0, 32) +
                                                          "...\" in "))
                << std::string(e.what()).substr(0, 300);
        }
    });
    ExpectBoundedChild(child, 100);
}

}  // namespace
}  // namespace tessel::drills
