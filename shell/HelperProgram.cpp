// A program the configurator starts (the serial updater, the maker's Ethernet updater), run while
// the configurator's windows hold still.
#include "shell/HelperProgram.h"

#include <utility>

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace tessel {

HelperProgram::HelperProgram(QWidget& window) : window_(window) {}

HelperProgram::~HelperProgram() {
    if (Running()) Release();
}

void HelperProgram::Run(const QString& program, const QString& commandLine,
                        std::chrono::milliseconds cap, const QString& workingDir,
                        platform::ProgramEnded ended) {
    if (Running()) {
        ended({platform::ProgramOutcome::Ending::NotStarted, 0, {}, "another program runs"});
        return;
    }
    Hold();
    run_.Start(program, commandLine, cap, workingDir,
               [this, ended = std::move(ended)](const platform::ProgramOutcome& outcome) {
                   Release();
                   ended(outcome);
               });
}

void HelperProgram::Hold() {
    focus_ = QApplication::focusWidget();
    // The dialogs and boxes are the window's children: disabling it disables them all.
    window_.setEnabled(false);
    qApp->installEventFilter(this);
}

void HelperProgram::Release() {
    qApp->removeEventFilter(this);
    window_.setEnabled(true);
    if (focus_) focus_->setFocus(Qt::OtherFocusReason);
}

bool HelperProgram::eventFilter(QObject* watched, QEvent* event) {
    // Qt delivers a close that the program asks for (QWidget::close) through the window system
    // as well, so a close from the user cannot be told apart: every one waits for the program.
    if (event->type() == QEvent::Close && watched->isWidgetType() && !letClose_) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tessel
