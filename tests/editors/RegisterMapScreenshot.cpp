// Renders the Set Access dialog with a few register rows to a PNG, and its Byte Map page to a
// second one when a second name is given (row 5 of Modbus Read starts on byte 7, where row 4
// ends, so the summary line and the marks show):
//   register_map_screenshot <out.png> [<byte-map.png>]
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>
#include <QApplication>
#include <QTabWidget>
#include <QTableWidget>

#include "app/AppState.h"
#include "editors/ByteMapPage.h"
#include "editors/RegisterMapDialog.h"
#include "localisation/UiTexts.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "project/ParGenFile.h"
#include "project/SdoFile.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: register_map_screenshot <out.png> [<byte-map.png>]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const auto dir = std::filesystem::temp_directory_path() /
                     ("tessel-setaccess-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    tessel::AppState state;
    tessel::FillDefaultTexts(state.UiTexts);
    state.Active.Open(dir.parent_path(), tessel::platform::PathToUtf8(dir.filename()));
    tessel::project::ParGenFields counts;
    counts.Profi_NB_IN = "32";
    counts.Profi_NB_OUT = "16";
    tessel::project::WriteParGen(state.Active.ParGenPath(), counts);
    tessel::project::SdoMap map;
    map.in = {{"0", "0", "1", "Motor speed"},
              {"1", "2", "3", "Motor current"},
              {"2", "4", "5", "Status word"},
              {"10", "6", "7", "Temperature"},
              {"11", "7", "8", "Pressure"}};
    map.out = {{"100", "0", "1", "Speed set-point"},
               {"101", "2", "3", "Control word"},
               {"102", "4", "5", "Ramp time"}};
    tessel::project::WriteSdo(state.Active.SdoPath(), map);

    tessel::platform::FakePrompts prompts;
    tessel::RegisterMapDialog dlg(state.UiTexts, state.Active, prompts);
    dlg.show();
    dlg.PC_Access->setCurrentWidget(dlg.TS_Mod_Read);
    dlg.ASG_Read->setCurrentCell(2, 4);
    QApplication::processEvents();
    bool saved = dlg.grab().save(QString::fromLocal8Bit(argv[1]));
    if (argc == 3) {
        dlg.PC_Access->setCurrentWidget(dlg.TS_Byte_Map);
        QApplication::processEvents();
        saved = dlg.grab().save(QString::fromLocal8Bit(argv[2])) && saved;
    }

    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (!saved) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
