// The configurator's entry: one window thread; the main window creates every dialog once.
#include <QApplication>
#include <QScreen>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "shell/MainWindow.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessel_ModbusTCPs_PROFIBUS"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessel CX4810"));
    tessel::platform::QtPrompts prompts;
    const auto appDir =
        tessel::platform::PathFromUtf8(QCoreApplication::applicationDirPath().toStdString());
    tessel::MainWindow window(appDir, prompts);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        window.move(screen->availableGeometry().center() - window.rect().center());
    }
    window.show();
    return QApplication::exec();
}
