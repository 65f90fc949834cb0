// How long the worker waits for a reply and for one block before it gives up, settable per run.
#include "serial_updater/TimeBudgets.h"

#include <charconv>
#include <cstdlib>
#include <iostream>

namespace updater {
namespace {

// Ten minutes, the longest limit a run may set; the shortest is 1 ms, so zero and negative values
// are refused.
constexpr long kLongestBudgetMs = 600000;

std::optional<std::chrono::milliseconds> Milliseconds(std::string_view text) {
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "500" passes, while "500ms", " 500" and an empty value
    // are refused, as is a number too large for long.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < 1 || value > kLongestBudgetMs) return std::nullopt;
    return std::chrono::milliseconds(value);
}

}  // namespace

std::optional<TimeBudgets> ParseBudgets(std::string_view text) {
    TimeBudgets budgets;
    while (!text.empty()) {
        auto comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        // Without a comma the item is all that is left and the loop ends. A trailing comma, as in
        // "ack=5,", also leaves nothing and is accepted, but ",ack=5" starts with an item that has
        // no equals sign and fails. A name given twice keeps its last value.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        auto equals = item.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        auto value = Milliseconds(item.substr(equals + 1));
        std::string_view name = item.substr(0, equals);
        if (!value) return std::nullopt;
        if (name == "ack")
            budgets.ackWait = *value;
        else if (name == "data")
            budgets.dataWait = *value;
        else if (name == "block")
            budgets.blockGiveUp = *value;
        else if (name == "start")
            budgets.portStart = *value;
        else
            return std::nullopt;
    }
    return budgets;
}

TimeBudgets BudgetsForThisRun() {
    const char* text = std::getenv(kBudgetsVariable);
    // An unset variable gives the defaults silently, and so does an empty one, since parsing it
    // changes nothing.
    if (!text) return {};
    if (auto budgets = ParseBudgets(text)) return *budgets;
    std::cerr << "Ser_4810_Update: " << kBudgetsVariable << " not understood (\"" << text
              << "\"); the usual time limits apply" << std::endl;
    return {};
}

}  // namespace updater
