// The commissioning report written as PDF (A4, numbered pages) or as one self-contained HTML file.
#include "outputs/ReportWriter.h"

#include <algorithm>
#include <cctype>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include "outputs/ByteMapPicture.h"
#include "outputs/ReportHtml.h"
#include "platform/AtomicFile.h"

namespace tessel::outputs {
namespace {

// The document is laid out at 96 logical pixels per inch and scaled onto the PDF's resolution.
constexpr qreal kLayoutDpi = 96.0;
constexpr int kPdfDpi = 300;
constexpr qreal kMarginMm = 15.0;
constexpr qreal kFooterHeight = 24.0;  // logical pixels under the text of each page
constexpr qreal kPicturePixelRatio = 3.0;
constexpr const char* kPictureResource = "bytemap.png";

bool EndsWithNoCase(const std::string& text, std::string_view tail) {
    if (text.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(),
                      text.end() - static_cast<std::ptrdiff_t>(tail.size()), [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

QImage Picture(const CommissioningReport& r, const UiTextTable& texts) {
    return ByteMapPicture(r.byteMap, r.byteIn, r.byteOut, texts, kPicturePixelRatio);
}

QSize LogicalSize(const QImage& image) {
    return (QSizeF(image.size()) / image.devicePixelRatio()).toSize();
}

// Without shaping no ligatures form, so every word of the PDF stays searchable as typed.
QFont ReportFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// "Page 2 / 7" and the report's subject at the foot of each page.
void PaintFooter(QPainter& p, const QRectF& area, const QString& subject, const QString& page) {
    p.save();
    QFont font = ReportFont();
    font.setPixelSize(9);
    p.setFont(font);
    p.setPen(QColor(90, 90, 90));
    p.drawLine(area.topLeft() + QPointF(0, 4), area.topRight() + QPointF(0, 4));
    p.drawText(area.adjusted(0, 6, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, subject);
    p.drawText(area.adjusted(0, 6, 0, 0), Qt::AlignRight | Qt::AlignVCenter, page);
    p.restore();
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

QByteArray ReportPdf(const CommissioningReport& report, const UiTextTable& texts) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setCreator(QStringLiteral("Tessel CX4810"));
    pdf.setTitle(
        QString::fromStdString(texts[Text::ReportTitle] + " - " + report.configurationName));
    pdf.setResolution(kPdfDpi);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                  QPageLayout::Millimeter));

    // Layout in logical pixels: the printable area at 96 dpi, less the footer.
    const QRect paint = pdf.pageLayout().paintRectPixels(pdf.resolution());
    const qreal scale = pdf.resolution() / kLayoutDpi;
    const QSizeF page(paint.width() / scale, paint.height() / scale);
    const QSizeF body(page.width(), page.height() - kFooterHeight);

    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setDefaultFont(ReportFont());
    const QImage picture = Picture(report, texts);
    doc.addResource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(kPictureResource)),
                    picture);
    doc.setHtml(
        ReportHtml(report, texts, QString::fromLatin1(kPictureResource), LogicalSize(picture)));
    doc.setPageSize(body);

    const int pages = doc.pageCount();
    const QString subject = QString::fromStdString(
        texts[Text::ReportTitle] + " - " + report.configurationName + " - " + report.createdAt);
    QPainter p(&pdf);
    p.scale(scale, scale);
    for (int i = 0; i < pages; ++i) {
        if (i > 0) pdf.newPage();
        const QRectF visible(0, i * body.height(), body.width(), body.height());
        p.save();
        p.translate(0, -visible.top());
        p.setClipRect(visible);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = visible;
        doc.documentLayout()->draw(&p, context);
        p.restore();
        const QString pageText =
            QString::fromStdString(texts[Text::PageLabel]) + QString::number(i + 1) +
            QString::fromStdString(texts[Text::PageOf]) + QString::number(pages);
        PaintFooter(p, QRectF(0, body.height(), page.width(), kFooterHeight), subject, pageText);
    }
    p.end();
    return bytes;
}

QByteArray ReportHtmlFile(const CommissioningReport& report, const UiTextTable& texts) {
    const QImage picture = Picture(report, texts);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QString source =
        QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    return ReportHtml(report, texts, source, LogicalSize(picture)).toUtf8();
}

void WriteReport(const std::filesystem::path& file, ReportFormat format,
                 const CommissioningReport& report, const UiTextTable& texts) {
    const QByteArray bytes =
        format == ReportFormat::Pdf ? ReportPdf(report, texts) : ReportHtmlFile(report, texts);
    platform::WriteFileAtomic(
        file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace tessel::outputs
