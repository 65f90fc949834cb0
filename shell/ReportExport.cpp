// The Report tool button: asks for a file name and writes the open configuration's report.
#include "shell/ReportExport.h"

#include <chrono>
#include <system_error>

#include "app/AppState.h"
#include "outputs/CommissioningReport.h"
#include "outputs/ReportWriter.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"

namespace tessel::outputs {
namespace {

constexpr const char* kReportFilter = "PDF (*.pdf);;HTML (*.html *.htm)";

}  // namespace

void SaveReport(const AppState& state, platform::Prompts& prompts, QWidget* parent) {
    using platform::Q;
    const QString chosen = prompts.SaveFileName(
        parent, Q(platform::PathToUtf8(state.Active.Folder())), QString::fromLatin1(kReportFilter));
    if (chosen.isEmpty()) return;
    const std::string name = WithReportExtension(platform::S(chosen));
    const auto file = platform::PathFromUtf8(name);
    if (platform::FileExists(file) &&
        !prompts.Confirm(parent, Q(state.T(Text::OverwriteFileQuestion)))) {
        return;
    }
    const auto report =
        GatherReport(state.Active.Folder(), state.Active.Name(),
                     LocalTimeText(std::chrono::system_clock::now()), state.UiTexts);
    WriteReport(file, *ReportFormatOf(name), report, state.UiTexts);
}

}  // namespace tessel::outputs
