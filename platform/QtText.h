// UTF-8 std::string to QString and back.
#pragma once
#include <string>

#include <QString>

namespace tessel::platform {

// The configurator keeps its texts as UTF-8 std::string; widgets take QString.
inline QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}
inline std::string S(const QString& text) {
    return text.toStdString();
}

// Order of names in lists the user picks from: letter case aside; names that differ only in case
// keep one fixed order.
inline bool LessIgnoringCase(const std::string& a, const std::string& b) {
    const int c = Q(a).compare(Q(b), Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

}  // namespace tessel::platform
