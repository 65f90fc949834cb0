// How long one showing of the Set Access dialog takes with 244 used rows in each table: reading
// ParGen.xml and sdo.xml, filling both tables and validating them (what OK checks). Runs on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise; prints the figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>
#include <QApplication>
#include <QTableWidget>

#include "app/AppState.h"
#include "editors/RegisterMapDialog.h"
#include "editors/TableRows.h"
#include "localisation/UiTexts.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "project/ParGenFile.h"
#include "project/RegisterMapModel.h"
#include "project/SdoFile.h"
#include "support/FakePrompts.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 50;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A full map: every row used, with a mnemonic, inside the bounds so validation runs to the end.
tessel::project::SdoMap FullMap() {
    tessel::project::SdoMap map;
    for (int i = 0; i < tessel::project::kAccessRows; ++i) {
        const std::string n = std::to_string(i);
        map.in.push_back({std::to_string(1000 + i), n, n, "Input register " + n});
        map.out.push_back({std::to_string(2000 + i), n, n, "Output register " + n});
    }
    return map;
}

// Empties both tables, so that every showing writes every cell as a first showing does.
void ClearTables(tessel::RegisterMapDialog& dlg) {
    const auto empty =
        tessel::project::EmptyGrid(tessel::project::kAccessRows, tessel::project::kAccessColumns);
    tessel::GridToTable(empty, *dlg.ASG_Read);
    tessel::GridToTable(empty, *dlg.ASG_Write);
}

void Print(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %7.2f ms   min %7.2f ms   max %7.2f ms   (%zu rounds)\n", what,
                ms[ms.size() / 2], ms.front(), ms.back(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const auto dir = std::filesystem::temp_directory_path() /
                     ("tessel-setaccess-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    tessel::AppState state;
    tessel::FillDefaultTexts(state.UiTexts);
    state.Active.Open(dir.parent_path(), tessel::platform::PathToUtf8(dir.filename()));
    tessel::project::WriteParGen(state.Active.ParGenPath(), tessel::project::ParGenFields{});
    tessel::project::WriteSdo(state.Active.SdoPath(), FullMap());

    tessel::platform::FakePrompts prompts;
    auto start = Clock::now();
    tessel::RegisterMapDialog dlg(state.UiTexts, state.Active, state.SaveTo, prompts);
    std::printf("%-44s %7.2f ms\n", "creating the dialog (once per run)", MillisecondsSince(start));

    std::vector<double> fill, validate, showing, visible;
    for (int round = 0; round < kRounds; ++round) {
        ClearTables(dlg);
        start = Clock::now();
        const bool filled = dlg.LoadFromFiles();
        const double filledAt = MillisecondsSince(start);
        const bool valid = dlg.Validate();
        const double total = MillisecondsSince(start);
        if (!filled || !valid || !prompts.errors.empty()) {
            std::fprintf(stderr, "the showing failed\n");
            return 1;
        }
        fill.push_back(filledAt);
        validate.push_back(total - filledAt);
        showing.push_back(total);
    }
    for (int round = 0; round < kRounds; ++round) {
        ClearTables(dlg);
        start = Clock::now();
        dlg.show();  // fills through LoadFromFiles, as a showing does
        QApplication::processEvents();
        visible.push_back(MillisecondsSince(start));
        dlg.hide();
        QApplication::processEvents();
    }

    std::printf("2 x %d used rows, %s platform\n", tessel::project::kAccessRows,
                qPrintable(QApplication::platformName()));
    Print("fill (read both files, fill both tables)", fill);
    Print("Validate (validate both tables)", validate);
    Print("one showing: fill + Validate", showing);
    Print("show, fill and paint the window", visible);

    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
