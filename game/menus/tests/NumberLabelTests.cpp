/*
 * Checks that a number label writes its number into the window's text, plain or with thousands
 * grouped by commas, and clears the text for an absent number.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "game/menus/testsupport/MenuWindows.h"
#include "game/menus/widgets/NumberLabel.h"

namespace Vornak::dov {
namespace {

TEST(NumberLabel, ShowsTheNumberOrNothing)
{
    Testing::ImageWindow window("NumberLabel");
    NumberLabel label(&window.wrapper());
    const struct {
        std::optional<int32_t> number;
        const char* text;
    } cases[] = {{7, "7"}, {0, "0"}, {-12, "-12"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"},
                 {std::nullopt, ""}};
    for (const auto& c : cases) {
        // Starts from other text, so the last case shows that nullopt clears the window rather
        // than leaving it alone.
        window.window().setText("before");
        label.show(c.number);
        EXPECT_EQ(std::string(window.window().getText().c_str()), c.text);
    }
    NumberLabel grouped(&window.wrapper(), true);
    const struct {
        std::optional<int32_t> number;
        const char* text;
    } groupedCases[] = {{1250, "1,250"}, {999, "999"}, {-1234567, "-1,234,567"}, {std::nullopt, ""}};
    for (const auto& c : groupedCases) {
        // Not reset between cases: the empty one has to replace "-1,234,567".
        grouped.show(c.number);
        EXPECT_EQ(std::string(window.window().getText().c_str()), c.text);
    }
    // Without a window nothing happens.
    NumberLabel unbound;
    unbound.show(3);
    EXPECT_EQ(unbound.getWindow(), nullptr);
}

} // namespace
} // namespace Vornak::dov
