/*
 * Finds a state's debug text in a table indexed by the state's id, so the names must keep the
 * enum's order.
 */
#include "game/match/PlayerStateId.h"

namespace Vornak::dov {

namespace {

constexpr const char* kStateNames[kPlayerStateCount] = {
    "INACTIVE",      "TRANSITION",    "ON_DECK",       "BATTING",        "BASERUNNING",  "EXITING_RUNNER",
    "PITCHING",      "CATCHING",      "IDLE_FIELDER",  "TRACKING_BALL",  "CHASING_BALL", "BACKING_CATCH",
    "CARRYING_BALL", "THROWING_BALL", "CUTOFF_MAN",    "TENDING_BASE",   "BACKING_BASE",
};

} // namespace

// A negative id becomes a huge unsigned number and so answers "NONE" too.
const char* playerStateName(PlayerStateId id) { return isPlayerState(id) ? kStateNames[uint32_t(id)] : "NONE"; }

} // namespace Vornak::dov
