// The configuration name check: blank, reserved and used names refused with their messages, the
// comparison trimmed and without letter case, the name given back as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/customize/TeamConfigurationName.h"

namespace Vornak::dov {
namespace {

TEST(TeamConfigurationName, BlankReservedAndUsedNamesAreRefusedWithTheirMessages)
{
    const std::vector<TeamSelectionControl::Configuration> team = {
        {7, "Night Owls  ", 0}, {8, "default", 0}, {0, "new", 0}};
    const struct {
        const char* name;
        bool valid;
        const char* message;
    } cases[] = {
        {"   ", false, "invalid team configuration name, entered value was blank!"},
        {"", false, "invalid team configuration name, entered value was blank!"},
        {"New", false, "invalid team configuration name, 'new' is not a valid name!"},
        {" new\t", false, "invalid team configuration name, 'new' is not a valid name!"},
        {" default ", false, "invalid team configuration name, 'default' is not a valid name!"},
        {"DeFaUlT", false, "invalid team configuration name, 'default' is not a valid name!"},
        // Leading blanks and another case meet the stored name's trailing blanks; the message
        // shows the name as stored.
        {"  night OWLS", false, "invalid team configuration name, 'Night Owls  ' is already used!"},
        {"Night Owl", true, ""},
        {"Newer", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string message;
        const std::string typed = c.name;
        EXPECT_EQ(checkTeamConfigurationName(team, typed.c_str(), message), c.valid);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(typed, c.name);
    }
    std::string message = "untouched";
    EXPECT_FALSE(checkTeamConfigurationName(team, nullptr, message));
    EXPECT_EQ(message, "untouched");
}

} // namespace
} // namespace Vornak::dov
