// Fielders with the ball ruling on real runners: the runners keep their own lines of the table,
// leave the bases when they are out, and the base umpires answer the calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/match/field/BasePathGeometry.h"
#include "game/match/flow/CarrierRulings.h"
#include "game/match/setup/MatchEntities.h"
#include "game/match/state/GameStateDefense.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTime.h"
#include "game/match/state/RunnerTable.h"
#include "game/match/umpires/UmpirePositionPresets.h"
#include "game/match/umpires/UmpireSim.h"
#include "game/players/offense/Baserunning.h"
#include "game/players/testsupport/PlayerMatchWorld.h"

namespace Vornak::dov {
namespace {

using Testing::PlayerMatchWorld;

constexpr uint32_t kHome = 0;
constexpr uint32_t kAway = 1;

class CarrierRulingsPlay : public PlayerMatchWorld {
protected:
    // The away side bats; its batter number `order` runs from `base`.
    BaseballPlayerSim& runner(int32_t order, BaseId base)
    {
        BaseballPlayerSim& player = batter(kAway, order);
        player.changeState(PlayerStateId::Baserunning, StateEntryParams(base));
        return player;
    }
    UmpireSim& umpireAt(int32_t post)
    {
        MatchServices withoutSave = services();
        withoutSave.mSave = nullptr;
        UmpireSim* umpire = createUmpireEntity(withoutSave, 1, uint32_t(post + 1));
        EXPECT_NE(umpire, nullptr);
        EXPECT_EQ(mRoot->getComponent().addChild(*umpire->getOwner()), Plinth::PE_OK);
        umpire->setPostIndex(post);
        return *umpire;
    }
    // The fielder of the home side at `position` steps on `base` with the ball.
    bool carryOnto(int32_t position, BaseId base) { return carryTo(position, touchPoint(base)); }
    bool carryTo(int32_t position, const Vectormath::Scalar::Aos::Vector2& at)
    {
        BaseballPlayerSim& carrier = fielder(kHome, position);
        carrier.warpTo(at, {1.0f, 0.0f});
        CarrierPose pose;
        pose.mPosition = carrier.position2d();
        pose.mBallHand = pose.mPosition;
        mRulings.startCarrying();
        return mRulings.checkOutsByCarrier(*mRoot, pose);
    }

    CarrierRulings mRulings;
};

TEST_F(CarrierRulingsPlay, AGroundBallWithARunnerOnFirstIsTurnedIntoTwoForceOuts)
{
    BaseballPlayerSim& fromFirst = runner(3, BaseId::First);
    BaseballPlayerSim& batterRunner = runner(4, BaseId::None);
    advance(20);
    post(PlayStarting());
    post(FairBallRuled());
    mRoot->getTime().mPlayOpen = true;
    // Both still short of the base ahead of them.
    fromFirst.warpTo({27.432f, 20.0f}, {0.0f, 1.0f});
    batterRunner.warpTo({15.0f, 0.0f}, {1.0f, 0.0f});
    advance(2);
    UmpireSim& firstBase = umpireAt(kFirstBaseUmpire);
    UmpireSim& secondBase = umpireAt(kSecondBaseUmpire);
    mLog.take();

    EXPECT_TRUE(carryOnto(6, BaseId::Second));
    advance(2);
    EXPECT_EQ(mLog.take(), (std::vector<std::string>{"OutSignaled", "OutRuled 1 kind 0", "BaserunnerRemoved"}));
    EXPECT_EQ(stateOf(fromFirst), PlayerStateId::ExitingRunner);
    EXPECT_NE(secondBase.getRequestedAnimation(), UmpireSim::kNoAnimation);
    EXPECT_EQ(firstBase.getRequestedAnimation(), UmpireSim::kNoAnimation);
    ASSERT_EQ(mRoot->getRunnerTable().getCount(), 1u);

    EXPECT_TRUE(carryOnto(3, BaseId::First));
    advance(2);
    EXPECT_EQ(mLog.take(), (std::vector<std::string>{"OutSignaled", "OutRuled 2 kind 0", "BaserunnerRemoved"}));
    EXPECT_EQ(stateOf(batterRunner), PlayerStateId::ExitingRunner);
    EXPECT_NE(firstBase.getRequestedAnimation(), UmpireSim::kNoAnimation);
    EXPECT_EQ(mRoot->getSituation().mOuts, 2u);
    EXPECT_EQ(mRoot->getSituation().mOutsThisPlay, 2u);
}

TEST_F(CarrierRulingsPlay, ARunnerDivingBackHeadFirstIsTaggedOnHisLeadingHandWhileHeSlides)
{
    advance(1);
    post(PlayStarting());
    mRoot->getTime().mPlayOpen = true;
    mRoot->getDefense().mEarliestArrival_s.fill(kUnsetBaseTime_s);
    // Back towards second from beyond it at speed: he dives.
    const auto diveBack = [this](int32_t order) -> BaseballPlayerSim& {
        BaseballPlayerSim& player = runner(order, BaseId::First);
        advance(20);
        Baserunning& state = static_cast<Baserunning&>(player.state(PlayerStateId::Baserunning));
        state.mBase = BaseId::First;
        state.setIntention(2, 1.0f, 1, true);
        player.getController()->setTransformAndVelocity({22.28f, 27.3f, 0.0f}, {6.0f, 0.0f}, true,
                                                        {6.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, false);
        state.decide();
        EXPECT_TRUE(state.mSliding);
        state.updateRunnerRecord();
        return player;
    };
    BaseballPlayerSim& diving = diveBack(3);
    deliver();
    mLog.take();
    // His body is 3.7 m from the fielder, his hand reaching for the bag 1 m.
    EXPECT_FALSE(carryTo(4, {26.0f, 27.0f}));
    advance(2);
    EXPECT_EQ(mLog.take(), (std::vector<std::string>{"OutSignaled", "OutRuled 1 kind 2", "BaserunnerRemoved"}));
    EXPECT_EQ(stateOf(diving), PlayerStateId::ExitingRunner);

    // Once up from his slide a runner's reach is his body's.
    BaseballPlayerSim& back = diveBack(4);
    EXPECT_TRUE(mRoot->getRunnerTable().find(&back)->reachPoint.has_value());
    // At rest on the bag once the slide is over.
    back.getController()->setTransformAndVelocity({27.432f, 27.432f, 0.0f}, {0.0f, 0.0f}, true, {0.0f, 0.0f, 0.0f},
                                                  {0.0f, 0.0f, 0.0f}, false);
    advance(70);
    EXPECT_FALSE(static_cast<Baserunning&>(back.state(PlayerStateId::Baserunning)).mSliding);
    EXPECT_FALSE(mRoot->getRunnerTable().find(&back)->reachPoint.has_value());
}

} // namespace
} // namespace Vornak::dov
