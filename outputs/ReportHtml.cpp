// The commissioning report as one HTML document, for a browser to show and print.
#include "outputs/ReportHtml.h"

namespace tessel::outputs {
namespace {

using Kind = ReportBlock::Kind;

// The class names group, mono, newpage, warning and error must match the strings written by the
// functions below. The colours repeat those of ReportPdf.cpp (#1f3f66 is kHeadingInk there), so a
// change belongs in both. In mono cells, pre-wrap keeps runs of spaces, and overflow-wrap lets a
// long digest break anywhere instead of widening the table.
constexpr const char* kStyle =
    "body { font-family: 'DejaVu Sans', Verdana, sans-serif; font-size: 9pt; color: #000; "
    "max-width: 180mm; margin: 12px auto; }\n"
    "h1 { font-size: 17pt; margin: 0 0 6px 0; }\n"
    "h2 { font-size: 12.5pt; margin: 16px 0 4px 0; color: #1f3f66; }\n"
    "h3 { font-size: 10pt; margin: 8px 0 3px 0; }\n"
    "table { border-collapse: collapse; width: 100%; margin-bottom: 6px; }\n"
    "th, td { border: 1px solid #8c8c8c; padding: 2px 5px; vertical-align: top; "
    "text-align: left; }\n"
    "th { background-color: #dde4ee; }\n"
    "td.group { background-color: #f0f0f0; font-weight: bold; }\n"
    ".mono { font-family: 'DejaVu Sans Mono', monospace; font-size: 8.5pt; "
    "white-space: pre-wrap; overflow-wrap: anywhere; }\n"
    "ul { padding-left: 0; list-style: none; margin: 0; }\n"
    "li { margin: 2px 0; }\n"
    ".warning { color: #8a5a00; }\n"
    ".error { color: #b00000; }\n"
    "img { max-width: 100%; height: auto; }\n"
    "@page { size: A4; margin: 15mm; }\n"
    "@media print { body { margin: 0; max-width: none; } h2.newpage { break-before: page; } }\n"
    "thead { display: table-header-group; }\n";

// Escapes <, >, & and the double quote but not the apostrophe, so attribute values built from it
// have to stand in double quotes.
QString Escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// The result starts with a space because it is placed straight after the tag name; a normal tone
// adds nothing, leaving a plain <p> or <li>.
QString ToneClass(Tone tone) {
    switch (tone) {
        case Tone::Warning:
            return QStringLiteral(" class=\"warning\"");
        case Tone::Error:
            return QStringLiteral(" class=\"error\"");
        case Tone::Normal:
            break;
    }
    return {};
}

QString Cell(const char* tag, const ReportCell& cell) {
    // One arg call with several values replaces all markers in a single pass, so a cell text such
    // as "%1" stays as it is.
    return QStringLiteral("<%1%2>%3</%1>")
        .arg(QLatin1String(tag), cell.mono ? QStringLiteral(" class=\"mono\"") : QString(),
             Escaped(cell.text));
}

QString Columns(const std::vector<int>& widths) {
    QString html = QStringLiteral("<colgroup>");
    // The last percent sign is literal CSS: a share of 30 gives "width: 30%".
    for (const int w : widths) html += QStringLiteral("<col style=\"width: %1%\">").arg(w);
    return html + QStringLiteral("</colgroup>\n");
}

QString Facts(const ReportBlock& b) {
    QString html = QStringLiteral("<table>\n") + Columns(b.widths);
    for (const auto& row : b.rows) {
        // A row of one cell spans both columns as a group title. Any other row needs at least two
        // cells, as both are read unchecked.
        if (row.size() == 1) {
            html += QStringLiteral("<tr><td class=\"group\" colspan=\"2\">%1</td></tr>\n")
                        .arg(Escaped(row[0].text));
        } else {
            html += QStringLiteral("<tr>") + Cell("td", row[0]) + Cell("td", row[1]) +
                    QStringLiteral("</tr>\n");
        }
    }
    return html + QStringLiteral("</table>\n");
}

// The header row in <thead>, so a printed table repeats it on every page.
QString Table(const ReportBlock& b) {
    QString html = QStringLiteral("<table>\n") + Columns(b.widths) + QStringLiteral("<thead><tr>");
    for (const QString& c : b.columns) html += QStringLiteral("<th>%1</th>").arg(Escaped(c));
    html += QStringLiteral("</tr></thead>\n<tbody>\n");
    // Rows are not padded or cut to the number of columns; each has to bring one cell per column
    // itself.
    for (const auto& row : b.rows) {
        html += QStringLiteral("<tr>");
        for (const ReportCell& cell : row) html += Cell("td", cell);
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</tbody>\n</table>\n");
}

// Only a Heading acts on newPage here, and an Item yields a bare <li> that relies on ReportHtml
// for the list around it.
QString Block(const ReportBlock& b, const QString& pictureSource, QSize pictureSize) {
    switch (b.kind) {
        case Kind::Title:
            return QStringLiteral("<h1>%1</h1>\n").arg(Escaped(b.text));
        case Kind::Heading:
            return QStringLiteral("<h2%1>%2</h2>\n")
                .arg(b.newPage ? QStringLiteral(" class=\"newpage\"") : QString(), Escaped(b.text));
        case Kind::SubHeading:
            return QStringLiteral("<h3>%1</h3>\n").arg(Escaped(b.text));
        case Kind::Facts:
            return Facts(b);
        case Kind::Table:
            return Table(b);
        case Kind::Paragraph:
            return QStringLiteral("<p%1>%2</p>\n").arg(ToneClass(b.tone), Escaped(b.text));
        case Kind::Item:
            return QStringLiteral("<li%1><b>%2:</b> %3</li>\n")
                .arg(ToneClass(b.tone), Escaped(b.label), Escaped(b.text));
        case Kind::ByteMap:
            // The size is in logical pixels, so the picture ReportHtmlFile draws at twice that
            // size shows at normal size but prints sharper.
            return QStringLiteral("<p><img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"\"></p>\n")
                .arg(Escaped(pictureSource))
                .arg(pictureSize.width())
                .arg(pictureSize.height());
    }
    return {};
}

}  // namespace

QString ReportHtml(const std::vector<ReportBlock>& blocks, const QString& subject,
                   const QString& pictureSource, QSize pictureSize) {
    // The style sheet goes in unescaped, since escaping would break its quotes. The declared
    // charset matches the UTF-8 that ReportHtmlFile encodes to.
    QString html = QStringLiteral(
                       "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>%1</title>\n<style>\n%2</style>\n</head>\n<body>\n")
                       .arg(Escaped(subject), QLatin1String(kStyle));
    bool inList = false;
    for (const ReportBlock& b : blocks) {
        // Consecutive items form one list.
        if (b.kind == Kind::Item && !inList) html += QStringLiteral("<ul>\n");
        // The list has to close before the next block is written: Item, Item, Paragraph gives
        // <ul>, two entries, </ul>, then <p>.
        if (b.kind != Kind::Item && inList) html += QStringLiteral("</ul>\n");
        inList = b.kind == Kind::Item;
        html += Block(b, pictureSource, pictureSize);
    }
    // A list still open after the last block is closed here, as no later block does it.
    if (inList) html += QStringLiteral("</ul>\n");
    return html + QStringLiteral("</body>\n</html>\n");
}

}  // namespace tessel::outputs
