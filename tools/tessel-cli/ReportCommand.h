// tessel-cli report: the commissioning report of a configuration folder as PDF or HTML.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include <QByteArray>
#include <QGuiApplication>

#include "localisation/UiTexts.h"
#include "outputs/ReportWriter.h"

namespace tessel::cli {

// Usage line and help paragraph of the command, for the program's own usage and help texts.
inline constexpr const char* kReportUsage = "tessel-cli report DIR FILE.pdf|FILE.html";
inline constexpr const char* kReportHelp =
    "  tessel-cli report DIR FILE.pdf|FILE.html\n"
    "      Writes the commissioning report of the configuration folder DIR: communication\n"
    "      settings, register map, PROFIBUS byte map, what the PROFIBUS master needs from the\n"
    "      GSD file, the image Update Device would load (compiled in memory: DIR/bin/bank.bin\n"
    "      is not touched) and the configuration check's findings. The name's extension chooses\n"
    "      the form: PDF (A4) or one self-contained HTML file. The texts are in the language the\n"
    "      configurator beside this program uses. An existing file is replaced; on a failure no\n"
    "      file is left. Prints the path written.\n";

// Makes commissioning reports of configuration folders, in the language the configurator beside
// this program uses. It holds the GUI application that fonts and painting need (no display is
// needed): one a program, made and used on its main thread.
class ReportMaker {
  public:
    explicit ReportMaker(const std::filesystem::path& programDir);
    ~ReportMaker();
    ReportMaker(const ReportMaker&) = delete;
    ReportMaker& operator=(const ReportMaker&) = delete;

    // The report of the configuration folder DIR, named after the folder, dated now. Throws what
    // reading the folder throws.
    QByteArray Make(const std::filesystem::path& dir, outputs::ReportFormat format) const;

  private:
    std::unique_ptr<QGuiApplication> app_;
    UiTextTable texts_;
};

// Runs the command. Returns the exit status: 0 written, 1 failed (the reason on standard error),
// 2 a file name that asks for neither form.
int Report(const std::filesystem::path& dir, const std::string& file,
           const std::filesystem::path& programDir);

}  // namespace tessel::cli
