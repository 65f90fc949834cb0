// Lanflash.xml, the Ethernet updater's parameter file, compared byte for byte with golden files.
#include <gtest/gtest.h>

#include "device_update/LanflashFile.h"
#include "platform/XmlRules.h"
#include "support/NativePaths.h"
#include "support/TempDir.h"

namespace tessel {
namespace {

// The golden file with the file names spelt as this system spells them.
std::string Golden(const std::string& name) {
    return testing::WithNativeSeparators(
        testing::ReadFile(std::filesystem::path(TESSEL_SOURCE_DIR) / "tests/device_update/golden" /
                          name),
        "Ope_FileName");
}

LanflashParams Params(UpdateOptions options) {
    LanflashParams p;
    p.ipAddress = "192.168.1.010";  // as typed, leading zeros and all
    p.acceptedProtection = 0x0B;
    p.options = options;
    p.masterDir = "/opt/Tessel App/MASTER";
    p.activeConfDir = "/opt/Tessel App/PROJECTS/Plant A";
    return p;
}

// The read-back boxes differ between the rows so that a swapped flag shows.
TEST(LanflashFile, MatchesTheGoldenFileForEachChoiceOfParts) {
    struct Case {
        UpdateOptions options;
        const char* golden;
    };
    const Case cases[] = {
        {{true, true, true, false}, "lanflash-firmware-and-configuration.xml"},
        {{true, false, false, true}, "lanflash-firmware-only.xml"},
        {{false, true, true, true}, "lanflash-configuration-only.xml"},
        {{false, true, false, true}, "lanflash-nothing.xml"},
    };
    for (const Case& c : cases) {
        pugi::xml_document doc;
        doc.append_child("Leftover");  // building starts from an empty document
        BuildLanflashXml(doc, Params(c.options));
        EXPECT_EQ(platform::XmlToString(doc), Golden(c.golden)) << c.golden;
    }
}

TEST(LanflashFile, SaveReplacesTheFileBesideTheProgram) {
    testing::TempDir dir;
    const auto file = dir.Write("Lanflash.xml", "<Lanflash><Version>0</Version></Lanflash>");
    SaveLanflashXml(dir.path(), Params({true, true, true, false}));
    EXPECT_EQ(testing::ReadFile(file), Golden("lanflash-firmware-and-configuration.xml"));
}

TEST(LanflashFile, AddressTextIsEscapedNotInterpreted) {
    LanflashParams p = Params({});
    p.ipAddress = "1<2&3.\"4\".5.6";
    pugi::xml_document doc;
    BuildLanflashXml(doc, p);
    pugi::xml_document reread;
    platform::LoadXmlText(reread, platform::XmlToString(doc), "Lanflash.xml");
    EXPECT_STREQ(platform::DocumentRoot(reread).child("IP_Address_Dev").text().get(),
                 "1<2&3.\"4\".5.6");
}

}  // namespace
}  // namespace tessel
