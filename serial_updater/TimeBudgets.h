// How long the worker waits for a reply and for one block before it gives up, settable per run.
#pragma once
#include <chrono>
#include <optional>
#include <string_view>

// The worker's time limits. The defaults are the product's; a run may shorten or lengthen them
// through the environment variable below (tests prove the give-up paths in seconds with it).
namespace updater {

struct Time_Budgets {
    std::chrono::milliseconds Ack_Wait{11000};       // nothing at all received after a write frame
    std::chrono::milliseconds Data_Wait{500};        // no whole data reply after a read frame
    std::chrono::milliseconds Block_Give_Up{30000};  // one block tried this long is lost
    bool operator==(const Time_Budgets&) const = default;
};

// "ack=MS,data=MS,block=MS", any of them, in any order: the named budgets in milliseconds (1 to
// 600000), the others at their defaults. Nothing for any other text.
inline constexpr char Budgets_Variable[] = "TESSEL_UPDATER_BUDGETS";
std::optional<Time_Budgets> Parse_Budgets(std::string_view text);

// The budgets for this run: the defaults, or what Budgets_Variable sets. A value that cannot be
// read leaves the defaults and says so on standard error.
Time_Budgets Budgets_For_This_Run();

}  // namespace updater
