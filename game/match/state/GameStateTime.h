#pragma once
// The play clock and the simulation's time scale: the clock runs every frame and is cleared at each
// play; the time scale slows the game before a pitch reaches a human batter, speeds it up again on
// the swing, and freezes a bunt for a moment for a human fielder.
#include <cstdint>

#include "events/GameEvents.h"

namespace Vornak::dov {

class GameStateRoot;

class GameStateTime {
public:
    // The time-scale channel the match drives.
    static constexpr uint32_t kTimeScaleChannel = 0;

    // Resets, subscribes at the root's component and adds the per-frame callback there.
    explicit GameStateTime(GameStateRoot& root);
    // The time scale back to 1.0 at once.
    ~GameStateTime();
    GameStateTime(const GameStateTime&) = delete;
    GameStateTime& operator=(const GameStateTime&) = delete;

    // Every clock field but the play-open byte, a pending end of a hit-stop, and the time scale
    // back to 1.0 at once.
    void reset();

    // Set by the play-ending monitor while a play runs.
    bool mPlayOpen = false;
    // Seconds since the play began.
    float mPlayTime_s = 0.0f;
    float mPitchReleaseTime_s = 0.0f;
    float mPlayAfterPitchTime_s = 0.0f;
    // The play time at the bat's contact.
    float mHitTime_s = 0.0f;
    float mLastThrowTime_s = 0.0f;
    float mLastRunTime_s = 0.0f;
    bool mHitStopUsed = false;

private:
    void onFrame(float timeStep_s);
    void onCinematicStarting(CinematicStarting event);
    // A play's start and end.
    template <typename E>
    void resetOn(E event);
    void onPitchStarted(PitchStarted event);
    void onBallPitched(BallPitched event);
    // A swing, a hit batter, a blocked pitch or a fielded ball: full speed again.
    template <typename E>
    void easeBackOn(E event);
    void onBallHit(BallHit event);
    struct TimeScaleMove {
        float mTarget;
        float mDuration_s;
    };
    // Timer handlers.
    void onScaleTimer(float elapsed_s, TimeScaleMove move);
    void onHitStopEnd(float elapsed_s);

    GameStateRoot& mRoot;
};

// How much the match helps a human of that ego (0 to 99): (ego / 99) ^ 1.35, 0 to 1.
float egoWeight(uint32_t ego);

} // namespace Vornak::dov
