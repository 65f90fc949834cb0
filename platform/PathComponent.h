#pragma once
#include <string_view>

namespace tessel::platform {

// True when the name can stand as one plain folder or file name: not empty, not "." or "..",
// no separator, none of < > : " / \ | ? * and no control characters (the names that the Windows
// file system refuses). Trailing blanks are allowed.
bool IsPlainPathComponent(std::string_view name);

}  // namespace tessel::platform
