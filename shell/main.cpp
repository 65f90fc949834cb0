// The configurator's entry: one window thread; the main window creates every dialog once.
#include <QApplication>
#include <QIcon>
#include <QScreen>

#include <cstdio>
#include <cstring>

#include "app/ConfiguratorFolders.h"
#include "platform/AtomicFile.h"
#include "platform/Prompts.h"
#include "platform/StopSignals.h"
#include "shell/ApplicationSetup.h"
#include "shell/MainWindow.h"

namespace {

constexpr const char* kHelp =
    "Tessel_ModbusTCPs_PROFIBUS: the configurator of the GX4810 gateway\n"
    "(PROFIBUS Slave / Modbus TCP Slave - Converter).\n"
    "\n"
    "  Tessel_ModbusTCPs_PROFIBUS          starts the configurator\n"
    "  Tessel_ModbusTCPs_PROFIBUS --help   shows this text and the folders in use\n"
    "\n"
    "It runs portable, keeping everything beside itself, when its folder holds a PROJECTS\n"
    "folder that this user may write into or a file named \"portable\"; installed otherwise.\n"
    "\n";

// The folders for this run: the user's come from the desktop's standard locations.
tessel::AppFolders FoldersForThisRun(const char* argv0) {
    return tessel::ConfiguratorFolders(tessel::RunningProgramDir(argv0));
}

}  // namespace

int main(int argc, char** argv) {
    // Before the application object, so that the standard locations carry the program's name.
    QCoreApplication::setApplicationName(QStringLiteral("Tessel_ModbusTCPs_PROFIBUS"));
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        // No window and no display needed.
        std::fputs(kHelp, stdout);
        std::fputs(
            tessel::DescribeFolders(FoldersForThisRun(argv[0]), tessel::BuiltInTexts()).c_str(),
            stdout);
        return 0;
    }
    QApplication app(argc, argv);
    tessel::SetUpApplication();
    QGuiApplication::setDesktopFileName(QStringLiteral(TESSEL_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(TESSEL_APP_ID)));
    // A quit request from the system closes the windows as the close box does.
    tessel::platform::CallOnStopSignal(&app, [] { QApplication::closeAllWindows(); });
    tessel::platform::QtPrompts prompts(QString::fromUtf8(tessel::kMessageBoxCaption));
    tessel::MainWindow window(FoldersForThisRun(argv[0]), prompts);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        window.move(screen->availableGeometry().center() - window.rect().center());
    }
    window.show();
    return QApplication::exec();
}
