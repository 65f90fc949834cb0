// Ser_4810_Update: loads firmware and configuration into a GX4810 through its serial boot loader.
//
//   Ser_4810_Update <port device> FW|NO FR|NO PW|NO PR|NO <firmware image> <configuration folder/>
//
// The configurator's serial update dialog starts it with exactly these seven arguments. Without
// arguments it shows an empty window. The exit code is always 0; the outcome is what the window
// shows, and each change of a status line is also printed on standard output.
// With TESSEL_UPDATER_AUTOCLOSE=1 in the environment the window closes itself at the end.
// SIGTERM and SIGINT end it cleanly: a transfer under way is abandoned and no read-back file, whole
// or partial, is left behind.

#include <QApplication>
#include <string>
#include <vector>

#include "serial_updater/StopSignals.h"
#include "serial_updater/UpdateWindow.h"

int main(int argc, char** argv) {
    // Taken before Qt looks at the command line: Qt removes the options it knows from argv.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    QApplication app(argc, argv);
    updater::UpdateWindow window(arguments);
    updater::Call_On_Stop_Signal(&window, [&window] {
        window.Request_Stop();
        QApplication::closeAllWindows();  // also a message box still open
    });
    if (window.FormCreate()) {
        window.show();
        app.exec();
    }
    return 0;
}
