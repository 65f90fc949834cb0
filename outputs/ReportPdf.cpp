// The commissioning report as a PDF: A4 pages painted block by block, the header row of a table
// repeated on each page it runs over, every page numbered.
#include <functional>

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include "outputs/ByteMapPicture.h"
#include "outputs/ReportBlocks.h"
#include "outputs/ReportWriter.h"

namespace tessel::outputs {
namespace {

using Kind = ReportBlock::Kind;

// Pages are laid out in logical pixels of 1/96 inch and painted onto the PDF's finer grid.
constexpr qreal kLayoutDpi = 96.0;
constexpr int kPdfDpi = 300;
constexpr qreal kMarginMm = 15.0;
constexpr qreal kFooterHeight = 26.0;
constexpr qreal kCellPadX = 5.0;
constexpr qreal kCellPadY = 2.5;
constexpr qreal kGapAfterTable = 8.0;
constexpr qreal kGapAfterParagraph = 5.0;
constexpr qreal kItemGap = 2.0;

const QColor kInk(0, 0, 0);
const QColor kRule(140, 140, 140);
const QColor kHeaderFill(0xDD, 0xE4, 0xEE);
const QColor kGroupFill(0xF0, 0xF0, 0xF0);
const QColor kHeadingInk(0x1F, 0x3F, 0x66);

QColor ToneColour(Tone tone) {
    switch (tone) {
        case Tone::Warning:
            return {0x8A, 0x5A, 0x00};
        case Tone::Error:
            return {0xB0, 0x00, 0x00};
        case Tone::Normal:
            break;
    }
    return kInk;
}

// Without shaping no ligatures form, so every word of the PDF stays searchable as typed; without
// hinting the measured widths are the painted ones.
QFont MakeFont(const char* family, int pixelSize, bool bold = false) {
    QFont font{QString::fromLatin1(family)};
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

struct Fonts {
    QFont body = MakeFont("DejaVu Sans", 12);
    QFont bold = MakeFont("DejaVu Sans", 12, true);
    QFont mono = MakeFont("DejaVu Sans Mono", 11);
    QFont title = MakeFont("DejaVu Sans", 23, true);
    QFont heading = MakeFont("DejaVu Sans", 17, true);
    QFont subHeading = MakeFont("DejaVu Sans", 13, true);
    QFont footer = MakeFont("DejaVu Sans", 10);
};

// A text in a box of the given width: its height when painted, and the painting.
class TextBox {
  public:
    TextBox(const QString& text, const QFont& font, qreal width, bool anywhere = false)
        : text_(text), font_(font), width_(width) {
        const QFontMetricsF fm(font);
        if (!text.contains(QLatin1Char('\n')) && fm.horizontalAdvance(text) <= width) {
            height_ = fm.height();  // one line: no wrapping to work out
        } else {
            flags_ |= anywhere ? Qt::TextWrapAnywhere : Qt::TextWordWrap;
            height_ = fm.boundingRect(QRectF(0, 0, width, 1e6), flags_, text).height();
        }
    }
    qreal Height() const { return height_; }
    void Paint(QPainter& p, QPointF at, const QColor& colour) const {
        p.setFont(font_);
        p.setPen(colour);
        p.drawText(QRectF(at, QSizeF(width_, height_ + 1)), flags_, text_);
    }

  private:
    QString text_;
    QFont font_;
    qreal width_ = 0, height_ = 0;
    int flags_ = Qt::AlignLeft | Qt::AlignTop;
};

// A piece of the flow: a height on the page and how to paint it at a given top.
struct Piece {
    qreal height = 0;
    bool keepWithNext = false;  // never the last piece on a page: headings, table headers
    bool pageBreakBefore = false;
    int table = -1;         // a row of this table: after a page break its header comes first
    bool isHeader = false;  // the header row of `table`
    std::function<void(QPainter&, qreal top)> paint;
};

// One row of cells with rules around each; `fill` paints the background of every cell.
Piece RowPiece(const std::vector<ReportCell>& cells, const std::vector<qreal>& widths,
               const Fonts& fonts, const QFont& font, const QColor& fill) {
    std::vector<TextBox> boxes;
    qreal height = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        boxes.emplace_back(cells[i].text, cells[i].mono ? fonts.mono : font,
                           widths[i] - 2 * kCellPadX, cells[i].mono);
        height = std::max(height, boxes.back().Height());
    }
    height += 2 * kCellPadY;
    Piece piece;
    piece.height = height;
    piece.paint = [boxes = std::move(boxes), widths, height, fill](QPainter& p, qreal top) {
        qreal left = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const QRectF cell(left, top, widths[i], height);
            if (fill.isValid()) p.fillRect(cell, fill);
            p.setPen(QPen(kRule, 0.6));
            p.drawRect(cell);
            boxes[i].Paint(p, cell.topLeft() + QPointF(kCellPadX, kCellPadY), kInk);
            left += widths[i];
        }
    };
    return piece;
}

std::vector<qreal> ColumnWidths(const std::vector<int>& shares, qreal width) {
    std::vector<qreal> widths;
    for (const int share : shares) widths.push_back(width * share / 100.0);
    return widths;
}

// Turns the blocks into pieces of the flow.
class Flow {
  public:
    Flow(qreal width, const ByteMap& byteMap, std::int32_t byteIn, std::int32_t byteOut,
         const UiTextTable& texts)
        : width_(width), byteMap_(byteMap), byteIn_(byteIn), byteOut_(byteOut), texts_(texts) {}

