// The commissioning report as a sequence of blocks in the language in use, which the PDF and the
// HTML form each render in their own way.
#include "outputs/ReportBlocks.h"

#include <algorithm>

#include "localisation/FillText.h"

namespace tessel::outputs {
namespace {

using Kind = ReportBlock::Kind;

// Label column of the label and value tables, in percent of the width.
constexpr int kLabelShare = 30;

// Builds the report as one growing list in which only the newest block is open. Fact, Group and
// Row append to `blocks_.back()`, so Facts or Table must have been called before them, with no Add
// in between: after a Paragraph the rows would land in that paragraph. On an empty list `back()`
// is undefined.
class Blocks {
  public:
    // Only a reference to the table is kept, so `texts` must outlive this object.
    explicit Blocks(const UiTextTable& texts) : texts_(texts) {}

    // The text, without the blanks that frame some captions in their dialog.
    QString T(Text text) const { return QString::fromStdString(texts_[text]).trimmed(); }

    void Add(Kind kind, const QString& text, Tone tone = Tone::Normal) {
        ReportBlock b;
        b.kind = kind;
        b.text = text;
        b.tone = tone;
        blocks_.push_back(std::move(b));
    }
    // Relies on Add having just pushed the heading, so that `back()` is the block to mark; Item
    // sets its label the same way.
    void PageHeading(const QString& text) {
        Add(Kind::Heading, text);
        blocks_.back().newPage = true;
    }
    void Item(const QString& label, const QString& text, Tone tone) {
        Add(Kind::Item, text, tone);
        blocks_.back().label = label;
    }

    // A label and value table, filled by Fact and Group until the next block.
    void Facts() {
        ReportBlock b;
        b.kind = Kind::Facts;
        b.widths = {kLabelShare, 100 - kLabelShare};
        blocks_.push_back(std::move(b));
    }
    void Fact(Text label, const QString& value, bool mono = false) {
        blocks_.back().rows.push_back({{T(label)}, {value, mono}});
    }
    // For a label that has no entry in the text table, such as "SHA-256"; it is used untrimmed.
    void Fact(const QString& label, const QString& value, bool mono = false) {
        blocks_.back().rows.push_back({{label}, {value, mono}});
    }
    // A single cell is all that sets a group title apart from the two-cell rows of Fact.
    void Group(Text title) { blocks_.back().rows.push_back({{T(title)}}); }

    // A data table, filled by Row until the next block.
    void Table(std::vector<Text> columns, std::vector<int> widths) {
        // `columns` and `widths` run in parallel and nothing here checks them: give one width per
        // column, adding up to 100, and as many cells in each Row. A new column therefore means
        // changing all three places in the caller.
        ReportBlock b;
        b.kind = Kind::Table;
        for (const Text c : columns) b.columns.push_back(T(c));
        b.widths = std::move(widths);
        blocks_.push_back(std::move(b));
    }
    void Row(std::vector<ReportCell> cells) { blocks_.back().rows.push_back(std::move(cells)); }

    // Moves the list out, so it has to be the last call on this object.
    std::vector<ReportBlock> Take() { return std::move(blocks_); }

