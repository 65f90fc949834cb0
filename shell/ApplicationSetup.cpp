// What the configurator sets on its application object before the first window.
#include "shell/ApplicationSetup.h"

#include <QApplication>

#include "app/Product.h"
#include "widgets/DialogFont.h"

namespace tessel {

void SetUpApplication() {
    QApplication::setApplicationName(QString::fromLatin1(ConfiguratorName));
    widgets::UseDialogFont();
}

}  // namespace tessel
