#pragma once
// The resting state of every fielder but the pitcher and the catcher, between plays and while a
// pitch is thrown: he stands at his spot in the stance drawn for the play, crouches ready at a
// random moment of the delivery, covers second on a steal, takes his covering or backing
// assignment once the pitch is over, and answers a throw made to him. The reaction to a batted
// ball is the Defense base's.
#include <cstdint>

#include "game/players/defense/Defense.h"

namespace Vornak::dov {

class IdleFielder : public Defense {
public:
    // The fielder stances: athletic, standing, relaxed, locked.
    static constexpr uint32_t kStanceCount = 4;
    // Each stance idle plays this long before the next pick; the stances run this fast.
    static constexpr float kStanceIdleMin_s = 1.5f;
    static constexpr float kStanceIdleMax_s = 3.0f;
    static constexpr float kStanceSpeed = 1.8f;

    void enter(PlayerStateId previous, const StateEntryParams& params) override;
    void exit(PlayerStateId next) override;
    // A substitute keeps his predecessor's stance.
    void onPlayerChanged(BaseballPlayerSim& other) override;
    void onCinematicStarting(CinematicStarting event) override;
    void onPlayStarting(PlayStarting event) override;
    void onPitchStarted(PitchStarted event) override;
    void onRunnerStealing(RunnerStealing event) override;
    void onPlayAfterPitch(PlayAfterPitch event) override;
    void onBallThrown(BallThrown event) override;
    void updateFielding(float timeStep_s) override;

    // 0..3, drawn at every play's start.
    uint32_t readyVariant() const { return mReadyVariant; }

private:
    // Draws the play's stance and lets its idle and fidgets alternate.
    void pickReadyVariant();
    // The drawn stance goes to its ready pose.
    void onReadyStanceDue(float elapsed_s);
    void cancelReadyStance();

    uint32_t mReadyVariant = 0;
};

} // namespace Vornak::dov
