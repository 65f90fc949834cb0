// The version server's answer is outside input.
#include <cstdint>
#include <string>

#include "shell/VersionCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string answer(reinterpret_cast<const char*>(data), size);
    (void)tessel::VersionNumber(answer);
    (void)tessel::AnswerHasNewerVersion(answer, "2.005");
    return 0;
}
