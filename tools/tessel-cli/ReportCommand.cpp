// tessel-cli report: the commissioning report of a configuration folder as PDF or HTML.
#include "tools/tessel-cli/ReportCommand.h"

#include <chrono>
#include <iostream>

#include <QGuiApplication>

#include "app/AppState.h"
#include "app/ConfiguratorFolders.h"
#include "app/Settings.h"
#include "outputs/CommissioningReport.h"
#include "outputs/ReportWriter.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/TimeText.h"
#include "tools/tessel-cli/CliSupport.h"

namespace tessel::cli {
namespace {

namespace fs = std::filesystem;

// The texts in the language the configurator of this program's folders uses (its Tessel.xml and
// LANGUAGE folders, portable or installed); English when there is none.
UiTextTable TextsInUse(const fs::path& programDir) {
    AppState state;
    state.TakeFolders(ConfiguratorFolders(programDir));
    ReadSettings(state);
    UiTextTable texts;
    LoadLanguage(texts, state.LanguageDirs(), state.LanguageName);
    return texts;
}

// The configuration's name is its folder's name.
std::string ConfigurationName(const fs::path& dir) {
    fs::path p = fs::absolute(dir).lexically_normal();
    if (p.filename().empty()) p = p.parent_path();
    return platform::PathToUtf8(p.filename());
}

}  // namespace

ReportMaker::ReportMaker(const fs::path& programDir) {
    // Fonts and painting need a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tessel-cli";
    static char* argv[] = {name, nullptr};
    // Qt's own notes (a missing runtime folder and the like) are no concern of the caller.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    app_ = std::make_unique<QGuiApplication>(argc, argv);
    texts_ = TextsInUse(programDir);
}

ReportMaker::~ReportMaker() = default;

QByteArray ReportMaker::Make(const fs::path& dir, outputs::ReportFormat format) const {
    const auto report = outputs::GatherReport(
        project::ReadConfiguration(dir), project::ReadLoopCheck(dir), ConfigurationName(dir),
        platform::LocalTimeText(std::chrono::system_clock::now()), texts_);
    return outputs::ReportBytes(format, report, texts_);
}

int Report(const fs::path& dir, const std::string& file, const fs::path& programDir) {
    const auto format = outputs::ReportFormatOf(file);
    if (!format) {
        std::cerr << "usage: " << kReportUsage << "\n";
        return kExitUsage;
    }
    RequireConfigurationFolder(dir);
    const ReportMaker maker(programDir);
    const QByteArray bytes = maker.Make(dir, *format);
    platform::WriteFileAtomic(
        platform::PathFromUtf8(file),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    std::cout << file << "\n";
    return kExitOk;
}

}  // namespace tessel::cli
