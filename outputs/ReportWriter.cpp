// The commissioning report written as PDF (A4, numbered pages) or as one self-contained HTML file.
#include "outputs/ReportWriter.h"

#include <algorithm>
#include <cctype>

#include <QBuffer>

#include "outputs/ByteMapPicture.h"
#include "outputs/ReportBlocks.h"
#include "outputs/ReportHtml.h"
#include "platform/AtomicFile.h"

namespace tessel::outputs {
namespace {

// The picture in the HTML file is drawn at twice its size (about 190 dots per inch on paper), and
// compressed at a middle level: the highest level takes five times as long for 7 % less.
constexpr qreal kPicturePixelRatio = 2.0;
constexpr int kPngQuality = 50;

bool EndsWithNoCase(const std::string& text, std::string_view tail) {
    if (text.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(),
                      text.end() - static_cast<std::ptrdiff_t>(tail.size()), [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

}  // namespace

std::optional<ReportFormat> ReportFormatOf(const std::string& fileName) {
    if (EndsWithNoCase(fileName, ".pdf")) return ReportFormat::Pdf;
    if (EndsWithNoCase(fileName, ".html") || EndsWithNoCase(fileName, ".htm")) {
        return ReportFormat::Html;
    }
    return std::nullopt;
}

std::string WithReportExtension(const std::string& chosen) {
    return ReportFormatOf(chosen) ? chosen : chosen + ".pdf";
}

QByteArray ReportHtmlFile(const CommissioningReport& report, const UiTextTable& texts) {
    const QImage picture =
        ByteMapPicture(report.byteMap, report.byteIn, report.byteOut, texts, kPicturePixelRatio);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG", kPngQuality);
    const QString source =
        QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    return ReportHtml(ReportBlocks(report, texts), ReportSubject(report, texts), source,
                      ByteMapPictureSize(report.byteMap))
        .toUtf8();
}

QByteArray ReportBytes(ReportFormat format, const CommissioningReport& report,
                       const UiTextTable& texts) {
    return format == ReportFormat::Pdf ? ReportPdf(report, texts) : ReportHtmlFile(report, texts);
}

void WriteReport(const std::filesystem::path& file, ReportFormat format,
                 const CommissioningReport& report, const UiTextTable& texts) {
    const QByteArray bytes = ReportBytes(format, report, texts);
    platform::WriteFileAtomic(
        file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace tessel::outputs
