// The commissioning report as one HTML text, for the PDF layout and for the HTML file alike.
#pragma once
#include <QSize>
#include <QString>

#include "localisation/UiTexts.h"
#include "outputs/CommissioningReport.h"

namespace tessel::outputs {

// The whole report as an HTML document in the language of `texts`: every value the configuration
// holds is escaped. The byte map picture is referred to as `pictureSource` (a resource name or a
// data URL) and shown at `pictureSize` logical pixels. Tables carry their header rows in <thead>,
// so a paginated layout repeats them on every page.
QString ReportHtml(const CommissioningReport& report, const UiTextTable& texts,
                   const QString& pictureSource, QSize pictureSize);

}  // namespace tessel::outputs
