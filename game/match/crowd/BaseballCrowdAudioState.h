#pragma once
// The crowd's voice: one looping sound whose three parameters follow three intensity channels, and
// one-shot reactions scaled by "Intensity". The match's events move the channels' targets; every
// frame the channels ramp towards them and then decay to silence, and the loudest channel sets the
// crowd's mood, which every member mesh answers with a new pose. The crowd is heard at home plate.
#include <cstdint>

#include "events/GameEvents.h"

namespace Vornak::dov {

class CrowdMembers;

struct CrowdChannel {
    float mCurrent = 0.0f;
    float mTarget = 0.0f;
    float mRate = 0.0f;
    float mDecay = 0.0f;

    // Towards the target by rate x dt (at once, with the rate then -1, when that passes it or the
    // rate is not positive); once there, down by decay x dt, never below 0, the target following.
    void update(float dt);
    void set(float target, float rate)
    {
        mTarget = target;
        mRate = rate;
    }
};

// 4 above 0.75 on channel A, 3 above 0.4, 5 when channel B is above 0.2, 2 when A is above 0.05, else 1.
int32_t crowdMood(float channelA, float channelB);

// What the crowd reads of the running match at an event.
struct CrowdMatchView {
    bool mFieldingHuman = false;
    bool mBattingHuman = false;
    bool mHomeHuman = false;
    bool mAwayHuman = false;
    uint32_t mHomeRuns = 0;
    uint32_t mAwayRuns = 0;
    // This game's win decides a playoff series; the final is the last series.
    bool mClinchesSeries = false;
    bool mSeriesIsFinal = false;
};
// The running match's view; all false without a match.
CrowdMatchView readCrowdMatchView();

// Where the crowd's sounds go.
class CrowdSoundOutput {
public:
    // Loop parameter 0 to 2.
    virtual void setLoopParameter(int32_t index, float value) = 0;
    virtual void playOneShot(int32_t eventIndex, float intensity) = 0;

protected:
    ~CrowdSoundOutput() = default;
};

class BaseballCrowdAudioState {
public:
    static constexpr int32_t kLoopSound = 296;

    BaseballCrowdAudioState();

    // Null outputs and no members are allowed: the channels still move. `view` reads the match;
    // null reads the running one.
    void bind(CrowdSoundOutput* output, CrowdMembers* members, CrowdMatchView (*view)() = nullptr);

    // The channels' step, the loop's parameters, then the mood.
    void update(float dt);

    void onGameStarting(GameStarting event);
    void onHalfInningStarting(HalfInningStarting event);
    void onPlayStarting(PlayStarting event);
    void onAtBatStarting(AtBatStarting event);
    void onBallRuled(BallRuled event);
    void onStrikeRuled(StrikeRuled event);
    void onBallHit(BallHit event);
    void onHitPredictionAvailable(HitPredictionAvailable event);
    void onBallFielded(BallFielded event);
    void onCatchMissed(CatchMissed event);
    void onOutRuled(OutRuled event);
    void onRunScoredRuled(RunScoredRuled event);
    void onHomerunRuled(HomerunRuled event);
    void onRunnerStealing(RunnerStealing event);
    void onBaseOnBallsRuled(BaseOnBallsRuled event);
    void onPitchHitBatter(PitchHitBatter event);
    void onGameEnding(GameEnding event);

    // Drives loop parameter 2 and the mood.
    CrowdChannel mChannelA;
    // Loop parameter 1.
    CrowdChannel mChannelB;
    // Loop parameter 0.
    CrowdChannel mChannelC;
    uint32_t mBalls = 0;
    uint32_t mStrikes = 0;
    uint32_t mCatchMisses = 0;
    uint32_t mOutsThisPlay = 0;
    uint32_t mRunsThisPlay = 0;
    uint32_t mFieldings = 0;
    uint32_t mOutsThisHalf = 0;
    bool mHomeRunPredicted = false;
    bool mBallHit = false;

private:
    // x for events that favour the fielding side, g for the batting side: full with a human on
    // that side, 0.6 x when only the other side has one, x with no human.
    float fieldingBias(float x) const;
    float battingBias(float x) const;
    void oneShot(int32_t eventIndex, float intensity);

    CrowdSoundOutput* mOutput = nullptr;
    CrowdMembers* mMembers = nullptr;
    CrowdMatchView (*mView)() = readCrowdMatchView;
};

} // namespace Vornak::dov
