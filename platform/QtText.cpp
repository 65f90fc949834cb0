// UTF-8 std::string to QString and back.
#include "platform/QtText.h"
