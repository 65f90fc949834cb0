// What the configurator sets on its application object before the first window.
#include "shell/ApplicationSetup.h"

#include <QApplication>

#include "widgets/DialogFont.h"

namespace tessel {

void SetUpApplication() {
    QApplication::setApplicationName(QStringLiteral("Tessel_ModbusTCPs_PROFIBUS"));
    widgets::UseDialogFont();
}

}  // namespace tessel
