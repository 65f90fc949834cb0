// The font of every window of the configurator.
#pragma once
#include <QFont>
#include <QStringList>

namespace tessel::widgets {

// The windows' pixel geometry was drawn for the Windows dialog font. Liberation Sans at 11 pixels
// sets text as wide as that font; the desktop's default here (DejaVu Sans at 9 points) is about a
// quarter wider and cuts captions off at their given widths.
inline constexpr const char* kDialogFontFamily = "Liberation Sans";
inline constexpr int kDialogFontPixels = 11;

QFont DialogFont();

// Adds the fonts in `folder` (*.ttf, *.otf) to the application's own; returns their families.
QStringList LoadFontsIn(const QString& folder);

// Makes DialogFont the application's font, with the fonts of the "fonts" folder beside the
// program loaded first; called before the first window is created.
void UseDialogFont();

}  // namespace tessel::widgets
