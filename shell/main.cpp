// The configurator's entry: one window thread; the main window shows first and makes each dialog
// when it is first needed.
#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QSessionManager>

#include <cstdio>
#include <string>
#include <vector>

#include "app/ConfiguratorFolders.h"
#include "app/Product.h"
#include "platform/AtomicFile.h"
#include "platform/CloseRequests.h"
#include "platform/Prompts.h"
#include "platform/StopSignals.h"
#include "platform/Terminal.h"
#include "shell/ApplicationSetup.h"
#include "shell/MainWindow.h"
#include "shell/ProgramArguments.h"

namespace {

constexpr const char* kHelp =
    "Tessel_ModbusTCPs_PROFIBUS: the configurator of the GX4810 gateway\n"
    "(PROFIBUS Slave / Modbus TCP Slave - Converter).\n"
    "\n"
    "  Tessel_ModbusTCPs_PROFIBUS            starts the configurator\n"
    "  Tessel_ModbusTCPs_PROFIBUS --help     shows this text and the folders in use\n"
    "  Tessel_ModbusTCPs_PROFIBUS --version  shows the version\n"
    "\n"
    "Qt's own options (-platform NAME, -style NAME, ...) are passed on to Qt.\n"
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
    QCoreApplication::setApplicationName(QString::fromLatin1(tessel::ConfiguratorName));
    // Help, version and a wrong argument need no window and no display; started from a console,
    // this window program answers there.
    const tessel::ProgramArguments arguments =
        tessel::ReadProgramArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (arguments.request != tessel::ProgramRequest::StartWindow)
        tessel::platform::UseCallersConsole();
    switch (arguments.request) {
        case tessel::ProgramRequest::ShowHelp: {
            std::fputs(kHelp, stdout);
            const tessel::AppFolders folders = FoldersForThisRun(argv[0]);
            std::fputs(tessel::DescribeFolders(folders, tessel::BuiltInTexts(),
                                               tessel::UnwritableFolders(folders))
                           .c_str(),
                       stdout);
            return 0;
        }
        case tessel::ProgramRequest::ShowVersion:
            std::printf("%s %s\n", tessel::ConfiguratorName, tessel::ProgramVersion);
            return 0;
        case tessel::ProgramRequest::Wrong:
            std::fprintf(stderr, "%s: unknown argument %s\n%s", tessel::ConfiguratorName,
                         arguments.wrong.c_str(), tessel::kProgramUsage);
            return 2;
        case tessel::ProgramRequest::StartWindow:
            break;
    }
    QApplication app(argc, argv);
    tessel::SetUpApplication();
    QGuiApplication::setDesktopFileName(QStringLiteral(TESSEL_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(TESSEL_APP_ID)));
    // A quit that the system asks for (SIGTERM, SIGHUP, a log-off or shut-down, another program's
    // close) ends the program whatever box is open, keeping what it can. Taken from here on, since
    // the window's start already makes folders; it is acted on once the window runs.
    tessel::MainWindow* running = nullptr;
    const auto quit = [&running] {
        if (running) running->CloseOnQuitRequest();
    };
    tessel::platform::CallOnStopSignal(&app, quit);
    tessel::platform::CallOnCloseFromAnotherProgram(&app, quit);
    // The session ends (a log-off, a shut-down): the settings must be written now, since the
    // program may be ended as soon as the session manager has heard back.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [quit](QSessionManager&) { quit(); });
    tessel::platform::QtPrompts prompts(QString::fromUtf8(tessel::kMessageBoxCaption));
    tessel::MainWindow window(FoldersForThisRun(argv[0]), prompts);
    running = &window;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        window.move(screen->availableGeometry().center() - window.rect().center());
    }
    window.show();
    return QApplication::exec();
}
