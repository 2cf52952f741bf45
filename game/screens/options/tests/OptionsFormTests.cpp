// The options screen's two forms on a layout of its frame: the front end's shows its top bar and
// the credits, the match's its own background without them.
#include <gtest/gtest.h>

#include "game/screens/testsupport/OptionsRig.h"

namespace Vornak::dov {
namespace {

TEST(OptionsForms, TheCreditsAreOfferedInTheFrontEndOnly)
{
    const struct {
        bool frontEnd;
        bool credits;
        bool topBar;
        bool inGame;
    } cases[] = {{true, true, true, false}, {false, false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frontEnd ? "front end" : "in a match");
        Testing::OptionsRig rig;
        ASSERT_EQ(rig.menu.open(nullptr, nullptr, c.frontEnd), Plinth::PE_OK);
        EXPECT_EQ(rig.shown("OptionsMenu/Content/LowerBox_Container/ButtonCredits"), c.credits);
        EXPECT_EQ(rig.shown("OptionsMenu/Background/TOP_BAR"), c.topBar);
        EXPECT_EQ(rig.shown("OptionsMenu/Background/InGame"), c.inGame);
        EXPECT_TRUE(rig.shown("OptionsMenu/Content/LowerBox_Container/ButtonBack"));
    }
}

} // namespace
} // namespace Vornak::dov
