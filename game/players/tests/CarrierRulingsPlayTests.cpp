// Fielders with the ball ruling on real runners: the runners keep their own lines of the table,
// leave the bases when they are out, and the base umpires answer the calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/match/BasePathGeometry.h"
#include "game/match/CarrierRulings.h"
#include "game/match/GameStateSituation.h"
#include "game/match/GameStateTime.h"
#include "game/match/MatchEntities.h"
#include "game/match/RunnerTable.h"
#include "game/match/UmpirePositionPresets.h"
#include "game/match/UmpireSim.h"
#include "game/players/animation/AnimationNodeIds.h"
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
    bool carryOnto(int32_t position, BaseId base)
    {
        BaseballPlayerSim& carrier = fielder(kHome, position);
        carrier.warpTo(touchPoint(base), {1.0f, 0.0f});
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

} // namespace
} // namespace Vornak::dov
