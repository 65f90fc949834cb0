// Texts with numbered places for the values they name: "%1 PROFIBUS bytes used twice".
#include "localisation/FillText.h"

namespace tessel {

std::string FillText(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto place = static_cast<std::size_t>(text[i + 1] - '1');
            if (place < values.size()) {
                out += *(values.begin() + place);
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace tessel
