// The general error report: every user action runs inside it.
#pragma once
#include <functional>
#include <type_traits>
#include <utility>

#include <QObject>
#include <QWidget>

namespace tessel::platform {
class Prompts;

// The general error report: runs one user action; an error that escapes it ends the action and
// is shown in an error box with its own text. No exception crosses the Qt event loop.
// Returns true when the action ran to its end.
bool RunGuarded(Prompts& prompts, QWidget* parent, const std::function<void()>& action);

// The one way a window connects a user action: every emission of `signal` runs `action` inside
// RunGuarded, the error box over `owner`. The action takes the signal's arguments or none. The
// connection ends with `owner`; `prompts` must outlive it.
template <typename Sender, typename Signal, typename Action>
QMetaObject::Connection ConnectGuarded(const Sender* sender, Signal signal, QWidget* owner,
                                       Prompts& prompts, Action action) {
    if constexpr (std::is_invocable_v<const Action&>) {
        return QObject::connect(sender, signal, owner,
                                [&prompts, owner, action = std::move(action)]() {
                                    RunGuarded(prompts, owner, [&] { action(); });
                                });
    } else {
        // The return type is given so that Qt's count of the slot's arguments does not
        // instantiate the body with fewer arguments than the signal sends.
        return QObject::connect(
            sender, signal, owner,
            [&prompts, owner, action = std::move(action)](const auto&... args) -> void {
                RunGuarded(prompts, owner, [&] { action(args...); });
            });
    }
}

}  // namespace tessel::platform
