// The font of every window of the configurator.
#include "widgets/DialogFont.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>

namespace tessel::widgets {

QFont DialogFont() {
    QFont font(QString::fromLatin1(kDialogFontFamily));
    // Pixels, not points: the geometry is in pixels, whatever the screen's resolution.
    font.setPixelSize(kDialogFontPixels);
    return font;
}

QStringList LoadFontsIn(const QString& folder) {
    QStringList families;
    const QStringList files = QDir(folder).entryList(
        {QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const int id = QFontDatabase::addApplicationFont(QDir(folder).filePath(file));
        if (id >= 0) families += QFontDatabase::applicationFontFamilies(id);
    }
    families.removeDuplicates();
    return families;
}

void UseDialogFont() {
    // Windows has no Liberation Sans of its own: the Windows folder brings it in fonts\.
    LoadFontsIn(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    QApplication::setFont(DialogFont());
}

}  // namespace tessel::widgets