  private:
    const UiTextTable& texts_;
    std::vector<ReportBlock> blocks_;
};

QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

QString Octets(const std::string& a, const std::string& b, const std::string& c,
               const std::string& d) {
    return Q(a + "." + b + "." + c + "." + d);
}

// Any index other than 1 is shown as generation 0.
QString GenerationText(const Blocks& b, int generation) {
    return b.T(generation == 1 ? Text::DeviceGeneration1 : Text::DeviceGeneration0);
}

// "0x000011AC (4524)"
QString ChecksumText(std::uint32_t sum) {
    // For 4524 the hexadecimal digits are "11ac", upper-cased to "11AC" and padded to "000011AC".
    // The "0x" stands in the pattern, so the upper-casing does not reach its x.
    return QStringLiteral("0x%1 (%2)")
        .arg(QString::number(sum, 16).toUpper().rightJustified(8, QLatin1Char('0')))
        .arg(sum);
}

// "Error: 0 · Warning: 3"
QString FindingCounts(const Blocks& b, const std::vector<ReportFinding>& findings) {
    if (findings.empty()) return b.T(Text::ReportNoFindings);
    const auto errors = std::count_if(findings.begin(), findings.end(),
                                      [](const ReportFinding& f) { return f.error; });
    // A finding that is not an error counts as a warning, so three findings with one error give 1
    // and 2. The cast keeps the subtraction signed, like the result of `count_if`.
    const auto warnings = static_cast<std::ptrdiff_t>(findings.size()) - errors;
    return QStringLiteral("%1: %2 \u00B7 %3: %4")
        .arg(b.T(Text::ReportError))
        .arg(errors)
        .arg(b.T(Text::ReportWarning))
        .arg(warnings);
}

void Header(Blocks& b, const CommissioningReport& r) {
    b.Add(Kind::Title, b.T(Text::ReportTitle));
    b.Facts();
    b.Fact(Text::ReportConfiguration, Q(r.configurationName));
    b.Fact(Text::ReportDateAndTime, Q(r.createdAt));
    b.Fact(Text::ReportConfiguratorVersion, Q(r.programVersion));
    b.Fact(Text::ReportHardwareGeneration, GenerationText(b, r.communication.deviceIndex));
    b.Fact(Text::ReportFindings, FindingCounts(b, r.findings));
}

void Communication(Blocks& b, const CommissioningReport& r) {
    const auto& c = r.communication;
    const auto& f = c.texts;
    const auto onOff = [&b](bool on) { return b.T(on ? Text::ReportOn : Text::ReportOff); };
    b.Add(Kind::Heading, b.T(Text::CommTitle));
    // The warning has to come before Facts, since a paragraph added later would take the rows that
    // follow. The table is still written, with the values the report carries.
    if (!r.hasCommunicationFile) b.Add(Kind::Paragraph, b.T(Text::ReportNotSetYet), Tone::Warning);
    b.Facts();
    b.Group(Text::SelectDeviceBox);
    b.Fact(Text::SelectDeviceBox, GenerationText(b, c.deviceIndex));
    b.Group(Text::ProfibusSlaveBox);
    b.Fact(Text::ProfibusIdLabel, Q(f.Profi_ID));
    // A fixed text, taken neither from the configuration nor from the text table, so it stays the
    // same in every language.
    b.Fact(Text::BaudrateLabel, QStringLiteral("Auto Baudrate"));
    b.Fact(Text::BytesInLabel, Q(f.Profi_NB_IN));
    b.Fact(Text::BytesOutLabel, Q(f.Profi_NB_OUT));
    b.Group(Text::ModbusTcpSlaveBox);
    b.Fact(Text::IpAddressLabel, Octets(f.TCP_IP_1, f.TCP_IP_2, f.TCP_IP_3, f.TCP_IP_4));
    b.Fact(Text::SubnetMaskLabel, Octets(f.TCP_SM_1, f.TCP_SM_2, f.TCP_SM_3, f.TCP_SM_4));
    // The gateway octets mean something only while GATEWAY is ticked.
    b.Fact(Text::GatewayCheck,
           c.gatewayOn ? Octets(f.TCP_GA_1, f.TCP_GA_2, f.TCP_GA_3, f.TCP_GA_4) : onOff(false));
    b.Fact(Text::PortLabel, Q(f.TCP_PORT));
    // The dialog shows the option of the selected generation only.
    if (c.deviceIndex == 1) {
        b.Fact(Text::ReadWithInputRegsCheck, onOff(c.readWithInputRegs));
    } else {
        b.Fact(Text::WriteRegsReadableCheck, onOff(c.writeRegsReadable));
    }
}

void Image(Blocks& b, const CommissioningReport& r) {
    const ReportImage& image = r.image;
    b.Add(Kind::Heading, b.T(Text::ReportImage));
    // Without a compiled image the section ends after the refusal, so no length, checksum or
    // digest is shown; the sections after it are still written.
    if (!image.compiled) {
        b.Add(Kind::Paragraph,
              b.T(Text::ReportImageRefused) + QStringLiteral(" ") + Q(image.refusal), Tone::Error);
        return;
    }
    b.Facts();
    b.Fact(Text::ReportHardwareGeneration, GenerationText(b, image.generation));
    b.Fact(Text::ReportImageLength, QString::number(image.length));
    // Tests whether there is a checksum, not its value: a sum of zero is still printed, as
    // "0x00000000 (0)".
    if (image.checksum) {
        b.Fact(Text::ReportChecksum, ChecksumText(*image.checksum), true);
    } else {
        b.Fact(Text::ReportChecksum, b.T(Text::ReportNone));
    }
    b.Fact(QStringLiteral("SHA-256"), Q(image.sha256), true);
}

void Master(Blocks& b, const CommissioningReport& r) {
    b.Add(Kind::Heading, b.T(Text::ReportMaster));
    b.Facts();
    // Vendor, model and ident number are constants, so they are shown even when the module list
    // below is refused.
    b.Fact(Text::ReportVendor, QString::fromLatin1(kGsdVendorName));
    b.Fact(Text::ReportModel, QString::fromLatin1(kGsdModelName));
    b.Fact(Text::ReportIdentNumber, QString::fromLatin1(kGsdIdentNumber), true);
    if (!r.gsd.available) {
        b.Add(Kind::Paragraph, Q(r.gsd.refusal), Tone::Error);
        return;
    }
    // An available description with no modules is no error: it gets a plain "none" line instead of
    // a table with only a header.
    if (r.gsd.modules.empty()) {
        b.Add(Kind::Paragraph,
              b.T(Text::ReportModule) + QStringLiteral(": ") + b.T(Text::ReportNone));
        return;
    }
    b.Table({Text::ReadColumnNumber, Text::ReportModule, Text::ReportBytes}, {8, 77, 15});
    for (const GsdModule& m : r.gsd.modules) {
        b.Row({{QString::number(m.number)}, {Q(m.line), true}, {QString::number(m.length)}});
    }
}

void RegisterTable(Blocks& b, Text title, const std::vector<project::SdoRow>& rows) {
    b.Add(Kind::SubHeading, b.T(title));
    if (rows.empty()) {
        b.Add(Kind::Paragraph, b.T(Text::ReportNone));
        return;
    }
    b.Table({Text::ReadColumnNumber, Text::ReadColumnRegister, Text::ReadColumnHigh,
             Text::ReadColumnLow, Text::ReadColumnMnemonic},
            {5, 19, 25, 25, 26});
    // Rows are numbered from 1 by their position in the table, while the cells show the
    // configuration's texts unparsed.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const project::SdoRow& row = rows[i];
        b.Row({{QString::number(i + 1)},
               {Q(row.Address)},
               {Q(row.Add_Profi_Hi)},
               {Q(row.Add_Profi_Lo)},
               {Q(row.Mnemonic)}});
    }
}

void LoopCheckTable(Blocks& b, Text title, const std::vector<const ReportLoopCheck*>& checks) {
    // A table without checks leaves no trace, not even its subheading, whereas RegisterTable
    // writes "none" under its title.
    if (checks.empty()) return;
    b.Add(Kind::SubHeading, b.T(title));
    b.Table({Text::ReadColumnNumber, Text::ReadColumnRegister, Text::ReadColumnMnemonic,
             Text::LiveColumnValue, Text::LoopCheckedAt, Text::LoopCheckedBy},
            {5, 19, 24, 13, 21, 18});
    for (const ReportLoopCheck* c : checks) {
        // The row number stored with the check, printed without adding 1: it names a row of the
        // register table, not the position in this list, so numbers may skip or come out of order.
        b.Row({{QString::number(c->row)},
               {Q(c->address)},
               {Q(c->mnemonic)},
               {Q(c->value)},
               {Q(c->checkedAt)},
               {Q(c->checkedBy)}});
    }
}

// The rows ticked as seen at the PLC, per table in the order they were checked; a check whose
// row the map no longer holds is named after the tables.
void LoopCheck(Blocks& b, const CommissioningReport& r, const UiTextTable& texts) {
    b.Add(Kind::Heading, b.T(Text::LoopCheckTitle));
    // A refusal is tested before the empty list, so that checks which could not be used are not
    // reported as no checks made.
    if (!r.loopCheckRefusal.empty()) {
        b.Add(Kind::Paragraph,
              Q(FillText(texts[Text::ReportLoopCheckRefused], {r.loopCheckRefusal})), Tone::Error);
        return;
    }
    if (r.loopChecks.empty()) {
        b.Add(Kind::Paragraph, b.T(Text::ReportNoLoopCheck));
        return;
    }
    for (const auto& [table, title] :
         {std::pair{project::CheckedTable::Read, Text::ModbusReadTab},
          std::pair{project::CheckedTable::Write, Text::ModbusWriteTab}}) {
        // The pointers lead into `r.loopChecks`, which stays unchanged while the table is built.
        // Collecting them in one pass keeps the order of checking.
        std::vector<const ReportLoopCheck*> checks;
        for (const ReportLoopCheck& c : r.loopChecks)
            if (c.table == table) checks.push_back(&c);
        LoopCheckTable(b, title, checks);
    }
    for (const ReportLoopCheck& c : r.loopChecks) {
        // These checks are already in the tables above, which do not look at `inMap`; here they
        // are listed a second time as warnings, with the byte positions the tables leave out.
        if (c.inMap) continue;
        const Text table =
            c.table == project::CheckedTable::Write ? Text::ModbusWriteTab : Text::ModbusReadTab;
        b.Item(b.T(Text::ReportWarning),
               Q(FillText(texts[Text::ReportLoopCheckOutOfMap],
                          {texts[table], std::to_string(c.row), c.address, c.high, c.low})),
               Tone::Warning);
    }
}

// Findings keep the order they have in the report, errors and warnings mixed; one flag picks both
// label and tone, so the two cannot disagree.
void Findings(Blocks& b, const CommissioningReport& r) {
    b.Add(Kind::Heading, b.T(Text::ReportFindings));
    if (r.findings.empty()) {
        b.Add(Kind::Paragraph, b.T(Text::ReportNoFindings));
        return;
    }
    for (const ReportFinding& f : r.findings) {
        b.Item(b.T(f.error ? Text::ReportError : Text::ReportWarning), Q(f.text),
               f.error ? Tone::Error : Tone::Warning);
    }
}

}  // namespace

