#pragma once
// What a restart builds the same game again from: the line-ups the match set-up's sides had as the
// match began. The match keeps them as it is built; a restart asked for (the pause menu's) puts them
// back before the next match is built, so the game starts again from its first pitch, not from
// where the first game's substitutions and batting order left the sides.
#include <array>
#include <cstdint>

#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

struct MatchSetup;

class RestartRecord {
public:
    // The next match built is this one again.
    void requestRestart() { mRestartRequested = true; }
    bool isRestartRequested() const { return mRestartRequested; }

    // For the match about to be built, which takes the request: after a restart request the kept
    // line-ups go back into the set-up's sides, each only while its side is still the one kept;
    // every other side's line-up is kept as it stands.
    void prepareMatch(MatchSetup& setup);

private:
    struct KeptSide {
        // The side's line-up's identity; 0 while nothing is kept.
        uint32_t mLineupID = 0;
        Lineup mLineup;
    };

    std::array<KeptSide, 2> mSides;
    bool mRestartRequested = false;
};

// The process's record: it outlives the levels that the match and its menus go with.
RestartRecord& getRestartRecord();

} // namespace Vornak::dov
