// What the configurator sets on its application object before the first window.
#pragma once

namespace tessel {

// Title of the configurator's message boxes.
inline constexpr const char* kMessageBoxCaption = "Tessel CX4810";

// The program's name and the dialog font. No display name is set: the window system would append
// it to every window's title, and the titles are the windows' own captions alone.
void SetUpApplication();

}  // namespace tessel
