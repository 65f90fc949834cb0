// The commissioning report written as PDF (A4, numbered pages) or as one self-contained HTML file.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include <QByteArray>

#include "localisation/UiTexts.h"
#include "outputs/CommissioningReport.h"

namespace tessel::outputs {

enum class ReportFormat { Pdf, Html };

// The form a file name asks for: ".pdf" gives PDF, ".html" or ".htm" HTML (any letter case);
// any other name gives no value.
std::optional<ReportFormat> ReportFormatOf(const std::string& fileName);

// The name a report chosen in the file dialog is saved under: unchanged when its form is known,
// otherwise with ".pdf" appended.
std::string WithReportExtension(const std::string& chosen);

// The report as a PDF document: A4 portrait, 15 mm margins, every page numbered "Page n / N" in
// the language of `texts`, table header rows repeated on each page.
QByteArray ReportPdf(const CommissioningReport& report, const UiTextTable& texts);

// The report as one HTML file in UTF-8, the byte map embedded as a PNG data URL.
QByteArray ReportHtmlFile(const CommissioningReport& report, const UiTextTable& texts);

// The report in `format`: ReportPdf or ReportHtmlFile.
QByteArray ReportBytes(ReportFormat format, const CommissioningReport& report,
                       const UiTextTable& texts);

// Writes the report in `format` to `file`, replacing an existing file atomically, so a failure
// leaves no partial file. Throws platform::FileError naming the path and the reason.
// ReportPdf, ReportHtmlFile and WriteReport need a QGuiApplication (fonts and painting).
void WriteReport(const std::filesystem::path& file, ReportFormat format,
                 const CommissioningReport& report, const UiTextTable& texts);

}  // namespace tessel::outputs
