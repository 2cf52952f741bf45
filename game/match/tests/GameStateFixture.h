#pragma once
// The match tests' game state: a live root on a component of its own, with the match set-up's two
// sides, and a log of the rulings and posts it delivers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/SimulationClock.h"
#include "engine/core/world/PCluster.h"
#include "events/GameEvents.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateDebugSwitches.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/testsupport/FrameworkTestSupport.h"

namespace Vornak::dov {
class BaseballPlayerSim;
}

namespace Vornak::dov::Testing {

using Game::Testing::CallLog;


inline std::string format(const char* pattern, auto... values)
{
    char text[128];
    std::snprintf(text, sizeof(text), pattern, values...);
    return text;
}

// The runner table keys its lines by the player's address only; these stand in for players.
inline BaseballPlayerSim* runner(uint32_t index)
{
    static char players[8];
    return reinterpret_cast<BaseballPlayerSim*>(&players[index]);
}

// Writes the rulings and posts of the game state as they are delivered, with their fields.
class PostLog {
public:
    void subscribe(Game::SimulationComponent& component)
    {
        component.subscribe(&PostLog::onOutSignaled, this);
        component.subscribe(&PostLog::onOutRuled, this);
        component.subscribe(&PostLog::onRunScored, this);
        component.subscribe(&PostLog::onWalkOff, this);
        component.subscribe(&PostLog::onBall, this);
        component.subscribe(&PostLog::onStrike, this);
        component.subscribe(&PostLog::onPlayAfterPitch, this);
        component.subscribe(&PostLog::onHitPrediction, this);
    }

    void onOutSignaled(OutSignaled e) { mPosts.push_back(format("OutSignaled %d %.1f", e.umpireSlot, e.strength)); }
    void onOutRuled(OutRuled e)
    {
        mPosts.push_back(format("OutRuled %d %d %d %d", e.player.playerId, e.outs, e.outsOnPlay, e.kind));
    }
    void onRunScored(RunScoredRuled e)
    {
        mPosts.push_back(format("RunScoredRuled %d %d %d", e.player.playerId, e.score, e.battingTeam));
    }
    void onWalkOff(WalkOffRunRuled) { mPosts.push_back("WalkOffRunRuled"); }
    void onBall(BallRuled e) { mPosts.push_back(format("BallRuled %d", e.balls)); }
    void onStrike(StrikeRuled e) { mPosts.push_back(format("StrikeRuled %d %d", e.strikes, e.kind)); }
    void onPlayAfterPitch(PlayAfterPitch e)
    {
        mPosts.push_back(format("PlayAfterPitch %d %d", e.afterStrikeout, e.afterWalk));
    }
    void onHitPrediction(HitPredictionAvailable e)
    {
        mPosts.push_back("HitPredictionAvailable");
        mPrediction = e.prediction;
    }

    CallLog mPosts;
    const HitPrediction* mPrediction = nullptr;
};

// A live root on a component of its own, with the match set-up's two sides and a log of its posts.
class GameStateTest : public Game::Testing::FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        registerFramework({&Plinth::getClassDescriptorFor<GameStateRoot>()});
        registerMore();
        resetMatchSetup();
        getGameStateDebugSwitches() = {};
    }
    void TearDown() override
    {
        stopRoot();
        getGameStateDebugSwitches() = {};
        resetMatchSetup();
        FrameworkTest::TearDown();
    }

    // Further classes of a test's own.
    virtual void registerMore() {}

    GameStateRoot& startRoot()
    {
        mComponent.mLogicClassDescName.set("GameStateRoot");
        mComponent.attachLogic(mCluster, &mQueue);
        mComponent.tryInitialise();
        mRoot = static_cast<GameStateRoot*>(mComponent.getLogic());
        mLog.subscribe(mComponent);
        joinTimers();
        return *mRoot;
    }
    void stopRoot()
    {
        if (!mRoot)
            return;
        mRoot->release();
        mComponent.release(mCluster);
        mRoot = nullptr;
    }

    // Delivered as the world's flush would, and the timers it started join the list as they do
    // at the end of the next frame's timer step.
    template <typename E>
    void post(const E& event)
    {
        mRoot->post(event);
        deliver();
    }
    void deliver()
    {
        mQueue.dispatchAll();
        joinTimers();
    }
    void joinTimers() { mComponent.tickTimers(0.0f); }
    // One frame: the timers, then the flush.
    void frame(float timeStep_s)
    {
        mComponent.tickTimers(timeStep_s);
        deliver();
    }

    GameStateSituation& situation() { return mRoot->getSituation(); }
    GameStateTeams& teams() { return mRoot->getTeams(); }
    static MatchTeam& home() { return *getMatchSetup().mHomeTeam; }
    static MatchTeam& away() { return *getMatchSetup().mAwayTeam; }
    static const SimulationClock::TimeScaleChannel& timeScale() { return SimulationClock::instance().getChannel(0); }

    Plinth::PCluster mCluster;
    Event::PendingDispatchQueue mQueue;
    Game::SimulationComponent mComponent;
    GameStateRoot* mRoot = nullptr;
    PostLog mLog;
};

} // namespace Vornak::dov::Testing
