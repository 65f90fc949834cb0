// The commissioning report as one HTML document, for a browser to show and print.
#pragma once
#include <vector>

#include <QSize>
#include <QString>

#include "outputs/ReportBlocks.h"

namespace tessel::outputs {

// The blocks as an HTML document titled `subject`, every text escaped. The byte map picture is
// referred to as `pictureSource` (a data URL makes the file self-contained) and shown at
// `pictureSize` logical pixels. Tables carry their header rows in <thead>, so a printed table
// repeats them on every page.
QString ReportHtml(const std::vector<ReportBlock>& blocks, const QString& subject,
                   const QString& pictureSource, QSize pictureSize);

}  // namespace tessel::outputs
