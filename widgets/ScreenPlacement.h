// Where windows appear on the screen.
#pragma once

class QWidget;

namespace tessel::widgets {

// Moves the window so that its frame is centred on the available area of its screen.
void CenterOnScreen(QWidget& window);

}  // namespace tessel::widgets
