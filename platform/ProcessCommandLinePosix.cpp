// A POSIX program receives its arguments one by one: the command line is split here.
#include <QStringList>

#include "platform/CommandLine.h"
#include "platform/ProcessCommandLine.h"

namespace tessel::platform {

void SetProcessCommandLine(QProcess& process, const QString& commandLine) {
    QStringList args;
    for (const auto& a : SplitCommandLine(commandLine.toStdString()))
        args << QString::fromStdString(a);
    process.setArguments(args);
}

}  // namespace tessel::platform
