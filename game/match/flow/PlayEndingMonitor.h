#pragma once
// Decides when a play is over. It listens to the events that can finish a play and, while the
// ball is live, checks every frame whether the runners and the ball have come to rest. The first
// reason found closes the play: PlayEndScheduled at once, then after the reason's delay a
// transition and PlayEnding, which the game object turns into the next step of the flow. Later
// reasons of the same play change nothing.
#include <cstdint>

#include "events/GameEvents.h"
#include "game/SimulationLogic.h"

namespace Vornak::dov {

class GameStateRoot;

// Why a play ended; the text only names the reason, nobody shows or logs it.
struct PlayEndReason {
    const char* mText;
    float mDelay_s;
};

// The reasons in the order of the table that defines them.
enum class PlayEndCause : uint32_t {
    NoActionOnPitch,
    SharpFoulBall,
    FoulBall,
    ThirdOut,
    CinematicEnded,
    NoMoreBaserunners,
    WalkOff,
    RunnersInactive,
    RunnersInactiveInfield,
    TimeLimit,
};

constexpr PlayEndReason kPlayEndReasons[] = {
    {"1st/2nd/3rd BallRuled or 1st/2nd StrikeRuled", 0.5f},
    {"SharpFoulBall", 1.1f},
    {"FoulBallRuled", 1.0f},
    {"3rd OutRuled", 2.0f},
    {"During-play cinematic ended", 0.0f},
    {"No more baserunners", 1.3f},
    {"Walk-off run scored", 2.0f},
    {"Baserunners inactive while ball held", 0.1f},
    {"Baserunners inactive while ball held in infield", 0.1f},
    {"Hit max time limit for play (AI bug?)", 0.1f},
};

// While set, a play's end is announced (PlayEndScheduled) but never comes: a developer switch,
// off in normal play.
bool& getPlayEndDebugSwitch();

class PlayEndingMonitor : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(PlayEndingMonitor);

    // Runners idle this long with the ball held end the play; in the infield, the shorter time
    // will do once the ball has been there longer than the runners have rested.
    static constexpr float kRunnersIdleLimit_s = 3.5f;
    static constexpr float kRunnersIdleInfieldLimit_s = 1.5f;
    // The infield, by the ball's ground distance from home plate.
    static constexpr float kInfieldRadius = 50.0f;
    // A batted ball at least this high holds back the end of a walk-off.
    static constexpr float kAloftHeight = 1.0f;
    // A play that runs this long after its last time mark is ended whatever its state.
    static constexpr float kPlayTimeLimit_s = 50.0f;

    void initialise() override;

    // The reason that closed the current play; null while it is open.
    const PlayEndReason* getEndReason() const { return mEndReason; }

private:
    void schedule(PlayEndCause cause);
    void startChecking();
    void stopChecking();
    void checkFrame(float timeStep_s);
    // The end sequence: the transition unless a cinematic closed the play, then PlayEnding once
    // no flight prediction runs any more.
    void onEndDelayOver(float elapsed_s);
    void onTransitionOver(float elapsed_s);

    void onPlayStarting(PlayStarting event);
    void onNoActionOnPitch(NoActionOnPitch event);
    void onSharpFoulBall(SharpFoulBall event);
    void onFoulBallRuled(FoulBallRuled event);
    void onOutRuled(OutRuled event);
    void onRunnerIntentionChanged(RunnerIntentionChanged event);
    // A ground-rule double, a home run or a ball out of play ends through its cinematic.
    template <class E>
    void onCinematicPlay(E event);
    void onWalkOffRunRuled(WalkOffRunRuled event);
    void onBaserunnerRemoved(BaserunnerRemoved event);
    // The ball is live: a batted ball's prediction, or a play after the pitch.
    template <class E>
    void onBallLive(E event);
    void onCinematicEnding(CinematicEnding event);

    GameStateRoot* mRoot = nullptr;
    const PlayEndReason* mEndReason = nullptr;
    bool mCinematicEnded = false;
    bool mRunnerRemoved = false;
    bool mWalkOff = false;
    bool mTimeLimitUsed = false;
    float mRunnersIdle_s = 0.0f;
    float mBallInInfield_s = 0.0f;
};

} // namespace Vornak::dov
