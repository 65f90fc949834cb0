// Ser_4810_Update: loads firmware and configuration into a GX4810 through its serial boot loader.
//
//   Ser_4810_Update <port device> FW|NO FR|NO PW|NO PR|NO <firmware image> <configuration folder/>
//   Ser_4810_Update <port device> RD <new configuration folder>
//
// The configurator's serial update dialog starts it with exactly these seven arguments, or these
// three to read the device's configuration into a new folder ("Read from device"). Without
// arguments it shows an empty window. The window shows the outcome; each change of a status line
// and, at the end, the outcome itself ("OUTCOME: ...") are also printed on standard output, and
// the program ends with tessel-cli's exit status of that outcome once the window is closed.
// With TESSEL_UPDATER_AUTOCLOSE=1 in the environment the window closes itself at the end;
// TESSEL_LANGUAGE_FILE names the language file of the window's added texts.
// SIGTERM, SIGINT and SIGHUP end it cleanly: a transfer under way is abandoned and no read-back
// file, whole or partial, is left behind. With --help as its only argument it prints its usage and
// ends (no port is named so), which also gives its manual page.

#include <QApplication>
#include <iostream>
#include <string>
#include <vector>

#include "localisation/UiTexts.h"
#include "platform/Paths.h"
#include "platform/StopSignals.h"
#include "platform/Terminal.h"
#include "platform/ThisProgram.h"
#include "serial_updater/UpdateWindow.h"

namespace {

constexpr char kHelpText[] = R"(Usage: Ser_4810_Update PORT FW|NO FR|NO PW|NO PR|NO FIRMWARE FOLDER/
       Ser_4810_Update PORT RD NEWFOLDER

Loads the firmware and the configuration image into a GX4810 gateway through its serial boot
loader, showing the progress in a window of its own. The configurator's serial update dialog
starts it with these seven arguments; the update runs by itself once the window is shown: the
device's protection word is checked, then each image is written and, when asked, read back and
compared. After a firmware that failed the configuration is not written.

Arguments:
  PORT      the serial port's device, such as /dev/ttyUSB0
  FW|NO     FW writes the firmware image (the words are read in any letter case)
  FR|NO     FR reads the firmware back and compares it (only together with FW)
  PW|NO     PW writes the configuration image FOLDER/bank.bin
  PR|NO     PR reads the configuration back and compares it (only together with PW)
  FIRMWARE  the firmware image file
  FOLDER/   the configuration's bin folder, with its trailing separator

With RD in the second place it writes nothing to the device: it checks the protection word as an
update does, reads the configuration image the device holds (only the blocks it takes) and makes
NEWFOLDER a configuration folder of it (ParGen.xml, sdo.xml, bin/bank.bin), whole or not at all.
A NEWFOLDER that holds a configuration is left as it is; what the device holds and the folder
refused for is shown under the bar. The configurator's "Read from device" starts it so.

Without arguments the window stays empty; with NO in place of both FW and PW it shows an error
and ends with status 2. Each change of the window's status lines (INIT, FIRMWARE, PROJECT) is
also printed on standard output, such as "FIRMWARE: Write in Progress...". Under the bar the
window says when a block is tried again, and at the end what happened, where and what to do.
The window stays open until it is closed; the program then ends with the exit status that
tessel-cli update (or read) gives the same outcome: 0 every part asked for was written and
verified (or read), 1 an image or a read-back file was refused before anything was written,
3 the device's protection word refuses it or the device does not answer, 4 a part failed or
the run was stopped, 5 the port cannot be opened, 6 (read) the device holds no configuration
image. The last line on standard output is the outcome for programs, such as
  OUTCOME: status=4 mode=update port=/dev/ttyUSB0 device=ready;step=check
  firmware=no-answer;step=write;address=0x4080;tries=3 configuration=not-reached
(on one line). SIGTERM, SIGINT and SIGHUP end it cleanly, leaving no read-back file behind; a
transfer stopped so ends as "stopped" (status 4).

Environment:
  TESSEL_UPDATER_AUTOCLOSE=1  the window closes itself when the update has ended
  TESSEL_LANGUAGE_FILE=FILE   the language file (.lng) whose texts the window's own lines
                              take, as the configurator passes it; the status lines keep
                              their texts in every language
  QT_QPA_PLATFORM=offscreen   runs without a display
  TESSEL_UPDATER_BUDGETS      other reply and block time limits and another wait for the boot
                              loader's start, "ack=MS,data=MS,block=MS,start=MS"
)";

}  // namespace

int main(int argc, char** argv) {
    // Taken before Qt looks at the command line: Qt removes the options it knows from argv.
    // The configurator builds one text by the updater's quoting rule (a folder keeps its trailing
    // separator inside the quotes), and production lines type it so: it is split by that rule.
    std::vector<std::string> arguments = tessel::platform::ArgumentsOfOwnCommandLine(argc, argv);
    // A window program: started from a console (a production line's script), its help and its
    // log of status lines go there; started from Explorer or by the configurator, nothing opens.
    tessel::platform::UseCallersConsole();
    if (arguments == std::vector<std::string>{"--help"}) {
        std::cout << kHelpText;
        return 0;
    }
    QApplication app(argc, argv);
    // The log on standard output may go to a reader that ends first (the configurator, a pipe):
    // the update goes on without it.
    tessel::platform::FailWritesToClosedPipes();
    tessel::UiTextTable texts;
    tessel::FillDefaultTexts(texts);
    if (const QString file = qEnvironmentVariable(updater::kLanguageFileVariable); !file.isEmpty())
        tessel::LoadLanguageFile(texts, tessel::platform::PathFromUtf8(file.toStdString()));
    updater::UpdateWindow window(arguments, texts);
    tessel::platform::CallOnStopSignal(&window, [&window] {
        window.RequestStop();
        QApplication::closeAllWindows();  // also a message box still open
    });
    // Nothing to do is a command line that asks for nothing.
    if (!window.PrepareForArguments()) return 2;
    window.show();
    app.exec();
    return window.ExitStatus();
}
