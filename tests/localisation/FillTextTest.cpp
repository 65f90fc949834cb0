/*
 * Runs FillText over a table of texts and values, including places that repeat, come out of order
 * or have no value.
 */
#include <gtest/gtest.h>

#include "localisation/FillText.h"

namespace tessel {
namespace {

TEST(FillText, ReplacesNumberedPlacesOnce) {
    // An initializer_list does not own its values; this aggregate initialisation keeps them alive
    // as long as cases.
    const struct {
        const char* text;
        std::initializer_list<std::string_view> values;
        const char* expected;
    } cases[] = {
        {"%1 PROFIBUS bytes used twice", {"2"}, "2 PROFIBUS bytes used twice"},
        {"%2 before %1", {"a", "b"}, "b before a"},
        {"%1 and %1", {"x"}, "x and x"},
        {"%1%2", {"%2", "y"}, "%2y"},  // a value is never filled again
        {"%3 stays, 100% too, %", {"a"}, "%3 stays, 100% too, %"},
        {"%0 and %a", {"a"}, "%0 and %a"},
        {"", {"a"}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FillText(c.text, c.values), c.expected) << c.text;
}

}  // namespace
}  // namespace tessel
