// Texts the user chose (configuration names) in labels of fixed width.
#pragma once

class QLabel;
class QString;

namespace tessel::widgets {

// Shows `text` in the label. A text wider than the label is cut at a whole character and ends in
// an ellipsis, and the whole text becomes the label's tool tip; a text that fits has none.
void ShowElided(QLabel& label, const QString& text);

}  // namespace tessel::widgets
