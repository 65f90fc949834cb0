// Renders the main window with an open configuration into a PNG: mainwindow_screenshot OUT.png
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "platform/Prompts.h"
#include "shell/MainWindow.h"
#include "support/FakePrompts.h"
#include "widgets/DialogFont.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tessel::widgets::UseDialogFont();  // as the configurator draws its windows
    if (argc < 2) return 2;
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("PROJECTS/Plant A - Line 3");
    QFile settings(dir.filePath("Tessel.xml"));
    settings.open(QIODevice::WriteOnly);
    settings.write(
        "<Conf_Settings><lastproj><projectname>Plant A - Line "
        "3</projectname></lastproj></Conf_Settings>");
    settings.close();
    tessel::platform::FakePrompts prompts;
    tessel::MainWindow window(dir.path().toStdString(), prompts);
    window.show();
    QApplication::processEvents();
    return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
