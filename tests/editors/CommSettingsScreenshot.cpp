// Writes a picture of the communication settings dialog as a new configuration shows it
// (generation 0, every section expanded), for the documentation. Run with the offscreen platform.
#include <cstdio>

#include <QApplication>
#include <QTemporaryDir>

#include "app/AppState.h"
#include "editors/CommSettingsDialog.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "widgets/DialogFont.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tessel::widgets::UseDialogFont();  // as the configurator draws its windows
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <picture.png>\n", argv[0]);
        return 2;
    }
    QTemporaryDir appDir;
    tessel::AppState state;
    tessel::FillDefaultTexts(state.UiTexts);
    state.SetAppDir(tessel::platform::PathFromUtf8(appDir.path().toStdString()));
    state.OpenConfiguration("Example");  // no ParGen.xml yet: the defaults

    tessel::platform::QtPrompts prompts;
    tessel::CommSettingsDialog dialog(state.UiTexts, state.Active, prompts);
    dialog.show();
    app.processEvents();
    if (!dialog.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
