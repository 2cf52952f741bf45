/*
 * Answers each question from its arguments alone and keeps no state between calls, so the
 * functions can be asked in any order.
 */
#include "game/screens/pause/PauseRules.h"

#include <algorithm>

#include "game/screens/help/OpenHelpOverlay.h"

namespace Vornak::dov::pause {

bool acceptsPress(uint32_t user, std::span<const uint32_t> seatedUsers)
{
    return seatedUsers.empty() || std::find(seatedUsers.begin(), seatedUsers.end(), user) != seatedUsers.end();
}

uint32_t holdHelpStory(uint32_t user, const PlayRoles& roles)
{
    struct RoleStory {
        uint32_t mController;
        uint32_t mStory;
    };
    const RoleStory order[] = {{roles.mPitcher, help::kPitchingSummary},
                              {roles.mFielder, help::kFieldingSummary},
                              {roles.mBatter, help::kBattingSummary},
                              {roles.mRunner, help::kBaserunningSummary}};
    for (const RoleStory& role : order) {
        // Roles held by the computer store 0, so without this test a user of 0 would match the
        // first of them.
        if (user != 0 && role.mController == user)
            return role.mStory;
    }
    return kNoStory;
}

bool isLineupEnabled(bool anyoneSeated, bool betweenPitches, bool cinematicRunning)
{
    return anyoneSeated && (betweenPitches || cinematicRunning);
}

uint32_t stepFocus(uint32_t focused, int32_t step, const DisabledButtons& disabled)
{
    uint32_t index = focused;
    for (uint32_t tries = 0; tries < kButtonCount; ++tries) {
        // Adding the count keeps a step of -1 from going negative: from 0 it gives (0 - 1 + 7) % 7
        // = 6. The seventh try is back at the start, so the focus stays put when no other button
        // is enabled.
        index = uint32_t((int32_t(index) + step + int32_t(kButtonCount)) % int32_t(kButtonCount));
        if (!disabled[index])
            return index;
    }
    return focused;
}

} // namespace Vornak::dov::pause
