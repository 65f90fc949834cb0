// Mnemonics for buttons whose captions come from the text table.
#pragma once
#include <utility>
#include <vector>

#include <QString>

class QAbstractButton;

namespace tessel::widgets {

// Sets each button's caption with a mnemonic, so that Alt and the underlined character press it.
// Each takes the first letter or digit of its caption that no button before it took, preferring
// the first character of a word; a caption without a free one gets no mnemonic. A '&' of the
// caption itself stays a '&'. The texts stay free of marks: the mark is added here.
void SetCaptionsWithMnemonics(const std::vector<std::pair<QAbstractButton*, QString>>& captions);

}  // namespace tessel::widgets
