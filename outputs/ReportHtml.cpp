// The commissioning report as one HTML text, for the PDF layout and for the HTML file alike.
#include "outputs/ReportHtml.h"

#include <initializer_list>

namespace tessel::outputs {
namespace {

// The styles both the PDF layout (a subset of CSS) and browsers understand; what one of them does
// not know it ignores.
constexpr const char* kStyle =
    "body { font-family: 'DejaVu Sans', sans-serif; font-size: 9pt; color: #000000; }\n"
    "h1 { font-size: 17pt; margin-bottom: 6px; }\n"
    "h2 { font-size: 12.5pt; margin-top: 16px; margin-bottom: 4px; color: #1f3f66; }\n"
    "h3 { font-size: 10pt; margin-top: 8px; margin-bottom: 3px; }\n"
    "table { border-collapse: collapse; }\n"
    "th { background-color: #dde4ee; text-align: left; font-weight: bold; }\n"
    "th, td { border: 1px solid #8c8c8c; padding: 2px 5px; vertical-align: top; }\n"
    "td.group { background-color: #f0f0f0; font-weight: bold; }\n"
    "td.num { text-align: right; }\n"
    ".mono { font-family: 'DejaVu Sans Mono', monospace; font-size: 8.5pt; }\n"
    "h2.newpage { page-break-before: always; }\n"
    ".error { color: #b00000; }\n"
    ".warning { color: #8a5a00; }\n"
    "@page { size: A4; margin: 15mm; }\n"
    "thead { display: table-header-group; }\n";

class Html {
  public:
    explicit Html(const UiTextTable& texts) : texts_(texts) {}

    // The text, without the blanks that frame some captions in their dialog.
    QString T(Text text) const { return QString::fromStdString(texts_[text]).trimmed(); }
    static QString Escaped(const std::string& text) {
        return QString::fromStdString(text).toHtmlEscaped();
    }

    void Raw(const QString& html) { out_ += html; }
    void Heading(int level, const QString& text) {
        const QString tag = QStringLiteral("h%1").arg(level);
        out_ += QStringLiteral("<%1>%2</%1>\n").arg(tag, text.toHtmlEscaped());
    }
    void Paragraph(const QString& text, const char* cls = nullptr) {
        out_ += cls ? QStringLiteral("<p class=\"%1\">").arg(QLatin1String(cls))
                    : QStringLiteral("<p>");
        out_ += text.toHtmlEscaped() + QStringLiteral("</p>\n");
    }

