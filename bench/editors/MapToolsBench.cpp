// How fast the register map tools answer with both tables full (2 x 244 rows): CSV import and
// export, a paste of a whole table, its undo, one typed cell with the byte map following it, and
// the check of the whole configuration. Each figure is the wall time of one action, the median
// of several rounds, on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>
#include <QApplication>
#include <QClipboard>
#include <QTableWidget>

#include "app/AppState.h"
#include "editors/GridEditing.h"
#include "editors/RegisterMapDialog.h"
#include "editors/RegisterTableEditing.h"
#include "localisation/UiTexts.h"
#include "outputs/ConfigChecker.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"
#include "project/ParGenFile.h"
#include "project/RegisterMapCsv.h"
#include "project/RegisterMapTransfer.h"
#include "project/SdoFile.h"
#include "support/FakePrompts.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 30;

// Both tables full, every row inside the bounds, mnemonics that need quoting now and then.
tessel::project::SdoMap FullMap() {
    tessel::project::SdoMap map;
    for (int i = 0; i < tessel::project::kAccessRows; ++i) {
        // With 244 rows the addresses run from 1000 to 1243 and from 2000 to 2243, so the two
        // tables share none, and both PROFIBUS columns run from 0 to 243. Every tenth mnemonic
        // holds a comma and quotation marks, which makes the CSV code quote and unquote.
        const std::string n = std::to_string(i);
        const std::string m = i % 10 == 0 ? "Register " + n + ", \"quoted\"" : "Register " + n;
        map.in.push_back({std::to_string(1000 + i), n, n, m});
        map.out.push_back({std::to_string(2000 + i), n, n, m});
    }
    map.inTotal = map.in.size();
    map.outTotal = map.out.size();
    return map;
}

// Runs `prepare` (not timed) and `action` (timed) kRounds times; prints the median.
void Measure(const char* what, const std::function<void()>& prepare,
             const std::function<void()>& action) {
    std::vector<double> ms;
    for (int round = 0; round < kRounds; ++round) {
        // Runs before the clock starts, so each round begins from the same state without its cost
        // entering the figure.
        prepare();
        const auto start = Clock::now();
        action();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    // Sorting serves both figures: the last element is the maximum, and with 30 rounds element 15
    // is the upper of the two middle values, not their mean.
    std::sort(ms.begin(), ms.end());
    std::printf("%-52s median %7.2f ms   max %7.2f ms\n", what, ms[ms.size() / 2], ms.back());
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the QApplication, which chooses its platform plugin when it is
    // constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using tessel::platform::Q;

    // The process id in the name keeps benches that run at the same time out of each other's
    // folder.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tessel-maptools-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    tessel::AppState state;
    tessel::FillDefaultTexts(state.UiTexts);
    state.Active.Open(dir.parent_path(), tessel::platform::PathToUtf8(dir.filename()));
    // Both project files are written before the dialog exists; the last measurement reads this
    // same folder as a whole configuration.
    tessel::project::WriteParGen(state.Active.ParGenPath(), tessel::project::ParGenFields{});
    const tessel::project::SdoMap full = FullMap();
    tessel::project::WriteSdo(state.Active.SdoPath(), full);
    const std::string csv = tessel::project::MapToCsv(full, {',', true});
    const auto csvFile = dir / "map.csv";
    tessel::platform::WriteFileAtomic(csvFile, csv);

    tessel::platform::FakePrompts prompts;
    tessel::RegisterMapDialog dlg(state.UiTexts, state.Active, state.SaveTo, prompts);
    const auto empty =
        tessel::project::EmptyGrid(tessel::project::kAccessRows, tessel::project::kAccessColumns);
    const auto clear = [&] { dlg.Editing->Load(empty, empty); };
    const auto fill = [&] { dlg.LoadFromFiles(); };

    std::printf("2 x %d used rows, CSV of %zu bytes, %s platform\n", tessel::project::kAccessRows,
                csv.size(), qPrintable(QApplication::platformName()));
    Measure(
        "CSV import, Qt-free (decode, split, check rows)", [] {},
        [&] {
            // A failed import ends the program, so that the time of a refusal can never pass for
            // the time of an import.
            if (!tessel::project::ImportMapCsv(csv, {}, state.UiTexts).map) std::abort();
        });
    Measure("Import... into the tables (byte map included)", clear, [&] {
        // The answer is set anew in each round, so the dialog gets its file name without anyone at
        // the screen.
        prompts.openAnswers = {Q(csvFile.string())};
        dlg.ImportCsv();
    });
    Measure("Export... (checks of OK, CSV written)", fill, [&] {
        prompts.saveAnswers = {Q((dir / "out.csv").string())};
        prompts.confirmAnswers = {true};
        dlg.ExportCsv();
    });
    const QString block = Q(tessel::editors::CopyCells(tessel::project::GridFromRows(full.in),
                                                       {1, 1, tessel::project::kAccessRows, 4}));
    Measure("paste of a whole table (244 x 4 cells)", clear, [&] {
        QGuiApplication::clipboard()->setText(block);
        // Selection and current cell are set the same way each round, so nothing left over from
        // the previous paste decides where this one goes.
        dlg.ASG_Read->clearSelection();
        dlg.ASG_Read->setCurrentCell(0, 1);
        dlg.Editing->Paste(*dlg.ASG_Read);
    });
    Measure(
        "undo of that paste",
        [&] {
            // Undo takes the paste back, so every round needs a new one. It is made here, in the
            // untimed part, and only the Undo call is measured.
            clear();
            QGuiApplication::clipboard()->setText(block);
            dlg.ASG_Read->clearSelection();
            dlg.ASG_Read->setCurrentCell(0, 1);
            dlg.Editing->Paste(*dlg.ASG_Read);
        },
        [&] { dlg.Editing->Undo(); });
    int typed = 0;
    // The counter gives 0 to 29 over the 30 rounds, never the 100 that FullMap puts in this row's
    // PROFIBUS columns. Each round therefore really changes the cell; Qt reports no change when an
    // item is given the text it already has.
    Measure("one typed cell (undo step, byte map, summary)", fill,
            [&] { dlg.ASG_Write->item(100, 2)->setText(QString::number(typed++ % 200)); });
    Measure(
        "reading and check of the whole configuration (Qt-free)", [] {},
        [&] {
            // Reading the files is part of the timed action. The configuration made above must
            // check without errors, or the program aborts.
            const auto config = tessel::project::ReadConfiguration(dir);
            if (tessel::outputs::CheckConfiguration(config, state.UiTexts).HasErrors())
                std::abort();
        });
    // An error box during any round means that some action did not do its work, so the figures
    // printed do not count and the exit status is 1.
    if (!prompts.errors.empty()) {
        std::fprintf(stderr, "unexpected box: %s\n", qPrintable(prompts.errors.front()));
        return 1;
    }
    std::error_code ec;
    // With the error code given, a folder that cannot be removed throws nothing and leaves the
    // exit status at 0.
    std::filesystem::remove_all(dir, ec);
    return 0;
}
