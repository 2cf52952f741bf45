#pragma once
// The computer fielder's one decision about a special catch as he plans his run to a ball in the
// air: a leap for a ball that will pass above his reach, a dive for one he will fall just short
// of, or, for an outfielder charging in on a ball he meets right at its first bounce, a running
// slide. Whether he tries at all is a draw against his fielding rating (and the human batter's
// ego); every draw comes from the shared random state in this order: the try, two timing jitters,
// then one per move considered.
namespace Vornak::dov {

struct SpecialCatchInputs {
    // The fielder's fielding rating, 0..1.
    float fielding = 0.0f;
    // The human batter's ego weight (ego / 99)^1.35; below zero while the computer bats.
    float batterEgoWeight = -1.0f;
    // How far he stays from a catchable ball at the meeting, and the ball's height then.
    float shortfall = 0.0f;
    float ballHeight = 0.0f;
    // Game-clock times of the meeting and of the hit's predicted first contact.
    float meetTime_s = 0.0f;
    float firstContact_s = 0.0f;
    // The hit prediction is valid; its first contact is above 1 m or strikes the wall.
    bool predictionValid = false;
    bool firstContactHighOrWall = false;
    bool outfielder = false;
    // His way to the meeting lies within 60 degrees of the way home.
    bool chargingIn = false;
};

struct SpecialCatchPlan {
    // Game-clock start times; below zero for none.
    float leapAt_s = -1.0f;
    float diveAt_s = -1.0f;
    bool slideOnly = false;
};

SpecialCatchPlan decideSpecialCatch(const SpecialCatchInputs& in);

} // namespace Vornak::dov