// The order of the calls is the order of the document. All sections share one Blocks, and each
// opens with its own heading, so no section adds rows to the table of the one before.
std::vector<ReportBlock> ReportBlocks(const CommissioningReport& report, const UiTextTable& texts) {
    Blocks b(texts);
    Header(b, report);
    Communication(b, report);
    Image(b, report);
    Master(b, report);
    // The picture and the long tables start on a page of their own, after the summary page.
    b.PageHeading(b.T(Text::ReportByteMap));
    // Only marks the place of the picture; the block carries no text or data, so each output form
    // has to supply the picture itself.
    b.Add(Kind::ByteMap, {});
    b.Add(Kind::Heading, b.T(Text::ReportRegisterMap));
    RegisterTable(b, Text::ModbusReadTab, report.map.in);
    RegisterTable(b, Text::ModbusWriteTab, report.map.out);
    LoopCheck(b, report, texts);
    Findings(b, report);
    return b.Take();
}

// Trims the title as Blocks::T does, so it matches the title block on the first page; the
// configuration's name is added as it is.
QString ReportSubject(const CommissioningReport& report, const UiTextTable& texts) {
    return QString::fromStdString(texts[Text::ReportTitle]).trimmed() + QStringLiteral(" - ") +
           QString::fromStdString(report.configurationName);
}

}  // namespace tessel::outputs
