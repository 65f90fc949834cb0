// Ends the program the ordinary way when the system asks it to quit (SIGTERM, SIGINT, SIGHUP):
// the windows close, so that what closing writes is written.
#pragma once
#include <functional>

namespace tessel::platform {

// From now on a quit signal runs `quit` in the window thread, at its next event. Needs the
// application object; call once.
void OnQuitSignal(std::function<void()> quit);

}  // namespace tessel::platform
