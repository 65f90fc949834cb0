// The commissioning report as a sequence of blocks in the language in use, which the PDF and the
// HTML form each render in their own way.
#pragma once
#include <vector>

#include <QString>

#include "localisation/UiTexts.h"
#include "outputs/CommissioningReport.h"

namespace tessel::outputs {

// How a text is marked: as it is, or as a warning or an error.
enum class Tone { Normal, Warning, Error };

struct ReportCell {
    QString text;
    bool mono = false;  // a value to copy exactly: digest, checksum, GSD module line
};

struct ReportBlock {
    enum class Kind {
        Title,       // the report's title, `text`
        Heading,     // a section, `text`; `newPage` starts it on a page of its own
        SubHeading,  // a part of a section, `text`
        Facts,       // label and value rows; a row of one cell is a group title over both
        Table,       // `columns` over `rows`; the header row repeats on each page
        Paragraph,   // `text` in `tone`
        Item,        // one list entry: `label` in bold, then `text`, both in `tone`
        ByteMap,     // the byte map picture (outputs/ByteMapPicture.h)
    };
    Kind kind = Kind::Paragraph;
    QString text, label;
    Tone tone = Tone::Normal;
    bool newPage = false;
    std::vector<QString> columns;
    std::vector<int> widths;  // Facts and Table: each column's share of the width, in percent
    std::vector<std::vector<ReportCell>> rows;
};

// The blocks of the report, every text from `texts` or from the configuration as it is (no
// markup: each form escapes what it needs).
std::vector<ReportBlock> ReportBlocks(const CommissioningReport& report, const UiTextTable& texts);

// "Commissioning Report - NAME", the report's title in documents' metadata and page footers.
QString ReportSubject(const CommissioningReport& report, const UiTextTable& texts);

}  // namespace tessel::outputs
