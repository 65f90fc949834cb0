// Writes a picture of every window of the configurator in every shipped language, for the
// documentation: window_screenshots <folder>  gives <folder>/<language>/<window>.png.
// Run offscreen (scripts/screenshots does).
#include <cstdio>
#include <filesystem>

#include <QApplication>
#include <QDir>
#include <QWidget>

#include "WindowTour.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    int failures = 0;
    for (const std::string& language : tessel::testing::ShippedLanguages()) {
        // The About box shows the program's folder: one name, so that the pictures change only
        // when a window does.
        QDir appDir(QDir::temp().filePath(QStringLiteral("tessel-window-screenshots")));
        appDir.removeRecursively();
        const QString folder = out + QLatin1Char('/') + QString::fromStdString(language);
        QDir().mkpath(folder);
        tessel::testing::WindowTour tour(appDir.path().toStdString(), language);
        tour.Visit([&](const tessel::testing::TourStop& stop) {
            if (!stop.picture) return;
            const QString file = folder + QLatin1Char('/') + QString::fromStdString(stop.name) +
                                 QStringLiteral(".png");
            if (!stop.window.grab().save(file)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                ++failures;
            }
        });
        appDir.removeRecursively();
    }
    return failures == 0 ? 0 : 1;
}