    // A table of label and value rows; the values are HTML already.
    void BeginFacts() {
        out_ += QStringLiteral(
            "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">\n");
    }
    void Fact(const QString& label, const QString& valueHtml) {
        out_ += QStringLiteral("<tr><td width=\"30%\">%1</td><td>%2</td></tr>\n")
                    .arg(label.toHtmlEscaped(), valueHtml);
    }
    void Group(const QString& title) {
        out_ += QStringLiteral("<tr><td class=\"group\" colspan=\"2\">%1</td></tr>\n")
                    .arg(title.toHtmlEscaped());
    }
    void EndTable() { out_ += QStringLiteral("</table>\n"); }

    // A data table whose header row repeats on every page.
    void BeginData(std::initializer_list<QString> columns) {
        out_ += QStringLiteral(
            "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">\n<thead><tr>");
        for (const QString& c : columns)
            out_ += QStringLiteral("<th>%1</th>").arg(c.toHtmlEscaped());
        out_ += QStringLiteral("</tr></thead>\n<tbody>\n");
    }
    void Row(std::initializer_list<QString> cellsHtml) {
        out_ += QStringLiteral("<tr>");
        for (const QString& c : cellsHtml) out_ += QStringLiteral("<td>%1</td>").arg(c);
        out_ += QStringLiteral("</tr>\n");
    }
    void EndData() { out_ += QStringLiteral("</tbody>\n</table>\n"); }

    QString Take() { return std::move(out_); }

  private:
    const UiTextTable& texts_;
    QString out_;
};

QString Octets(const std::string& a, const std::string& b, const std::string& c,
               const std::string& d) {
    return Html::Escaped(a + "." + b + "." + c + "." + d);
}

QString Mono(const QString& escaped) {
    return QStringLiteral("<span class=\"mono\">%1</span>").arg(escaped);
}

// "0x000011AC (4524)"
QString ChecksumText(std::uint32_t sum) {
    return QStringLiteral("0x%1 (%2)")
        .arg(QString::number(sum, 16).toUpper().rightJustified(8, QLatin1Char('0')))
        .arg(sum);
}

QString GenerationText(const Html& h, int generation) {
    return h.T(generation == 1 ? Text::DeviceGeneration1 : Text::DeviceGeneration0);
}

void Header(Html& h, const CommissioningReport& r) {
    h.Heading(1, h.T(Text::ReportTitle));
    h.BeginFacts();
    h.Fact(h.T(Text::ReportConfiguration),
           QStringLiteral("<b>%1</b>").arg(Html::Escaped(r.configurationName)));
    h.Fact(h.T(Text::ReportDateAndTime), Html::Escaped(r.createdAt));
    h.Fact(h.T(Text::ReportConfiguratorVersion), Html::Escaped(r.programVersion));
    h.Fact(h.T(Text::ReportHardwareGeneration),
           GenerationText(h, r.communication.deviceIndex).toHtmlEscaped());
    h.EndTable();
}

void Communication(Html& h, const CommissioningReport& r) {
    const auto& c = r.communication;
    const auto& f = c.texts;
    const auto onOff = [&h](bool on) {
        return h.T(on ? Text::ReportOn : Text::ReportOff).toHtmlEscaped();
    };
    h.Heading(2, h.T(Text::CommTitle));
    if (!r.hasCommunicationFile) h.Paragraph(h.T(Text::ReportNotSetYet), "warning");
    h.BeginFacts();
    h.Group(h.T(Text::SelectDeviceBox));
    h.Fact(h.T(Text::SelectDeviceBox), GenerationText(h, c.deviceIndex).toHtmlEscaped());
    h.Group(h.T(Text::ProfibusSlaveBox));
    h.Fact(h.T(Text::ProfibusIdLabel), Html::Escaped(f.Profi_ID));
    h.Fact(h.T(Text::BaudrateLabel), QStringLiteral("Auto Baudrate"));
    h.Fact(h.T(Text::BytesInLabel), Html::Escaped(f.Profi_NB_IN));
    h.Fact(h.T(Text::BytesOutLabel), Html::Escaped(f.Profi_NB_OUT));
    h.Group(h.T(Text::ModbusTcpSlaveBox));
    h.Fact(h.T(Text::IpAddressLabel), Octets(f.TCP_IP_1, f.TCP_IP_2, f.TCP_IP_3, f.TCP_IP_4));
    h.Fact(h.T(Text::SubnetMaskLabel), Octets(f.TCP_SM_1, f.TCP_SM_2, f.TCP_SM_3, f.TCP_SM_4));
    // The gateway octets mean something only while GATEWAY is ticked.
    h.Fact(h.T(Text::GatewayCheck),
           c.gatewayOn ? Octets(f.TCP_GA_1, f.TCP_GA_2, f.TCP_GA_3, f.TCP_GA_4) : onOff(false));
    h.Fact(h.T(Text::PortLabel), Html::Escaped(f.TCP_PORT));
    // The dialog shows the option of the selected generation only.
    if (c.deviceIndex == 1) {
        h.Fact(h.T(Text::ReadWithInputRegsCheck), onOff(c.readWithInputRegs));
    } else {
        h.Fact(h.T(Text::WriteRegsReadableCheck), onOff(c.writeRegsReadable));
    }
    h.EndTable();
}

void Image(Html& h, const CommissioningReport& r) {
    const ReportImage& image = r.image;
    h.Heading(2, h.T(Text::ReportImage));
    if (!image.compiled) {
        h.Paragraph(h.T(Text::ReportImageRefused) + QStringLiteral(" ") +
                        QString::fromStdString(image.refusal),
                    "error");
        return;
    }
    h.BeginFacts();
    h.Fact(h.T(Text::ReportHardwareGeneration),
           GenerationText(h, image.generation).toHtmlEscaped());
    h.Fact(h.T(Text::ReportImageLength), QString::number(image.length));
    h.Fact(h.T(Text::ReportChecksum), image.checksum ? Mono(ChecksumText(*image.checksum))
                                                     : h.T(Text::ReportNone).toHtmlEscaped());
    h.Fact(QStringLiteral("SHA-256"), Mono(QString::fromStdString(image.sha256)));
    h.EndTable();
}

void Master(Html& h, const CommissioningReport& r) {
    h.Heading(2, h.T(Text::ReportMaster));
    h.BeginFacts();
    h.Fact(h.T(Text::ReportVendor), QString::fromLatin1(kGsdVendorName));
    h.Fact(h.T(Text::ReportModel), QString::fromLatin1(kGsdModelName));
    h.Fact(h.T(Text::ReportIdentNumber), Mono(QString::fromLatin1(kGsdIdentNumber)));
    h.EndTable();
    if (!r.gsd.available) {
        h.Paragraph(QString::fromStdString(r.gsd.refusal), "error");
        return;
    }
    if (r.gsd.modules.empty()) {
        h.Paragraph(h.T(Text::ReportModule) + QStringLiteral(": ") + h.T(Text::ReportNone));
        return;
    }
    h.Raw(QStringLiteral("<p></p>\n"));
    h.BeginData({h.T(Text::ReadColumnNumber), h.T(Text::ReportModule), h.T(Text::ReportBytes)});
    for (const GsdModule& m : r.gsd.modules) {
        // The blanks inside the module name are part of the line the master's tool reads.
        h.Row({QString::number(m.number),
               QStringLiteral("<span class=\"mono\" style=\"white-space: pre\">%1</span>")
                   .arg(Html::Escaped(m.line)),
               QString::number(m.length)});
    }
    h.EndData();
}

void Findings(Html& h, const CommissioningReport& r) {
    h.Heading(2, h.T(Text::ReportFindings));
    if (r.findings.empty()) {
        h.Paragraph(h.T(Text::ReportNoFindings));
        return;
    }
    h.Raw(QStringLiteral("<ul>\n"));
    for (const ReportFinding& f : r.findings) {
        h.Raw(QStringLiteral("<li class=\"%1\"><b>%2:</b> %3</li>\n")
                  .arg(QLatin1String(f.error ? "error" : "warning"),
                       h.T(f.error ? Text::ReportError : Text::ReportWarning).toHtmlEscaped(),
                       Html::Escaped(f.text)));
    }
    h.Raw(QStringLiteral("</ul>\n"));
}

void ByteMapSection(Html& h, const QString& source, QSize size) {
    // A page of its own, so the heading never stays behind at the foot of the summary page.
    h.Raw(QStringLiteral("<h2 class=\"newpage\">%1</h2>\n")
              .arg(h.T(Text::ReportByteMap).toHtmlEscaped()));
    h.Raw(QStringLiteral("<p><img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"%4\"></p>\n")
              .arg(source.toHtmlEscaped())
              .arg(size.width())
              .arg(size.height())
              .arg(h.T(Text::ReportByteMap).toHtmlEscaped()));
}

void RegisterTable(Html& h, Text title, const std::vector<project::SdoRow>& rows) {
    h.Heading(3, h.T(title));
    if (rows.empty()) {
        h.Paragraph(h.T(Text::ReportNone));
        return;
    }
    h.BeginData({h.T(Text::ReadColumnNumber), h.T(Text::ReadColumnRegister),
                 h.T(Text::ReadColumnHigh), h.T(Text::ReadColumnLow),
                 h.T(Text::ReadColumnMnemonic)});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const project::SdoRow& row = rows[i];
        h.Row({QString::number(i + 1), Html::Escaped(row.Address), Html::Escaped(row.Add_Profi_Hi),
               Html::Escaped(row.Add_Profi_Lo), Html::Escaped(row.Mnemonic)});
    }
    h.EndData();
}

}  // namespace

QString ReportHtml(const CommissioningReport& report, const UiTextTable& texts,
                   const QString& pictureSource, QSize pictureSize) {
    Html h(texts);
    h.Raw(QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1 - "
                         "%2</title>\n<style>\n%3</style>\n</head>\n<body>\n")
              .arg(h.T(Text::ReportTitle).toHtmlEscaped(), Html::Escaped(report.configurationName),
                   QLatin1String(kStyle)));
    Header(h, report);
    Communication(h, report);
    Image(h, report);
    Master(h, report);
    Findings(h, report);
    ByteMapSection(h, pictureSource, pictureSize);
    h.Heading(2, h.T(Text::ReportRegisterMap));
    RegisterTable(h, Text::ModbusReadTab, report.map.in);
    RegisterTable(h, Text::ModbusWriteTab, report.map.out);
    h.Raw(QStringLiteral("</body>\n</html>\n"));
    return h.Take();
}

}  // namespace tessel::outputs
