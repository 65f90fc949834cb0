// How long the worker waits for a reply and for one block before it gives up, settable per run.
#pragma once
#include <chrono>
#include <optional>
#include <string_view>

// The worker's time limits. The defaults are the product's; a run may shorten or lengthen them
// through the environment variable below (tests prove the give-up paths in seconds with it).
namespace updater {

struct TimeBudgets {
    std::chrono::milliseconds ackWait{11000};      // nothing at all received after a write frame
    std::chrono::milliseconds dataWait{500};       // no whole data reply after a read frame
    std::chrono::milliseconds blockGiveUp{30000};  // one block tried this long is lost
    // Not the worker's own: the sequence's wait for the boot loader to start after the port is
    // opened (a stand-in device on a pseudo-terminal needs none).
    std::chrono::milliseconds portStart{1200};
    bool operator==(const TimeBudgets&) const = default;
};

// "ack=MS,data=MS,block=MS,start=MS", any of them, in any order: the named budgets in
// milliseconds (1 to 600000), the others at their defaults. Nothing for any other text.
inline constexpr char kBudgetsVariable[] = "TESSEL_UPDATER_BUDGETS";
std::optional<TimeBudgets> ParseBudgets(std::string_view text);

// The budgets for this run: the defaults, or what kBudgetsVariable sets. A value that cannot be
// read leaves the defaults and says so on standard error.
TimeBudgets BudgetsForThisRun();

}  // namespace updater
