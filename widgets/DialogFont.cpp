// The font of every window of the configurator.
#include "widgets/DialogFont.h"

#include <QApplication>

namespace tessel::widgets {

QFont DialogFont() {
    QFont font(QString::fromLatin1(kDialogFontFamily));
    // Pixels, not points: the geometry is in pixels, whatever the screen's resolution.
    font.setPixelSize(kDialogFontPixels);
    return font;
}

void UseDialogFont() {
    QApplication::setFont(DialogFont());
}

}  // namespace tessel::widgets
