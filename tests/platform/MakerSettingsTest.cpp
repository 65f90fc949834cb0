/*
 * Writes small Maker.xml files into a temporary folder and checks which settings LoadMakerSettings
 * returns for that folder. A value that is absent or refused falls back to its default by itself,
 * while a file that is broken as a whole yields defaults only. Loading does not throw in these
 * cases, so the tests look only at the returned values.
 */
#include <gtest/gtest.h>

#include "platform/MakerSettings.h"
#include "support/TempDir.h"

namespace tessel::platform {
namespace {

using tessel::testing::TempDir;

TEST(MakerSettings, DefaultsWithoutFileAndPerValueWithOne) {
    TempDir dir;
    // The folder is still empty here: a missing file is no error and gives the defaults.
    EXPECT_EQ(LoadMakerSettings(dir.path()).webHost, "www.norvane.example");

    dir.Write("Maker.xml",
              "<Maker><WebHost>updates.example.test:8080</WebHost><GSD_Company>ACME</GSD_Company>"
              "<Accepted_Protection_Ethernet>90</Accepted_Protection_Ethernet></Maker>");
    const auto s = LoadMakerSettings(dir.path());
    EXPECT_EQ(s.webHost, "updates.example.test:8080");
    EXPECT_EQ(s.gsdCompany, "ACME");
    // The file does not name the street, so it keeps its default although the company beside it
    // was taken.
    EXPECT_EQ(s.gsdStreet, MakerSettings{}.gsdStreet);
    EXPECT_EQ(s.acceptedProtectionEthernet, 90);
}

TEST(MakerSettings, HostThatCouldBendAUrlIsIgnored) {
    TempDir dir;
    // A port after the host is allowed, as the test above shows with ":8080", but a colon without
    // a number is not. The 300 in the same file is refused on its own account.
    for (const char* host : {"evil.test/path", "a b", "x@y", "host:", "", "-x.test"}) {
        dir.Write("Maker.xml", std::string("<Maker><WebHost>") + host +
                                   "</WebHost><Accepted_Protection_Ethernet>300"
                                   "</Accepted_Protection_Ethernet></Maker>");
        const auto s = LoadMakerSettings(dir.path());
        EXPECT_EQ(s.webHost, "www.norvane.example") << host;
        EXPECT_EQ(s.acceptedProtectionEthernet, MakerSettings{}.acceptedProtectionEthernet);
    }
    dir.Write("Maker.xml", "<Maker><WebHost>x</Maker>");
    EXPECT_EQ(LoadMakerSettings(dir.path()).webHost, "www.norvane.example");
}

// A value twice, a second root or a control character: which company the GSD file names cannot be
// told, so every value keeps its default, as for a file that is not well-formed.
TEST(MakerSettings, PlainlyBrokenFileGivesTheDefaults) {
    TempDir dir;
    for (const char* xml :
         {"<Maker><GSD_Company>ACME</GSD_Company><GSD_Company>Other</GSD_Company></Maker>",
          "<Maker><GSD_Company>ACME</GSD_Company></Maker><Maker/>",
          "<Maker><GSD_Company>AC&#8;ME</GSD_Company></Maker>"}) {
        dir.Write("Maker.xml", xml);
        EXPECT_EQ(LoadMakerSettings(dir.path()).gsdCompany, MakerSettings{}.gsdCompany) << xml;
    }
}

}  // namespace
}  // namespace tessel::platform