    void Add(const ReportBlock& b) {
        switch (b.kind) {
            case Kind::Title:
                TextPiece(b.text, fonts_.title, kInk, 0, 8, b.newPage);
                break;
            case Kind::Heading:
                TextPiece(b.text, fonts_.heading, kHeadingInk, 14, 5, b.newPage);
                break;
            case Kind::SubHeading:
                TextPiece(b.text, fonts_.subHeading, kInk, 6, 4, b.newPage);
                break;
            case Kind::Paragraph:
                TextPiece(b.text, fonts_.body, ToneColour(b.tone), 0, kGapAfterParagraph, false);
                pieces_.back().keepWithNext = false;
                break;
            case Kind::Item:
                Item(b);
                break;
            case Kind::Facts:
                Facts(b);
                break;
            case Kind::Table:
                Table(b);
                break;
            case Kind::ByteMap:
                Picture();
                break;
        }
    }

    const std::vector<Piece>& Pieces() const { return pieces_; }
    const std::vector<Piece>& Headers() const { return headers_; }

  private:
    // A heading or paragraph: kept with what follows (a paragraph clears that again).
    void TextPiece(const QString& text, const QFont& font, const QColor& colour, qreal above,
                   qreal below, bool newPage) {
        const TextBox box(text, font, width_);
        Piece piece;
        piece.height = above + box.Height() + below;
        piece.keepWithNext = true;
        piece.pageBreakBefore = newPage;
        piece.paint = [box, colour, above](QPainter& p, qreal top) {
            box.Paint(p, QPointF(0, top + above), colour);
        };
        pieces_.push_back(std::move(piece));
    }

    // "Warning:" in bold in a column of its own, the text beside it.
    void Item(const ReportBlock& b) {
        const qreal labelWidth = LabelColumn();
        const TextBox label(b.label + QLatin1Char(':'), fonts_.bold, labelWidth);
        const TextBox text(b.text, fonts_.body, width_ - labelWidth);
        Piece piece;
        piece.height = std::max(label.Height(), text.Height()) + kItemGap;
        piece.paint = [label, text, labelWidth, colour = ToneColour(b.tone)](QPainter& p,
                                                                             qreal top) {
            label.Paint(p, QPointF(0, top), colour);
            text.Paint(p, QPointF(labelWidth, top), colour);
        };
        pieces_.push_back(std::move(piece));
    }

    // Wide enough for the longer of the two labels in the language in use.
    qreal LabelColumn() const {
        const QFontMetricsF fm(fonts_.bold);
        qreal widest = 0;
        for (const Text t : {Text::ReportError, Text::ReportWarning}) {
            const QString label = QString::fromStdString(texts_[t]).trimmed() + QLatin1Char(':');
            widest = std::max(widest, fm.horizontalAdvance(label));
        }
        return widest + 8;
    }

    void Facts(const ReportBlock& b) {
        const auto widths = ColumnWidths(b.widths, width_);
        for (const auto& row : b.rows) {
            if (row.size() == 1) {
                pieces_.push_back(RowPiece(row, {width_}, fonts_, fonts_.bold, kGroupFill));
                pieces_.back().keepWithNext = true;
            } else {
                pieces_.push_back(RowPiece(row, widths, fonts_, fonts_.body, QColor()));
            }
        }
        pieces_.back().height += kGapAfterTable;
    }

