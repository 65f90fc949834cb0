// Writes a picture of every window of the configurator in every shipped language, for the
// documentation: window_screenshots <folder> [NAME...]  gives <folder>/<language>/<window>.png.
// Names after the folder keep only those pictures (such as main-window, set-communication).
// Offscreen (the default, as scripts/screenshots runs it) each window draws its own picture; on a
// real display (-platform windows, xcb) the picture is taken from the screen once the window has
// been drawn there, so it shows the window frame and what the windowing system made of it.
#include <cstdio>
#include <filesystem>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "WindowTour.h"

namespace {

bool OnRealDisplay() {
    return QGuiApplication::platformName() != QStringLiteral("offscreen");
}

// The window as the screen shows it: given time to be mapped and drawn, then copied from the
// screen within its frame.
QPixmap FromScreen(QWidget& window) {
    window.raise();
    window.activateWindow();
    QEventLoop drawn;
    QTimer::singleShot(700, &drawn, &QEventLoop::quit);
    drawn.exec();
    const QRect frame = window.frameGeometry();
    QScreen* screen = window.screen();
    return screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [NAME...]\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QStringList wanted;
    for (int i = 2; i < argc; ++i) wanted.append(QString::fromLocal8Bit(argv[i]));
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
            const QString name = QString::fromStdString(stop.name);
            if (!stop.picture || (!wanted.isEmpty() && !wanted.contains(name))) return;
            const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
            const QPixmap picture = OnRealDisplay() ? FromScreen(stop.window) : stop.window.grab();
            if (!picture.save(file)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                ++failures;
            }
        });
        appDir.removeRecursively();
    }
    return failures == 0 ? 0 : 1;
}
