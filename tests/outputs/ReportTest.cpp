// The commissioning report: what it gathers from a configuration folder, and its PDF and HTML.
#include <algorithm>
#include <cctype>
#include <optional>
#include <regex>

#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "outputs/ByteMapPicture.h"
#include "outputs/CommissioningReport.h"
#include "outputs/ConfigImage.h"
#include "outputs/ReportWriter.h"
#include "platform/AtomicFile.h"
#include "platform/Sha256.h"
#include "platform/TimeText.h"
#include "platform/XmlRules.h"
#include "project/LoopCheckFile.h"
#include "project/SdoFile.h"
#include "support/RunProgram.h"

namespace tessel::outputs {
namespace {

using namespace tessel::outputs::testing;
using tessel::testing::ReadFile;
using tessel::testing::TempDir;

// The commissioning report is followed from a project folder to its finished PDF and HTML. Gather
// reads the folder into the report data, ReportPdf and ReportHtmlFile render it, and PdfText or
// HtmlText followed by Normalised bring both forms down to plain text, so the same phrases can be
// looked up in either. The image digest is compared with SavedBank, a separate compile and save in
// a copy of the folder. The PDF tests start pdftotext, which has to be installed. The byte map
// picture and the writing of the report file are tested on their own at the end.
UiTextTable English() {
    UiTextTable texts;
    FillDefaultTexts(texts);
    return texts;
}

// Byte 1 is the low byte of the first Read row and the high byte of the second. That overlap is
// the single finding the form tests count on, so a change to these bytes breaks them.
std::string PlantRows() {
    const std::string read =
        Row("Address=\"1000\" Add_Profi_Hi=\"0\" Add_Profi_Lo=\"1\" Mnemonic=\"Tank level\"") +
        Row("Address=\"1001\" Add_Profi_Hi=\"1\" Add_Profi_Lo=\"3\" Mnemonic=\"Flow\"");
    // The XML references resolve on reading to a mnemonic with real angle brackets, an ampersand
    // and quotes, which the HTML form then has to escape anew.
    const std::string write =
        Row("Address=\"2000\" Add_Profi_Hi=\"4\" Add_Profi_Lo=\"5\" "
            "Mnemonic=\"&lt;b&gt;Valve&lt;/b&gt; &amp; &quot;pump&quot;\"");
    return SdoXml(read, write);
}

// A generation-1 configuration with the gateway ticked, a byte used twice in the Modbus Read
// table and a mnemonic that HTML must escape.
struct Plant : Project {
    // The byte counts 100 and 70 differ, so a swap of the two directions would show in the
    // gathered numbers and in the module list.
    Plant()
        : Project(ParGenXml({{"Device_Type", "1"},
                             {"TCP_IP_1", "10"},
                             {"TCP_IP_2", "20"},
                             {"TCP_IP_3", "30"},
                             {"TCP_IP_4", "40"},
                             {"TCP_EN_GAT", "1"},
                             {"TCP_GA_1", "10"},
                             {"TCP_GA_2", "20"},
                             {"TCP_GA_3", "30"},
                             {"TCP_GA_4", "1"},
                             {"TCP_En_Read_With_InpRegs", "1"},
                             {"Profi_ID", "7"},
                             {"Profi_NB_IN", "100"},
                             {"Profi_NB_OUT", "70"}}),
                  PlantRows()) {}
};

// The name and the time are fixed texts, so the tests can search for them and do not depend on the
// clock. Errors in ParGen.xml or sdo.xml come out as exceptions.
CommissioningReport Gather(const Project& p, const UiTextTable& texts = English()) {
    return GatherReport(project::ReadConfiguration(p.dir.path()),
                        project::ReadLoopCheck(p.dir.path()), "Plant <A>", "2025-03-14 09:26",
                        texts);
}

// Sorted because directory iteration has no defined order. Two listings compare paths and not
// contents, so an overwritten file needs a check of its own.
std::vector<std::string> FolderListing(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs of blanks, line breaks and no-break spaces become one blank.
std::string Normalised(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // In UTF-8 the no-break space takes two bytes. At the last byte compare sees a single
        // character, which cannot equal the pair, so nothing is read past the end.
        const bool nbsp = text.compare(i, 2, "\xC2\xA0") == 0;
        // A form feed counts as a blank too, so a text that is to be split into pages must be
        // split before it comes here. The cast is needed because isspace is undefined for negative
        // char values.
        if (nbsp || std::isspace(static_cast<unsigned char>(text[i]))) {
            if (nbsp) ++i;
            // Blanks at the start vanish, while a run at the end leaves one: two blanks, "1",
            // three blanks, "1000" and a line break become "1 1000 " with one blank at its end.
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

// The text of a PDF as pdftotext (poppler-utils) reads it, pages separated by form feeds.
std::string PdfText(const QByteArray& pdf) {
    TempDir dir;
    const auto file = dir.Write("report.pdf", std::string_view(pdf.constData(), pdf.size()));
    // The layout option keeps the cells of a table row on one line, in the order the phrase
    // searches expect; the final dash sends the text to standard output.
    const auto r = tessel::testing::RunProgram("pdftotext", {"-layout", file.string(), "-"});
    // An ASSERT cannot be used in a function that returns a value, so after a failure the test
    // goes on with whatever text came back, and this message names the likely cause.
    EXPECT_EQ(r.exitCode, 0) << "pdftotext (Debian package poppler-utils, installed by "
                                "scripts/setup) could not read the report: "
                             << r.err;
    return r.out;
}

// What a browser shows of an HTML text: the tags dropped, the character references resolved.
std::string HtmlText(const QByteArray& html) {
    QString text = QString::fromUtf8(html);
    // The style block goes first, because its rules stand between tags and would otherwise remain
    // as text. The dot has to match line breaks for a block of several lines.
    text.remove(QRegularExpression(QStringLiteral("<style>.*</style>"),
                                   QRegularExpression::DotMatchesEverythingOption));
    // A blank takes the place of each tag so that neighbouring cells do not run together: cells 1
    // and 1000 must not read as 11000.
    text.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
    // References are resolved after the tags are gone, or the brackets of the Valve mnemonic would
    // be taken for a tag and dropped. The ampersand comes last; resolved earlier, it could form a
    // new reference with the letters behind it and be resolved twice.
    for (const auto& [entity, character] :
         {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}})
        text.replace(QLatin1String(entity), QLatin1String(character));
    return text.toStdString();
}

std::string Sha256Of(const std::string& bytes) {
    return platform::Sha256Hex({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// The image Update Device would write, compiled and saved the way it does.
std::string SavedBank(const Project& p) {
    // Saving writes into the bin folder, so it happens in a copy and the project under test keeps
    // its own files.
    TempDir copy;
    std::filesystem::copy(p.dir.path(), copy.path(), std::filesystem::copy_options::recursive);
    // Some projects have no bin folder and others brought one along in the copy; the call accepts
    // both.
    std::filesystem::create_directories(copy / "bin");
    ConfigImage compiler;
    compiler.CompileBankImage(
        project::ReadConfigurationFiles(copy / "ParGen.xml", copy / "sdo.xml"));
    compiler.SaveBankFile(copy.path());
    return ReadFile(copy / "bin" / "bank.bin");
}

TEST(CommissioningReport, GathersTheConfigurationAndCompilesTheImageOnlyInMemory) {
    const Plant plant;
    // A bank file with recognisable contents is put in place first, so that a gathering that saved
    // its image would be caught.
    plant.dir.Write("bin/bank.bin", "an older image");
    const auto before = FolderListing(plant.dir.path());

    const CommissioningReport r = Gather(plant);
    EXPECT_EQ(r.configurationName, "Plant <A>");
    EXPECT_EQ(r.programVersion, "CX4810 2.005");
    EXPECT_TRUE(r.hasCommunicationFile);
    EXPECT_EQ(r.communication.deviceIndex, 1);
    EXPECT_TRUE(r.communication.gatewayOn);
    EXPECT_EQ(r.communication.texts.TCP_IP_4, "40");
    // Profi_NB_IN and Profi_NB_OUT are seen from the gateway; the module list below counts them
    // from the master's side, where the directions are exchanged.
    EXPECT_EQ(r.byteIn, 100);
    EXPECT_EQ(r.byteOut, 70);
    ASSERT_EQ(r.map.in.size(), 2u);
    EXPECT_EQ(r.map.out[0].Mnemonic, "<b>Valve</b> & \"pump\"");
    EXPECT_EQ(r.byteMap.read.StateOf(1), ByteState::UsedTwice);

    ASSERT_TRUE(r.gsd.available);
    ASSERT_EQ(r.gsd.modules.size(), 4u);  // 70 master input bytes: 2 modules; 100 output: 2
    EXPECT_EQ(r.gsd.modules[1].line, "Module=\"DI  (PORT2)    \" 0x42,0x05,0x00,0x02");

    // SavedBank replaces the older image in its copy, so length and digest are compared with
    // freshly compiled bytes.
    const std::string bank = SavedBank(plant);
    ASSERT_TRUE(r.image.compiled);
    EXPECT_EQ(r.image.generation, 1);
    EXPECT_EQ(r.image.length, bank.size());
    EXPECT_EQ(r.image.sha256, Sha256Of(bank));
    std::uint32_t carried = 0;
    // The checksum lies in bytes 2044 to 2047, lowest byte first, so the loop runs from the
    // highest down: AC 11 00 00 gives 0x11AC, which is 4524. Without the cast a byte above 0x7F
    // could be widened as a negative number and fill the upper bits with ones.
    for (int i = 3; i >= 0; --i) carried = carried << 8 | static_cast<std::uint8_t>(bank[2044 + i]);
    EXPECT_EQ(r.image.checksum, carried);

    // Contents and names are checked separately, since the listing would not notice a bank file
    // overwritten in place.
    EXPECT_EQ(ReadFile(plant.dir / "bin" / "bank.bin"), "an older image");
    EXPECT_EQ(FolderListing(plant.dir.path()), before);
}

TEST(CommissioningReport, ImageAndMasterSectionsFollowTheConfiguration) {
    const UiTextTable texts = English();
    // The image and the master's module list can fail independently. A bad gateway octet stops the
    // compiler but still leaves 8 modules, while a count of 20000 compiles and leaves no module
    // list.
    const struct Case {
        const char* name;
        std::optional<std::string> parGen;
        bool compiled;
        int generation;
        // Generation 0 is expected to carry no checksum at all, which is not the same as a
        // checksum of zero.
        std::optional<std::uint32_t> checksum;
        const char* imageRefusal;  // part of the compiler's reason
        std::size_t modules;
        std::string gsdRefusal;  // part of the reason the module list is missing
    } cases[] = {
        {"generation 1 defaults", ParGenXml({{"Device_Type", "1"}}), true, 1, 4524u, "", 8, ""},
        {"generation 0 defaults", ParGenXml(), true, 0, std::nullopt, "", 8, ""},
        {"generation 0 refuses a value", ParGenXml({{"TCP_GA_1", "abc"}}), false, 0, std::nullopt,
         "TCP_GA_1", 8, ""},
        {"no ParGen.xml", std::nullopt, true, 0, std::nullopt, "", 0,
         texts[Text::SetCommunicationBeforeGsd]},
        {"counts past the module limit", ParGenXml({{"Profi_NB_IN", "20000"}}), true, 0,
         std::nullopt, "", 0, "255"},
    };
    for (const Case& c : cases) {
        // No case has an sdo.xml; a missing register map is no reason to refuse the image.
        const Project p(c.parGen, std::nullopt);
        const CommissioningReport r = Gather(p, texts);
        EXPECT_EQ(r.hasCommunicationFile, c.parGen.has_value()) << c.name;
        EXPECT_EQ(r.image.compiled, c.compiled) << c.name;
        EXPECT_NE(r.image.refusal.find(c.imageRefusal), std::string::npos) << c.name;
        // Generation, checksum and digest describe a compiled image, so they are not compared for
        // the case the compiler refuses.
        if (c.compiled) {
            EXPECT_EQ(r.image.generation, c.generation) << c.name;
            EXPECT_EQ(r.image.checksum, c.checksum) << c.name;
            EXPECT_EQ(r.image.sha256.size(), 64u) << c.name;
        }
        // A case expects a module list exactly when it names no reason for its absence.
        EXPECT_EQ(r.gsd.available, c.gsdRefusal.empty()) << c.name;
        EXPECT_EQ(r.gsd.modules.size(), c.modules) << c.name;
        EXPECT_NE(r.gsd.refusal.find(c.gsdRefusal), std::string::npos) << c.name;
    }
}

TEST(CommissioningReport, ProjectFilesThatCannotBeReadStopIt) {
    // The first file breaks off inside its elements and fails as XML. The second is well formed,
    // so it is the reader of sdo.xml that objects to the missing section. A faulty loopcheck.xml,
    // by contrast, does not stop the report.
    const Project badXml("<GeneralParameter><Device_Type>1", std::nullopt);
    EXPECT_THROW(Gather(badXml), platform::XmlError);
    const Project noSection(ParGenXml(), "<COBID><ProfiBUS_IN/></COBID>");
    EXPECT_THROW(Gather(noSection), project::SdoError);
}

// Both forms hold what the engineer hands over: the address, every register row, the module
// lines the master is configured with and the fingerprint of the image.
TEST(ReportForms, PdfAndHtmlHoldTheAddressRowsModuleLinesAndImageDigest) {
    const Plant plant;
    const UiTextTable texts = English();
    const CommissioningReport r = Gather(plant, texts);
    // Computed from the image saved in a copy and not taken from r, so the forms are held against
    // an independent value.
    const std::string sha = Sha256Of(SavedBank(plant));
    const std::pair<const char*, std::string> forms[] = {
        {"PDF", PdfText(ReportPdf(r, texts))},
        {"HTML", HtmlText(ReportHtmlFile(r, texts))},
    };
    for (const auto& [form, raw] : forms) {
        const std::string text = Normalised(raw);
        // The phrases run across cells: "1 1000 0 1 Tank level" is row number, address, high byte,
        // low byte and mnemonic. They are found when the values stand side by side in that order.
        for (const std::string expected :
             {"Commissioning Report", "Plant <A>", "2025-03-14 09:26", "CX4810 2.005",
              "IP ADDRESS 10.20.30.40", "SUBNET Mask 255.255.255.0", "GATEWAY 10.20.30.1",
              "ID Device 7", "Number Byte IN 100", "Number Byte Out 70",
              "Read with Input Register on", "1 1000 0 1 Tank level", "2 1001 1 3 Flow",
              "1 2000 4 5 <b>Valve</b> & \"pump\"", "Ident number 0xAFF4", "Length (bytes) 6144"}) {
            EXPECT_NE(text.find(expected), std::string::npos) << form << ": " << expected;
        }
        for (const GsdModule& m : r.gsd.modules) {
            // Module lines contain runs of blanks, as in the DI line for PORT2, so they need the
            // same normalising as the text they are searched in.
            EXPECT_NE(text.find(Normalised(m.line)), std::string::npos) << form << ": " << m.line;
        }
        // The checker's warning about byte 1, which two rows of the Modbus Read table use.
        ASSERT_EQ(r.findings.size(), 1u);
        EXPECT_FALSE(r.findings[0].error);
        EXPECT_NE(text.find("Warning: " + r.findings[0].text), std::string::npos) << form;
        EXPECT_EQ(text.find("no findings"), std::string::npos) << form;
        // The digest has 64 characters and may be broken over lines in a narrow column, so it is
        // searched in the raw text with all white space taken out. A single blank left inside it
        // would hide the match.
        std::string compact = raw;
        std::erase_if(compact, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
        EXPECT_NE(compact.find(sha), std::string::npos) << form;
    }
}

// The loop check as a table per register table, with the time in local time; a check whose row
// the map no longer holds (Write row 1 has moved to other bytes since) is named after them.
TEST(ReportForms, PdfAndHtmlHoldTheLoopCheck) {
    const Plant plant;
    // Row number, address and both bytes agree with the first Read row of Plant, which is what
    // makes this check count as still in the map.
    project::LoopCheck level{
        project::CheckedTable::Read, 1,         "1000", "0", "1", "Tank level", "1450", "mm",
        "2026-12-18T09:15:30Z",      "M. Rossi"};
    // Plant has register 2000 on bytes 4 and 5; with 6 and 7 here the check no longer fits its
    // row.
    project::LoopCheck valve{
        project::CheckedTable::Write, 1,        "2000", "6", "7", "Valve", "0x0001", "",
        "2026-12-18T09:20:00Z",       "J. Weiß"};
    // Written with the Write check first, and the report data keep that order: index 0 is the
    // valve and index 1 the level. The forms still print the Read table before the Write table.
    project::WriteLoopCheck(plant.dir.path(), {valve, level});
    const UiTextTable texts = English();
    const CommissioningReport r = Gather(plant, texts);
    ASSERT_EQ(r.loopChecks.size(), 2u);
    EXPECT_FALSE(r.loopChecks[0].inMap);
    EXPECT_TRUE(r.loopChecks[1].inMap);
    // The expected time goes through the same conversion as the report, so the test passes in any
    // time zone. The result of the parse is used unchecked, so the texts passed in must be valid
    // UTC times.
    const auto local = [](const char* utc) {
        return platform::LocalTimeText(*platform::ParseUtcText(utc), true);
    };
    const std::pair<const char*, std::string> forms[] = {
        {"PDF", Normalised(PdfText(ReportPdf(r, texts)))},
        {"HTML", Normalised(HtmlText(ReportHtmlFile(r, texts)))},
    };
    for (const auto& [form, text] : forms) {
        // Each of the first two phrases runs from the table's heading over its column titles into
        // the row, so nothing may stand between them. The valve appears both in its table and in a
        // warning, since a check that lost its row is still reported.
        for (const std::string& expected :
             {"Loop Check Modbus Read N Address Register Mnemonic Value Checked at Checked by 1 "
              "1000 Tank level 1450 mm " +
                  local("2026-12-18T09:15:30Z") + " M. Rossi",
              "Modbus Write N Address Register Mnemonic Value Checked at Checked by 1 2000 Valve "
              "0x0001 " +
                  local("2026-12-18T09:20:00Z") + " J. Weiß",
              std::string("Warning: Modbus Write row 1 (register 2000, PROFIBUS high 6, low 7) "
                          "was checked before the map changed; no row of the map holds it "
                          "now.")}) {
            EXPECT_NE(text.find(expected), std::string::npos) << form << ": " << expected;
        }
    }
}

TEST(ReportForms, AMissingOrUnreadableLoopCheckIsSaid) {
    const Plant plant;
    const UiTextTable texts = English();
    EXPECT_NE(Normalised(HtmlText(ReportHtmlFile(Gather(plant, texts), texts)))
                  .find("Loop Check No row has been checked at the PLC yet."),
              std::string::npos);
    // The table name "in" is not one the reader accepts. Gathering goes on regardless, and the
    // reason is printed where the table would have stood.
    plant.dir.Write("loopcheck.xml", "<LoopCheck><Check Table=\"in\"/></LoopCheck>");
    const std::string text = Normalised(HtmlText(ReportHtmlFile(Gather(plant, texts), texts)));
    // The message holds the path of a temporary folder, which changes from run to run, so the
    // parts before and after it are searched separately.
    EXPECT_NE(text.find("Loop Check The loop check could not be read: The file \""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("line 1: Table must be read or write"), std::string::npos) << text;
}

// Set Communication shows the gateway octets only while GATEWAY is ticked, and the option of the
// selected generation only.
TEST(ReportForms, ShowTheFieldsAsSetCommunicationShowsThem) {
    const UiTextTable texts = English();
    // Both overrides are values that must stay hidden: 999 belongs to a gateway that is not
    // ticked, and the input register option to generation 1. Two different bytes in the one row
    // keep the findings empty.
    const Project gen0(ParGenXml({{"TCP_GA_1", "999"}, {"TCP_En_Read_With_InpRegs", "1"}}),
                       SdoXml(Row(R"(Address="7" Add_Profi_Hi="0" Add_Profi_Lo="1")"), ""));
    const std::string text = Normalised(HtmlText(ReportHtmlFile(Gather(gen0, texts), texts)));
    EXPECT_NE(text.find("GATEWAY off"), std::string::npos);
    EXPECT_EQ(text.find("999"), std::string::npos);
    EXPECT_NE(text.find("Modbus Registers in Write Readable off"), std::string::npos);
    EXPECT_EQ(text.find("Read with Input Register"), std::string::npos);
    EXPECT_NE(text.find("Checksum none"), std::string::npos);
    EXPECT_NE(text.find("Findings no findings"), std::string::npos);

    // With neither file present the report is still made. It says what has not been set yet and
    // warns about it instead of failing.
    const Project none(std::nullopt, std::nullopt);
    const std::string defaults = Normalised(HtmlText(ReportHtmlFile(Gather(none, texts), texts)));
    EXPECT_NE(defaults.find(texts[Text::ReportNotSetYet]), std::string::npos);
    EXPECT_NE(defaults.find(texts[Text::SetCommunicationBeforeGsd]), std::string::npos);
    EXPECT_NE(defaults.find("Warning: " + texts[Text::CheckNoParGen]), std::string::npos);
}

TEST(ReportForms, HtmlIsOneSelfContainedFileThatEscapesTheConfiguration) {
    const Plant plant;
    const UiTextTable texts = English();
    const CommissioningReport r = Gather(plant, texts);
    const std::string html = ReportHtmlFile(r, texts).toStdString();
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>"));
    // Finding the escaped form is not enough, since a raw copy elsewhere would still be read as a
    // tag; the next check rules that out.
    EXPECT_NE(html.find("&lt;b&gt;Valve&lt;/b&gt; &amp; &quot;pump&quot;"), std::string::npos);
    EXPECT_EQ(html.find("<b>Valve"), std::string::npos);
    EXPECT_NE(html.find("Plant &lt;A&gt;"), std::string::npos);

    // One reference to anything, the picture, carried in the file itself.
    const QRegularExpression reference(QStringLiteral(R"((src|href)\s*=\s*"([^"]*)\"|url\()"));
    std::vector<std::string> references;
    // A style reference matches the pattern as well but has no second group, so it would add an
    // empty entry. The count of one therefore also excludes pictures or fonts loaded from the
    // style rules.
    for (auto it = reference.globalMatch(QString::fromStdString(html)); it.hasNext();)
        references.push_back(it.next().captured(2).toStdString());
    ASSERT_EQ(references.size(), 1u);
    const std::string prefix = "data:image/png;base64,";
    ASSERT_TRUE(references[0].starts_with(prefix));
    // Decoding the picture proves that the embedded data is a complete PNG. A failed decode gives
    // an empty image of width 0, which the width check catches.
    const QImage picture = QImage::fromData(
        QByteArray::fromBase64(QByteArray::fromStdString(references[0].substr(prefix.size()))),
        "PNG");
    // The report draws the map at twice its nominal size.
    EXPECT_EQ(picture.width(), 2 * kByteMapPictureWidth);
}

TEST(ReportForms, FullMapRunsOverPagesEachNumberedAndRepeatingTheTableHeader) {
    project::SdoMap full;
    // Addresses from 1000 and 3000 and the words In and Out let the pattern below tell the two
    // tables apart by their text alone.
    for (int i = 0; i < 244; ++i) {
        const std::string n = std::to_string(i);
        full.in.push_back({std::to_string(1000 + i), n, n, "In " + n});
        full.out.push_back({std::to_string(3000 + i), n, n, "Out " + n});
    }
    const Project p(ParGenXml({{"Device_Type", "1"}}), project::SdoToXml(full));
    const UiTextTable texts = English();
    const std::string text = PdfText(ReportPdf(Gather(p, texts), texts));

    std::vector<std::string> pages;
    // Each round cuts out one page up to the next form feed. If none follows, the page ends with
    // the text and the step past its end stops the loop.
    for (std::size_t at = 0, next; at < text.size(); at = next + 1) {
        next = text.find('\f', at);
        if (next == std::string::npos) next = text.size();
        pages.push_back(Normalised(text.substr(at, next - at)));
    }
    // Blank text after the last form feed would count as a page and make the expected total in
    // "Page 1 / n" one too high.
    if (!pages.empty() && pages.back().find_first_not_of(' ') == std::string::npos)
        pages.pop_back();
    ASSERT_GE(pages.size(), 6u);
    // The words of the column titles (a narrow column wraps its title onto a second line).
    const std::string titles[] = {"Address", "Register", "PROFIBUS", "High", "Low", "Mnemonic"};
    // Matches row number, address, two bytes and the first word of the mnemonic, as in "2 1001 1 1
    // In ". The word has to come right after four numbers, so the number that ends the previous
    // mnemonic is not mistaken for a row number. Group 2 is the row number, group 4 the table.
    const std::regex row(R"((^| )(\d+) (\d+) \d+ \d+ (In|Out) )");
    int nextIn = 1, nextOut = 1, pagesWithRows = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::string& page = pages[i];
        EXPECT_NE(page.find("Page " + std::to_string(i + 1) + " / " + std::to_string(pages.size())),
                  std::string::npos)
            << "page " << i + 1;
        std::smatch m;
        // Pages without register rows need no column titles, but their page number has been
        // checked by now.
        if (!std::regex_search(page, m, row)) continue;
        ++pagesWithRows;
        // Whatever stands before the first row of the page has to contain the titles; a header
        // further down would not help the reader of these rows.
        const std::string above = page.substr(0, static_cast<std::size_t>(m.position(0)));
        for (const std::string& title : titles) {
            EXPECT_NE(above.find(title), std::string::npos)
                << "page " << i + 1 << " has rows before a table header: " << title;
        }
        // Every row once, in order, across the pages.
        for (auto it = std::sregex_iterator(page.begin(), page.end(), row);
             it != std::sregex_iterator(); ++it) {
            // Each table has its own counter that lives across the pages, so a page may hold the
            // end of one table and the start of the next.
            int& next = (*it)[4] == "In" ? nextIn : nextOut;
            EXPECT_EQ(std::stoi((*it)[2]), next) << "page " << i + 1;
            // Counting on from the number found and not from the one expected reports a missing
            // row once, not again for all rows after it.
            next = std::stoi((*it)[2]) + 1;
        }
    }
    // One more than the 244 rows. This catches rows lost at the end of a table, which the
    // comparison inside the loop cannot notice.
    EXPECT_EQ(nextIn, 245);
    EXPECT_EQ(nextOut, 245);
    EXPECT_GE(pagesWithRows, 4);
}

// A row taller than a page (a mnemonic of 20000 characters) takes a page of its own, cut at its
// foot; the rows after it still follow.
TEST(ReportForms, ARowTallerThanAPageIsCutAndTheTableGoesOn) {
    // The word has nine characters with its blank, so the loop stops after 2223 repeats at 20007
    // characters. The blanks let the text wrap, which is what makes the row tall.
    std::string words;
    while (words.size() < 20000) words += "overlong ";
    const Project p(ParGenXml(),
                    SdoXml(Row("Address=\"1\" Add_Profi_Hi=\"0\" Add_Profi_Lo=\"1\" Mnemonic=\"" +
                               words + "\"") +
                               Row("Address=\"2\" Add_Profi_Hi=\"2\" Add_Profi_Lo=\"3\" "
                                   "Mnemonic=\"after the long one\""),
                           ""));
    const UiTextTable texts = English();
    const std::string text = Normalised(PdfText(ReportPdf(Gather(p, texts), texts)));
    // The first 2 is the row number, the second the address, then come bytes 2 and 3. Finding the
    // row shows that the table did not end with the one that was cut.
    EXPECT_NE(text.find("2 2 2 3 after the long one"), std::string::npos);
}

TEST(ReportForms, InTheLanguageInUse) {
    UiTextTable italian;
    std::string language = "Italiano";
    LoadLanguage(italian, std::filesystem::path(TESSEL_SOURCE_DIR) / "assets/LANGUAGE", language);
    // The language is passed as a variable the loader can change, so this makes sure Italian was
    // really loaded before any text is compared.
    ASSERT_EQ(language, "Italiano");
    const Plant plant;
    // The same table goes to both steps, because gathering already puts texts such as refusals and
    // findings into the report data.
    const std::string text = Normalised(PdfText(ReportPdf(Gather(plant, italian), italian)));
    for (const char* expected : {"Rapporto di messa in servizio", "INDIRIZZO IP 10.20.30.40",
                                 "Lettura Modbus", "Pagina 1 / "}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
    EXPECT_EQ(text.find("Commissioning Report"), std::string::npos);
}

// Share of the cell's pixels (inside its border) that have exactly the colour.
double ShareOfColour(const QImage& image, QRect cell, QColor colour) {
    const qreal ratio = image.devicePixelRatio();
    // The cell is given in layout units and the pixels are counted in the image, so all is scaled
    // and one unit of border left out on each side. At ratio 2 a cell from 10 to 14 covers pixels
    // 20 to 29, of which 22 to 27 are counted.
    const QRect inside(
        QPoint(cell.left() * ratio + ratio, cell.top() * ratio + ratio),
        QPoint((cell.right() + 1) * ratio - ratio - 1, (cell.bottom() + 1) * ratio - ratio - 1));
    int same = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            same += image.pixelColor(x, y) == colour;
    // Both corners belong to the rectangle, so its width and height match the inclusive loops
    // above. A cell without an inside would divide by zero, so callers must pass one that exists.
    return double(same) / (inside.width() * inside.height());
}

TEST(ByteMapPicture, EachCellTakesTheColourOfItsUse) {
    project::SdoMap map;
    map.in = {{"1", "0", "1", ""}, {"2", "2", "2", ""}};  // row 2: high and low on one byte
    // Byte 4 is the low byte of one row and the high byte of the next, so double use is tested
    // across rows here and within a single row above.
    map.out = {{"1", "3", "4", ""}, {"2", "4", "5", ""}};
    const ByteMap bytes = BuildByteMap(map, 10, 6);
    const QImage picture = ByteMapPicture(bytes, 10, 6, English(), 2);
    const struct {
        bool write;
        int byte;
        ByteState state;
    } cases[] = {
        {false, 0, ByteState::High},  {false, 1, ByteState::Low}, {false, 2, ByteState::UsedTwice},
        {false, 10, ByteState::Free}, {true, 3, ByteState::High}, {true, 4, ByteState::UsedTwice},
        {true, 5, ByteState::Low},    {true, 0, ByteState::Free},
    };
    for (const auto& c : cases) {
        const QRect cell = ByteMapCell(bytes, c.write, c.byte);
        // Stops before the share is computed, which needs a cell with an area.
        ASSERT_FALSE(cell.isEmpty());
        // Less than half is enough, because whatever else is drawn inside the cell takes pixels
        // away from the exact colour.
        EXPECT_GT(ShareOfColour(picture, cell, ByteStateColour(c.state)), 0.4)
            << (c.write ? "write " : "read ") << c.byte;
    }
    // Byte 10 still had a cell above with a count of 10, and 11 is the first without one. The
    // Write side, with a count of 6, has none for byte 7.
    EXPECT_TRUE(ByteMapCell(bytes, false, 11).isEmpty());
    EXPECT_TRUE(ByteMapCell(bytes, true, 7).isEmpty());
}

TEST(ReportWriter, TheFileNameChoosesTheForm) {
    // Just the last extension counts, in either case of letters, and a known one leaves the name
    // as typed. Anything else gets .pdf appended and not substituted: "plant.pdf.txt" becomes
    // "plant.pdf.txt.pdf", and "pdf" without a dot is a bare name.
    const struct {
        const char* chosen;
        std::optional<ReportFormat> format;
        const char* saved;
    } cases[] = {
        {"plant.pdf", ReportFormat::Pdf, "plant.pdf"},
        {"PLANT.PDF", ReportFormat::Pdf, "PLANT.PDF"},
        {"plant.html", ReportFormat::Html, "plant.html"},
        {"plant.HTM", ReportFormat::Html, "plant.HTM"},
        {"plant", std::nullopt, "plant.pdf"},
        {"plant.pdf.txt", std::nullopt, "plant.pdf.txt.pdf"},
        {"pdf", std::nullopt, "pdf.pdf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReportFormatOf(c.chosen), c.format) << c.chosen;
        EXPECT_EQ(WithReportExtension(c.chosen), c.saved) << c.chosen;
    }
}

TEST(ReportWriter, AFailedWriteLeavesNoFile) {
    const Plant plant;
    const UiTextTable texts = English();
    const auto r = Gather(plant, texts);
    TempDir out;
    // The parent folder does not exist. The write has to fail with a FileError and must not create
    // the folder on its way.
    const auto target = out / "missing" / "report.pdf";
    EXPECT_THROW(WriteReport(target, ReportFormat::Pdf, r, texts), platform::FileError);
    EXPECT_FALSE(std::filesystem::exists(out / "missing"));

    // An existing report is replaced by a successful write.
    out.Write("report.html", "the earlier report");
    WriteReport(out / "report.html", ReportFormat::Html, r, texts);
    EXPECT_TRUE(ReadFile(out / "report.html").starts_with("<!DOCTYPE html>"));
    // The listing must hold the report alone, so a helper file left beside it after the write
    // would fail here.
    EXPECT_EQ(FolderListing(out.path()), std::vector<std::string>{(out / "report.html").string()});
}

}  // namespace
}  // namespace tessel::outputs
