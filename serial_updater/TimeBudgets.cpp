// How long the worker waits for a reply and for one block before it gives up, settable per run.
#include "serial_updater/TimeBudgets.h"

#include <charconv>
#include <cstdlib>
#include <iostream>

namespace updater {
namespace {

constexpr long Longest_Budget_Ms = 600000;

std::optional<std::chrono::milliseconds> Milliseconds(std::string_view text) {
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < 1 || value > Longest_Budget_Ms) return std::nullopt;
    return std::chrono::milliseconds(value);
}

}  // namespace

std::optional<Time_Budgets> Parse_Budgets(std::string_view text) {
    Time_Budgets budgets;
    while (!text.empty()) {
        auto comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        auto equals = item.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        auto value = Milliseconds(item.substr(equals + 1));
        std::string_view name = item.substr(0, equals);
        if (!value) return std::nullopt;
        if (name == "ack")
            budgets.Ack_Wait = *value;
        else if (name == "data")
            budgets.Data_Wait = *value;
        else if (name == "block")
            budgets.Block_Give_Up = *value;
        else
            return std::nullopt;
    }
    return budgets;
}

Time_Budgets Budgets_For_This_Run() {
    const char* text = std::getenv(Budgets_Variable);
    if (!text) return {};
    if (auto budgets = Parse_Budgets(text)) return *budgets;
    std::cerr << "Ser_4810_Update: " << Budgets_Variable << " not understood (\"" << text
              << "\"); the usual time limits apply" << std::endl;
    return {};
}

}  // namespace updater