    void Table(const ReportBlock& b) {
        const auto widths = ColumnWidths(b.widths, width_);
        const int table = static_cast<int>(headers_.size());
        std::vector<ReportCell> header;
        for (const QString& c : b.columns) header.push_back({c});
        Piece head = RowPiece(header, widths, fonts_, fonts_.bold, kHeaderFill);
        head.keepWithNext = true;
        head.table = table;
        head.isHeader = true;
        headers_.push_back(head);
        pieces_.push_back(std::move(head));
        for (const auto& row : b.rows) {
            pieces_.push_back(RowPiece(row, widths, fonts_, fonts_.body, QColor()));
            pieces_.back().table = table;
        }
        pieces_.back().height += kGapAfterTable;
    }

    void Picture() {
        Piece piece;
        piece.height = ByteMapPictureSize(byteMap_).height() + kGapAfterTable;
        piece.paint = [this](QPainter& p, qreal top) {
            p.save();
            p.translate(0, top);
            PaintByteMap(p, byteMap_, byteIn_, byteOut_, texts_);
            p.restore();
        };
        pieces_.push_back(std::move(piece));
    }

    qreal width_;
    const ByteMap& byteMap_;
    std::int32_t byteIn_, byteOut_;
    const UiTextTable& texts_;
    Fonts fonts_;
    std::vector<Piece> pieces_, headers_;
};

struct Placed {
    const Piece* piece;
    qreal top;
};
using Page = std::vector<Placed>;

// Breaks the flow into pages of `height`: a piece that does not fit starts a new page, together
// with the pieces it must stay with; a table row that starts a page gets its table's header.
std::vector<Page> Paginate(const std::vector<Piece>& pieces, const std::vector<Piece>& headers,
                           qreal height) {
    std::vector<Page> pages(1);
    qreal y = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        qreal needed = piece.height;
        for (std::size_t j = i; pieces[j].keepWithNext && j + 1 < pieces.size(); ++j)
            needed += pieces[j + 1].height;
        if (y > 0 && (piece.pageBreakBefore || y + needed > height)) {
            pages.emplace_back();
            y = 0;
            if (piece.table >= 0 && !piece.isHeader) {
                const Piece& header = headers[static_cast<std::size_t>(piece.table)];
                pages.back().push_back({&header, y});
                y += header.height;
            }
        }
        pages.back().push_back({&piece, y});
        y += piece.height;
    }
    return pages;
}

// The report's subject and date at the left of the foot of each page, "Page n / N" at the right.
void PaintFooter(QPainter& p, const QRectF& area, const QString& subject, const QString& page) {
    const QFont font = MakeFont("DejaVu Sans", 10);
    p.setFont(font);
    p.setPen(QPen(QColor(90, 90, 90), 0.6));
    p.drawLine(area.topLeft() + QPointF(0, 6), area.topRight() + QPointF(0, 6));
    const QRectF text = area.adjusted(0, 8, 0, 0);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, subject);
    p.drawText(text, Qt::AlignRight | Qt::AlignVCenter, page);
}

}  // namespace

QByteArray ReportPdf(const CommissioningReport& report, const UiTextTable& texts) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    const QString subject = ReportSubject(report, texts);
    pdf.setCreator(QStringLiteral("Tessel CX4810"));
    pdf.setTitle(subject);
    pdf.setResolution(kPdfDpi);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                  QPageLayout::Millimeter));
    const qreal scale = pdf.resolution() / kLayoutDpi;
    const QRect paint = pdf.pageLayout().paintRectPixels(pdf.resolution());
    const QSizeF page(paint.width() / scale, paint.height() / scale);
    const qreal body = page.height() - kFooterHeight;

    Flow flow(page.width(), report.byteMap, report.byteIn, report.byteOut, texts);
    for (const ReportBlock& b : ReportBlocks(report, texts)) flow.Add(b);
    const std::vector<Page> pages = Paginate(flow.Pieces(), flow.Headers(), body);

    const QString footerSubject =
        subject + QStringLiteral(" - ") + QString::fromStdString(report.createdAt);
    QPainter p(&pdf);
    p.scale(scale, scale);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) pdf.newPage();
        p.save();
        p.setClipRect(QRectF(0, 0, page.width(), body));  // a piece taller than a page is cut
        for (const Placed& placed : pages[i]) placed.piece->paint(p, placed.top);
        p.restore();
        const QString number =
            QString::fromStdString(texts[Text::PageLabel]) + QString::number(i + 1) +
            QString::fromStdString(texts[Text::PageOf]) + QString::number(pages.size());
        PaintFooter(p, QRectF(0, body, page.width(), kFooterHeight), footerSubject, number);
    }
    p.end();
    return bytes;
}

}  // namespace tessel::outputs
