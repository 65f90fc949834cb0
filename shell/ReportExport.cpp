// The Report tool button: asks for a file name and writes the open configuration's report.
#include "shell/ReportExport.h"

#include <chrono>

#include "app/AppState.h"
#include "outputs/CommissioningReport.h"
#include "outputs/ReportWriter.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"
#include "platform/TimeText.h"
#include "project/FileFaultText.h"

namespace tessel::outputs {
namespace {

constexpr const char* kReportFilter = "PDF (*.pdf);;HTML (*.html *.htm)";

}  // namespace

std::optional<std::filesystem::path> SaveReport(AppState& state, platform::Prompts& prompts,
                                                QWidget* parent) {
    using platform::Q;
    // Gathered first: a configuration that cannot be read is reported before a file is asked for.
    const project::Configuration config = project::ReadConfiguration(state.Active.Folder());
    project::ThrowFileFaults(config, state.UiTexts);
    const auto report =
        GatherReport(config, project::ReadLoopCheck(state.Active.Folder()), state.Active.Name(),
                     platform::LocalTimeText(std::chrono::system_clock::now()), state.UiTexts);
    const QString chosen =
        prompts.SaveFileName(parent, Q(platform::PathToUtf8(state.SaveTo.For(SavedFile::Report))),
                             QString::fromLatin1(kReportFilter));
    const auto file = platform::FileToWrite(prompts, parent, chosen, WithReportExtension,
                                            Q(state.T(Text::OverwriteFileQuestion)));
    if (!file) return std::nullopt;
    state.SaveTo.Remember(SavedFile::Report, *file);
    WriteReport(*file, *ReportFormatOf(platform::PathToUtf8(*file)), report, state.UiTexts);
    return file;
}

}  // namespace tessel::outputs
