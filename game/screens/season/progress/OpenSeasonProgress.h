#pragma once
// The season hub's openers, which the season set-up, the front end's return and the team screen
// call; the hub's class stays its room's own.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "game/season/teams/MatchTeam.h"

namespace Plinth {
class PEntity;
}

namespace Vornak::dov {

class StateMachineMenu;

// The hub's entity, for the front end's table of where a returning game goes.
inline constexpr const char* kSeasonProgressEntityName = "SeasonProgressMenu";

// What the opener outside a menu hands over: the hub comes in from the source entity after the delay.
struct SeasonProgressOpening {
    Plinth::PEntity* mSource = nullptr;
    float mDelay_s = 0.0f;
    int32_t mSeasonID = 0;
    MatchTeamRef mHolder;
};

// The hub for the season and the player's side, without closing a menu; a missing screen or a
// failing set-up is returned and starts nothing.
Plinth::PResult openSeasonProgress(const SeasonProgressOpening& opening);
// The same from the calling menu, which closes when given.
Plinth::PResult openSeasonProgressFrom(StateMachineMenu* caller, int32_t seasonID, const MatchTeamRef& holder);

} // namespace Vornak::dov
