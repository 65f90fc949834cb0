// A Windows program receives one command-line text and splits it itself: it gets the text exactly
// as built. Splitting it here would have Qt quote each argument again by the C runtime's rule,
// under which a quoted folder ending in a backslash reads differently.
#include "platform/ProcessCommandLine.h"

namespace tessel::platform {

void SetProcessCommandLine(QProcess& process, const QString& commandLine) {
    process.setNativeArguments(commandLine);
}

}  // namespace tessel::platform
