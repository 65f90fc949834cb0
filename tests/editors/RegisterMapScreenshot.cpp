// Renders the Set Access dialog with a few register rows to a PNG (the Modbus Read page), its
// Byte Map page to a second one and its Modbus Write page to a third when those names are given
// (row 5 of Modbus Read starts on byte 7, where row 4 ends, and rows 2 and 3 of Modbus Write
// both write register 101, and row 4 of Modbus Write uses byte 16, the byte count itself, which
// the master does not exchange, so the summary line and every mark show, with their longest
// texts). With --language the texts come from that language file of the LANGUAGE folder, to see
// that the captions fit in every language:
//   register_map_screenshot [--language <LANGUAGE folder> <name>] <out.png> [<byte-map.png>
//                           [<write.png>]]
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>
#include <QApplication>
#include <QScrollBar>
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
#include "support/FakePrompts.h"
#include "widgets/DialogFont.h"

namespace {

// Grabs the dialog with `page` in front into `file`.
bool Shoot(tessel::RegisterMapDialog& dlg, QWidget* page, const char* file) {
    dlg.PC_Access->setCurrentWidget(page);
    QApplication::processEvents();
    if (page == dlg.TS_Byte_Map) {  // byte 7, used twice, in sight above the repeated address
        QTableWidget& bytes = *dlg.TS_Byte_Map->ASG_Byte_Map;
        bytes.scrollToItem(bytes.item(7, 1), QAbstractItemView::PositionAtBottom);
        QApplication::processEvents();
    }
    if (dlg.grab().save(QString::fromLocal8Bit(file))) return true;
    std::fprintf(stderr, "cannot write %s\n", file);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<const char*> files(argv + 1, argv + argc);
    const char* languageDir = nullptr;
    std::string languageName;
    if (files.size() >= 3 && std::string_view(files[0]) == "--language") {
        languageDir = files[1];
        languageName = files[2];
        files.erase(files.begin(), files.begin() + 3);
    }
    if (files.empty() || files.size() > 3) {
        std::fprintf(stderr,
                     "usage: register_map_screenshot [--language <LANGUAGE folder> <name>] "
                     "<out.png> [<byte-map.png> [<write.png>]]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tessel::widgets::UseDialogFont();  // as the configurator sets it

    const auto dir = std::filesystem::temp_directory_path() /
                     ("tessel-setaccess-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    tessel::AppState state;
    if (languageDir)
        tessel::LoadLanguage(state.UiTexts, std::filesystem::path(languageDir), languageName);
    else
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
               {"101", "4", "5", "Control word, second half"},
               {"102", "15", "16", "Alarm word"}};
    tessel::project::WriteSdo(state.Active.SdoPath(), map);

    tessel::platform::FakePrompts prompts;
    tessel::RegisterMapDialog dlg(state.UiTexts, state.Active, state.SaveTo, prompts);
    dlg.show();
    dlg.ASG_Read->setCurrentCell(2, 4);
    dlg.ASG_Read->horizontalScrollBar()->setValue(0);  // the table from its first column
    QWidget* const pages[] = {dlg.TS_Mod_Read, dlg.TS_Byte_Map, dlg.TS_Mod_Write};
    bool saved = true;
    for (std::size_t i = 0; i < files.size(); ++i) saved = Shoot(dlg, pages[i], files[i]) && saved;

    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return saved ? 0 : 1;
}
