// The general error report: every user action runs inside it.
#pragma once
#include <functional>

class QWidget;

namespace tessel::platform {
class Prompts;

// The general error report: runs one user action; an error that escapes it ends the action and
// is shown in an error box with its own text. No exception crosses the Qt event loop.
// Returns true when the action ran to its end.
bool RunGuarded(Prompts& prompts, QWidget* parent, const std::function<void()>& action);

}  // namespace tessel::platform
