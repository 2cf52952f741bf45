#pragma once
// What a fielder covering a bag decides about a throw coming to him: where he stands, whether the
// base has a play at all, and when he leaves the bag to go and meet the ball.
#include "engine/core/maths/Vectormath.h"
#include "game/match/field/BaseBags.h"
#include "game/match/field/BaseId.h"

namespace Vornak::dov {

class RunnerTable;

// No runner can be put out at `base`: the table has no line at the base's index, that runner
// already reached it, or the line has no player.
bool noPlayAt(const RunnerTable& runners, BaseId base);

// A released throw to the tender, seen from his bag.
struct IncomingThrow {
    // From the ball to the bag, and the ball's horizontal speed.
    float ballToBag = 0.0f;
    float speed = 0.0f;
    // How far the bag lies from the ball's line of flight.
    float bagOffLine = 0.0f;
    bool noPlay = false;
    bool closePlay = false;
};

// He leaves the bag for a throw with no play there that comes within 15 m, for one that has died
// short, and, within 25 m of the bag, for one that will pass too far from it.
bool tenderLeavesForThrow(const IncomingThrow& incoming);

} // namespace Vornak::dov
