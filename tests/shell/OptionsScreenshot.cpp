// Renders the Language page of the Software Options dialog to a PNG, for the documentation.
// Usage: options_screenshot <LANGUAGE folder> <out.png> [language in use] [tab index]
#include <cstdio>

#include <QApplication>
#include <QPixmap>
#include <QTabWidget>

#include "app/AppState.h"
#include "localisation/UiTexts.h"
#include "platform/Prompts.h"
#include "shell/OptionsDialog.h"
#include "widgets/DialogFont.h"

int main(int argc, char** argv) {
    // Offscreen unless told otherwise: also when CTest lists the tests without its environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tessel::widgets::UseDialogFont();  // as the configurator draws its windows
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <LANGUAGE folder> <out.png> [language] [tab]\n", argv[0]);
        return 2;
    }
    tessel::AppState state;
    state.LanguageDir = argv[1];
    state.LanguageName = argc > 3 ? argv[3] : "English";
    tessel::LoadLanguage(state.UiTexts, state.LanguageDir, state.LanguageName);

    tessel::platform::QtPrompts prompts;
    tessel::OptionsDialog dialog(state, prompts, {});
    dialog.show();  // runs FillControls: the language list and page 1
    if (argc > 4) {
        if (auto* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("PC_Options")))
            tabs->setCurrentIndex(QString::fromLocal8Bit(argv[4]).toInt());
    }
    QApplication::processEvents();
    if (!dialog.grab().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
