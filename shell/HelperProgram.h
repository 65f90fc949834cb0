// A program the configurator starts (the serial updater, the maker's Ethernet updater), run while
// the configurator's windows hold still.
#pragma once
#include <chrono>

#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/StartProgram.h"

class QWidget;

namespace tessel {

// Runs one started program at a time for a main window. While it runs, the window and every
// dialog and box it owns take no input: they are disabled, and requests to close any window (its
// close box, Alt+F4) are refused until LetWindowsClose. They keep repainting, since nothing waits
// in the window thread: the program's end comes as an event, and the caller hears of it then.
class HelperProgram : public QObject {
  public:
    explicit HelperProgram(QWidget& window);
    ~HelperProgram() override;

    // Starts `program`; `ended` follows once it has ended, could not start, or has run for `cap`.
    // A start while another program runs is refused as not started.
    void Run(const QString& program, const QString& commandLine, std::chrono::milliseconds cap,
             const QString& workingDir, platform::ProgramEnded ended);
    bool Running() const { return run_.Running(); }
    // From now on the windows close when asked, also while the program runs (the program is left
    // running): for a quit that the system asks for.
    void LetWindowsClose() { letClose_ = true; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Hold();
    void Release();

    QWidget& window_;
    platform::ProgramRun run_;
    QPointer<QWidget> focus_;  // where the keyboard was before the windows were held
    bool letClose_ = false;
};

}  // namespace tessel
