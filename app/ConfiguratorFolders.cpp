// The configurator's folders from the desktop's standard locations.
#include "app/ConfiguratorFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/Product.h"
#include "platform/Paths.h"

namespace tessel {

AppFolders ConfiguratorFolders(const std::filesystem::path& programDir) {
    // The standard locations carry the application's name: the configurator's, whoever asks.
    QCoreApplication::setApplicationName(QString::fromLatin1(ConfiguratorName));
    const auto user = [](QStandardPaths::StandardLocation where) {
        return platform::PathFromUtf8(QStandardPaths::writableLocation(where).toStdString());
    };
    return ChooseFolders(programDir, user(QStandardPaths::AppConfigLocation),
                         user(QStandardPaths::AppDataLocation), BuiltInstallLayout());
}

std::filesystem::path DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    return platform::PathFromUtf8(folder.toStdString());
}

}  // namespace tessel
