#pragma once
// A text table whose entries are their own indices ("#89"), so a caption or message taken from
// the wrong index shows at once.
#include <string>

#include <QString>

#include "localisation/UiTexts.h"

namespace tessel::testing {

inline void UseNumberedTexts(UiTextTable& texts) {
    texts.items.clear();
    for (int i = 0; i < kUiTextCount; ++i) texts.items.push_back("#" + std::to_string(i));
    texts.UiTextCount = kUiTextCount;
}

// The entry that UseNumberedTexts puts at `index`.
inline QString NumberedText(int index) {
    return QStringLiteral("#%1").arg(index);
}

}  // namespace tessel::testing
