// The start-up trigger: no set-up while a cluster load is pending, then exactly once.
#include <gtest/gtest.h>

#include "game/portraits/PortraitSetUp.h"

namespace Vornak::dov {
namespace {

uint32_t sSetUps = 0;

bool countSetUp()
{
    ++sSetUps;
    return true;
}

TEST(PortraitSetUpTrigger, RunsTheSetUpOnTheFirstFrameWithoutAPendingLoadAndNeverAgain)
{
    sSetUps = 0;
    PortraitSetUpTrigger trigger(&countSetUp);
    const bool pending[] = {true, true, false, false, true, false};
    const bool done[] = {false, false, true, true, true, true};
    for (uint32_t frame = 0; frame < std::size(pending); ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(trigger.onFrame(pending[frame]), done[frame]);
        EXPECT_EQ(sSetUps, done[frame] ? 1u : 0u);
    }
}

} // namespace
} // namespace Vornak::dov
