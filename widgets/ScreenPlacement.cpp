// Where windows appear on the screen.
#include "widgets/ScreenPlacement.h"

#include <QScreen>
#include <QWidget>

namespace tessel::widgets {

void CenterOnScreen(QWidget& window) {
    const QScreen* where = window.screen();
    if (!where) return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(where->availableGeometry().center());
    window.move(frame.topLeft());
}

}  // namespace tessel::widgets
