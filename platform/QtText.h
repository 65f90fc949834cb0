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

}  // namespace tessel::platform
