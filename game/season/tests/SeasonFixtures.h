#pragma once
// A copy of the built template with a season of the player's choice written into it the way the
// new-season road writes it.
#include <gtest/gtest.h>

#include "game/season/testsupport/SeasonWriting.h"
#include "game/testsupport/SaveFixtures.h"

namespace Vornak::dov::Testing {

struct SeasonSave : db::Testing::FreshSave {
    // The season row, then its configurations and schedule from the given counter value.
    void writeSeason(int32_t playerTeamID, uint32_t counter, uint32_t lengthIndex = 0)
    {
        RandomState random{counter};
        const char* failure = Testing::writeSeason(connection, twelveTeamSeason(playerTeamID, lengthIndex),
                                                   {30, 40, 50, 60}, random, seasonID);
        ASSERT_FALSE(failure) << failure;
    }

    int32_t seasonID = 0;
};

} // namespace Vornak::dov::Testing
