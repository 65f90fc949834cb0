// The general error report: every user action runs inside it.
#include "platform/ActionGuard.h"

#include <exception>

#include "platform/Prompts.h"
#include "platform/QtText.h"

namespace tessel::platform {

bool RunGuarded(Prompts& prompts, QWidget* parent, const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        prompts.Error(parent, QString::fromUtf8(e.what()));
    } catch (...) {
        prompts.Error(parent, QStringLiteral("Unexpected error."));
    }
    return false;
}

}  // namespace tessel::platform
