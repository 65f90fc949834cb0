#include "app/Settings.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace tessel {
namespace {

using tessel::testing::ReadFile;
using tessel::testing::TempDir;

// Adjacent literals join without line breaks, so the expected file has no XML declaration, no
// blanks between elements and no final newline. The empty project name is a start tag and an end
// tag, not a self-closing one.
constexpr const char* kDefaultsXml =
    "<Conf_Settings><lastproj><projectname></projectname></lastproj>"
    "<lastipadd><ipaddress>192.168.2.205</ipaddress></lastipadd>"
    "<lastlang><language>English</language></lastlang>"
    "<lastinternet><enable_internet>0</enable_internet><enable_update>0</enable_update>"
    "<enable_jump_field_tables>0</enable_jump_field_tables>"
    "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>";

struct Loaded {
    std::string name, ip, language;
    bool internet, update, jump, autosize;
    // Compares all seven members, and a member added later is compared without an edit here.
    bool operator==(const Loaded&) const = default;
};

// Starts from a fresh AppState, so a value can come only from the file or from a default. The
// returned list is positional: it must follow Loaded's member order, and two swapped flags would
// still compile.
Loaded Read(const TempDir& dir) {
    AppState s;
    s.AppDir = dir.path();
    ReadSettings(s);
    return {s.ConfigurationToReopen, s.LastIpAddress,    s.LanguageName,         s.InternetEnabled,
            s.UpdateCheckEnabled,    s.JumpFieldOnEnter, s.AutoSizeOnDoubleClick};
}

TEST(Settings, DefaultsAreWrittenByteForByte) {
    TempDir dir;
    AppState s;
    s.AppDir = dir.path();
    ReadSettings(s);  // no file
    WriteSettings(s);
    EXPECT_EQ(ReadFile(dir / "Tessel.xml"), kDefaultsXml);
}

TEST(Settings, EachValueFallsBackOnItsOwn) {
    const Loaded defaults{"", "192.168.2.205", "English", false, false, false, false};
    const struct {
        const char* xml;
        Loaded expected;
    } cases[] = {
        {nullptr, defaults},
        {"<Conf_Settings><lastproj><projectname>Plant A</projectname></lastproj>"
         "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>"
         "<lastlang><language>Italiano</language></lastlang>"
         "<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
         "<enable_jump_field_tables>1</enable_jump_field_tables>"
         "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet></Conf_Settings>",
         {"Plant A", "10.0.0.7", "Italiano", true, true, true, true}},
        // no lastinternet: all four flags false, the rest read normally
        {"<Conf_Settings><lastproj><projectname>P</projectname></lastproj></Conf_Settings>",
         {"P", "192.168.2.205", "English", false, false, false, false}},
        // only "1" is true
        {"<Conf_Settings><lastinternet><enable_internet>true</enable_internet>"
         "<enable_update>01</enable_update><enable_jump_field_tables></enable_jump_field_tables>"
         "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet></Conf_Settings>",
         {"", "192.168.2.205", "English", false, false, false, true}},
        // a comment first: it is taken as the root, so everything is default
        {"<!-- saved --><Conf_Settings><lastlang><language>Deutsch</language></lastlang>"
         "</Conf_Settings>",
         defaults},
        // not well-formed: the defaults of a missing file
        {"<Conf_Settings><lastlang><language>Deutsch</language></lastlang>", defaults},
        // plainly broken: a second root, a value twice, a control character; which of two values
        // counts cannot be told, so none does
        {"<Conf_Settings><lastlang><language>Deutsch</language></lastlang></Conf_Settings>"
         "<Conf_Settings/>",
         defaults},
        {"<Conf_Settings><lastlang><language>Deutsch</language></lastlang>"
         "<lastlang><language>Italiano</language></lastlang></Conf_Settings>",
         defaults},
        {"<Conf_Settings><lastinternet><enable_internet>1</enable_internet>"
         "<enable_internet>0</enable_internet></lastinternet></Conf_Settings>",
         defaults},
        {"<Conf_Settings><lastproj><projectname>P&#27;</projectname></lastproj></Conf_Settings>",
         defaults},
        // names that would leave their folder read as missing
        {"<Conf_Settings><lastproj><projectname>../../etc</projectname></lastproj>"
         "<lastlang><language>../x</language></lastlang></Conf_Settings>",
         defaults},
    };
    for (const auto& c : cases) {
        TempDir dir;
        if (c.xml) dir.Write("Tessel.xml", c.xml);
        EXPECT_EQ(Read(dir), c.expected) << (c.xml ? c.xml : "(no file)");
    }
}

TEST(Settings, RoundTripKeepsAMissingConfigurationName) {
    TempDir dir;
    AppState s;
    s.AppDir = dir.path();
    s.ConfigurationToReopen = "Deleted meanwhile";
    s.LastIpAddress = "10.1.2.3";
    s.InternetEnabled = true;
    WriteSettings(s);
    const Loaded back = Read(dir);
    EXPECT_EQ(back.name, "Deleted meanwhile");
    EXPECT_EQ(back.ip, "10.1.2.3");
    EXPECT_TRUE(back.internet);
    // Only the internet flag was set, so true here would mean that the flags were mixed up on the
    // way.
    EXPECT_FALSE(back.update);
}

}  // namespace
}  // namespace tessel
