#pragma once
// The base of the offensive states (on deck, batting, baserunning, exiting runner) and the
// operations they share: the batter's box, the batter's look, the run scored and the celebration.
#include "engine/core/maths/Vectormath.h"
#include "game/players/PlayerState.h"

namespace Vornak::dov {

class Offense : public PlayerState {
public:
    void enter(PlayerStateId previous, const StateEntryParams& params) override;
    void exit(PlayerStateId next) override;
    // A pending mojo change is reported once a batted ball is back near the infield.
    void updateMotion(float timeStep_s) override;

    // The batter's box spot for this player's side of the plate: 11 batting left, 10 batting right;
    // a switch hitter stands opposite the pitcher's hand.
    int32_t battersBoxSpot() const;
    // Mirrors the tree for a right-handed batter and puts on the helmet variant of his side.
    void prepareBatterLook();
    // Walks from where the player stands to his box, to bat when the walk ends.
    void walkToBattersBox();
    // Walks from where he stands to the near end of his side's dugout, and sits down there; a
    // speed of 0 walks at the transition's default.
    void walkToDugout(float speed);
    // The runner has reached home: the run is ruled, and he leaves the field as its scorer.
    void scoreRun();
    // The celebration pose at the plate for the camera angle `angle` of a home run's cinematic.
    void poseForCelebration(int32_t angle);
    // Turns the head towards a point, seen from 5 m before it along the diamond's diagonal.
    void lookAt(const Vectormath::Scalar::Aos::Vector3& point);

protected:
    // A batter who bats left: `bats` 0, or a switch hitter facing a right-handed pitcher.
    bool batsLeft() const;
};

} // namespace Vornak::dov
