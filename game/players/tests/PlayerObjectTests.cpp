// The player object: the match makes one per roster entry, mojo and its report, and substitutions.
#include <gtest/gtest.h>

#include <string>

#include "base/GlobalRandomState.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/scene/PNode.h"
#include "engine/scene/gameplay/PAttachableComponent.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/characters/PropModel.h"
#include "game/match/ball/Ball.h"
#include "game/match/ball/Bat.h"
#include "game/players/PlayerTransition.h"
#include "game/players/testsupport/PlayerMatchWorld.h"
#include "game/season/appearance/CharacterAppearance.h"
#include "game/season/teams/Lineup.h"
#include "game/sql/DbConnection.h"

namespace Vornak::dov {
namespace {

using Testing::PlayerMatchWorld;
using Vectormath::Scalar::Aos::Vector3;

constexpr uint32_t kHome = 0;
constexpr uint32_t kAway = 1;

class PlayerObject : public PlayerMatchWorld {
protected:
    void SetUp() override
    {
        PlayerMatchWorld::SetUp();
        mRoot->getComponent().subscribe(&PlayerObject::onSubstitutionMade, this);
        mRoot->getComponent().subscribe(&PlayerObject::onMojoReport, this);
    }
    void onSubstitutionMade(SubstitutionMade event) { mSubstitutions.push_back(event); }
    void onMojoReport(PresentMojoResponse event) { mReports.push_back(event); }

    std::vector<SubstitutionMade> mSubstitutions;
    std::vector<PresentMojoResponse> mReports;
};

TEST_F(PlayerObject, EveryRosterEntryOfBothTeamsIsAPlayer)
{
    for (const GameStateTeamRecord* team : {&mRoot->getTeams().getHome(), &mRoot->getTeams().getAway()}) {
        for (const LineupEntry& entry : team->mTeam->mLineup.getEntries()) {
            if (entry.mPlayerID == 0)
                continue;
            const BaseballPlayerSim* player = BaseballPlayerSim::findPlayer(entry.getKey());
            ASSERT_NE(player, nullptr) << entry.mPlayerID;
            EXPECT_EQ(&player->rosterEntry(), &entry);
            EXPECT_EQ(&player->team(), team);
            EXPECT_NE(player->getController(), nullptr);
        }
    }
    post(GameStarting());
    for (const BaseballPlayerSim* player : mPlayers) {
        EXPECT_EQ(player->currentStateId(), PlayerStateId::Inactive);
        EXPECT_TRUE(player->currentState().mActive);
    }
}

TEST_F(PlayerObject, HisAttributeRowGivesHisLookAndOneGloveDrawInAGameThatDrawsNothing)
{
    BaseballPlayerSim& player = *mPlayers[0];
    Game::DbConnection connection;
    ASSERT_EQ(connection.open(mSave.getDatabasePath()), Plinth::PE_OK);
    Game::DbQueryResult row;
    ASSERT_EQ(connection.runQuery(playerAppearanceQuery(player.team().mTeam->getTeamConfigurationID(),
                                                        player.rosterEntry().mPlayerID),
                                  row),
              Plinth::PE_OK);
    ASSERT_EQ(row.getRowCount(), 1u);
    const uint32_t counter = getGlobalRandomState().mCounter;
    Plinth::Testing::CapturingSink sink;
    player.onAttributes(&row);
    // This world draws nothing: no body is made and nothing is missed, but the draw is made.
    EXPECT_EQ(getGlobalRandomState().mCounter, counter + 1);
    EXPECT_TRUE(sink.m_lines.empty());
    EXPECT_EQ(player.body(), nullptr);
    EXPECT_TRUE(player.isMale());
    EXPECT_EQ(std::string(attributeText(player.appearance().getEntry(AppearanceKind::LastName).mName)), row.getValue(0, "lastName").getText());
    EXPECT_EQ(std::string(attributeText(player.appearance().getEntry(AppearanceKind::Body).mMeshName)), row.getValue(0, "bodyMeshName").getText());
    EXPECT_EQ(player.uniqueAnimation(9), row.getValue(0, "uniqueAnim9").getInt64());
    // The outfit still chooses without a body.
    player.setOutfit(4);
    EXPECT_TRUE(player.outfit().mMittShown);

    // A failed query leaves him as he was.
    Game::DbQueryResult failed;
    failed.mResult = Plinth::PE_NOT_FOUND;
    player.onAttributes(&failed);
    ASSERT_FALSE(sink.m_lines.empty());
    EXPECT_EQ(sink.m_lines.back().text, "Failed to execute database query to obtain BaseballPlayer attributes\n");
    EXPECT_EQ(getGlobalRandomState().mCounter, counter + 1);
}

// Every player has a bat of his own, an actor below his made as he loads (headless too); batting
// carries it shown at the joint of the hand asked for, and letting it go hides it and detaches it.
TEST_F(PlayerObject, EachPlayerCarriesHisOwnBatAtTheHandAskedForUntilHeLetsItGo)
{
    for (const BaseballPlayerSim* player : mPlayers) {
        ASSERT_NE(player->bat(), nullptr);
        EXPECT_EQ(player->bat()->getOwner()->getParent(), player->getOwner());
    }
    EXPECT_NE(mPlayers[0]->bat(), mPlayers[1]->bat());
    BaseballPlayerSim& player = *mPlayers[0];
    const Bat& bat = *player.bat();
    const auto* attachable =
        Game::findComponent<Plinth::PGameplay::PAttachableComponent>(*bat.getOwner()->getEntity());
    ASSERT_NE(attachable, nullptr);
    EXPECT_FALSE(bat.getModel().isShown());
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right);
        player.attachBatToHand(right);
        EXPECT_TRUE(player.holdsBat());
        EXPECT_TRUE(bat.getModel().isShown());
        EXPECT_EQ(attachable->getTargetObject().m_object, static_cast<Plinth::PBase*>(player.getSkeleton()));
        EXPECT_STREQ(attachable->getTargetName(), handPropJoint(right));
        player.releaseBat();
        EXPECT_FALSE(player.holdsBat());
        EXPECT_FALSE(bat.getModel().isShown());
        EXPECT_EQ(attachable->getTargetName(), nullptr);
    }
}

// The ball he takes is drawn in the hand asked for: the ball's attachable carries its model at that
// joint of his skeleton, where no later placement of the model moves it, while the match still
// says a held ball is at his spot. Letting go frees it; a hand that lets go after another player
// has taken the ball leaves it with him.
TEST_F(PlayerObject, TheBallHeTakesIsDrawnInTheHandAskedForUntilHeLetsItGo)
{
    const auto* attachable =
        Game::findComponent<Plinth::PGameplay::PAttachableComponent>(*mBall->getOwner()->getEntity());
    ASSERT_NE(attachable, nullptr);
    const Plinth::PScene::PNode* node = mBall->getModel().getNode();
    ASSERT_NE(node, nullptr);
    BaseballPlayerSim& pitcher = *mPlayers[0];
    BaseballPlayerSim& catcher = *mPlayers[1];
    ASSERT_TRUE(pitcher.getSkeleton() && catcher.getSkeleton());
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right);
        pitcher.attachBallToHand(right);
        EXPECT_TRUE(pitcher.holdsBall());
        EXPECT_TRUE(mBall->isInHand());
        EXPECT_EQ(attachable->getTargetObject().m_object, static_cast<Plinth::PBase*>(pitcher.getSkeleton()));
        EXPECT_STREQ(attachable->getTargetName(), handPropJoint(right));
        mBall->updateModel();
        Plinth::PMatrix4 hand;
        attachable->getAttachedObjectMatrix(hand);
        const Vector3 joint = hand.toMatrix4().getTranslation();
        const Vector3 drawn = node->computeWorldTransform().getTranslation();
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_FLOAT_EQ(drawn[axis], joint[axis]);
        pitcher.detachBall();
        EXPECT_FALSE(pitcher.holdsBall());
        EXPECT_FALSE(mBall->isInHand());
    }
    pitcher.attachBallToHand(true);
    catcher.attachBallToHand(false);
    pitcher.detachBall();
    EXPECT_EQ(attachable->getTargetObject().m_object, static_cast<Plinth::PBase*>(catcher.getSkeleton()));
    catcher.detachBall();
    EXPECT_FALSE(mBall->isInHand());
}

// The ball he lets go of is drawn where his hand held it and closes on its flight within the ease's
// time, however far the flight starts (within reach of the hand); a flight that starts out of reach
// is drawn on it at once. Only the drawing eases: the ball flies from where it was put.
TEST_F(PlayerObject, TheBallHeLetsGoOfLeavesHisHandAndClosesOnItsFlight)
{
    const Plinth::PScene::PNode* node = mBall->getModel().getNode();
    ASSERT_NE(node, nullptr);
    BaseballPlayerSim& pitcher = *mPlayers[0];
    const auto drawn = [&] {
        node->updateWorldMatrix();
        return node->getLocalToWorldMatrix()->getMatrix4().getTranslation();
    };
    const auto expectDrawnAt = [&](const Vector3& expected) {
        const Vector3 at = drawn();
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(at[axis], expected[axis], 1e-4f) << axis;
    };
    constexpr float kStep_s = Ball::kReleaseEase_s / 2.0f;
    for (const float away : {0.8f, 2.0f}) {
        SCOPED_TRACE(away);
        pitcher.attachBallToHand(true);
        mBall->updateModel();
        const Vector3 hand = node->computeWorldTransform().getTranslation();
        pitcher.detachBall();
        const Vector3 flight = hand + Vector3(away, 0.0f, 0.0f);
        mBall->place(flight);
        const bool eases = away <= Ball::kFarthestReleaseEase;
        mBall->updateModel(kStep_s);
        expectDrawnAt(eases ? hand : flight);
        EXPECT_NEAR(mBall->getPosition().getX(), flight.getX(), 1e-4f);
        mBall->updateModel(kStep_s);
        expectDrawnAt(eases ? (hand + flight) * 0.5f : flight);
        mBall->updateModel(kStep_s);
        expectDrawnAt(flight);
    }
}

TEST_F(PlayerObject, MojoStaysWithinZeroAndOneAndItsLastChangeIsReported)
{
    BaseballPlayerSim& player = batter(kAway, 1);
    player.addMojo(5.0f);
    EXPECT_FLOAT_EQ(player.getMojo(), 1.0f);
    player.addMojo(-7.0f);
    EXPECT_FLOAT_EQ(player.getMojo(), 0.0f);
    // The change outlives the recomputation of the skills.
    player.refreshMotionParameters();
    EXPECT_FLOAT_EQ(player.getMojo(), 0.0f);
    player.addMojo(0.25f);
    EXPECT_FLOAT_EQ(player.getMojo(), 0.25f);

    player.scheduleMojoReport(0.2f);
    advance(11);
    EXPECT_TRUE(mReports.empty());
    advance(2);
    ASSERT_EQ(mReports.size(), 1u);
    EXPECT_EQ(mReports[0].team, 1);
    EXPECT_TRUE(mReports[0].player.denotesSamePlayer(player.key()));
    EXPECT_FLOAT_EQ(mReports[0].mojoChange, 0.25f);
    EXPECT_FALSE(player.isMojoChanged());

    // A play's end drops a pending change before its report is due.
    player.addMojo(-0.1f);
    player.scheduleMojoReport(0.2f);
    post(PlayEnding());
    EXPECT_FALSE(player.isMojoChanged());
    advance(20);
    EXPECT_EQ(mReports.size(), 1u);
}

TEST_F(PlayerObject, SubstitutionHandsTheStateOverAndPostsItsRole)
{
    // The role for each state the outgoing player is in; a walk takes the side of the ball.
    const int32_t pitch = int32_t(SubstitutionRole::Pitcher);
    const int32_t field = int32_t(SubstitutionRole::Fielder);
    const int32_t bat = int32_t(SubstitutionRole::Batter);
    const int32_t run = int32_t(SubstitutionRole::Baserunner);
    const int32_t bench = int32_t(SubstitutionRole::NotInPlay);
    const int32_t roles[kPlayerStateCount] = {bench, field, bench, bat,   run,   run,   pitch, field, field,
                                              field, field, field, field, field, field, field, field};
    post(GameStarting());
    LineupEntry& outgoing = fielder(kHome, 4).rosterEntry();
    LineupEntry& incoming = benchPlayer(kHome, false).rosterEntry();
    BaseballPlayerSim& out = *BaseballPlayerSim::findPlayer(outgoing.getKey());
    BaseballPlayerSim& in = *BaseballPlayerSim::findPlayer(incoming.getKey());
    for (uint32_t id = 0; id < kPlayerStateCount; ++id) {
        mSubstitutions.clear();
        in.changeState(PlayerStateId::Inactive, {}, true);
        in.setPlaying(true);
        StateEntryParams walk;
        walk.nextState = PlayerStateId::IdleFielder;
        walk.toSpot = 4;
        out.changeState(PlayerStateId(id), walk, true);
        post(AISubstitution(0, &incoming, &outgoing));
        ASSERT_EQ(mSubstitutions.size(), 1u) << id;
        const SubstitutionMade& made = mSubstitutions[0];
        EXPECT_EQ(made.role, roles[id]) << id;
        EXPECT_EQ(made.team, 0);
        EXPECT_TRUE(made.onField);
        EXPECT_EQ(made.change.incomingSim, &in);
        EXPECT_EQ(made.change.outgoingSim, &out);
        // With no ball in flight, a tracker finds nothing to meet and gives the ball up at once.
        if (PlayerStateId(id) != PlayerStateId::TrackingBall) {
            EXPECT_EQ(in.currentStateId(), PlayerStateId(id)) << id;
        }
        EXPECT_EQ(out.currentStateId(), PlayerStateId::Inactive) << id;
        EXPECT_FALSE(mRoot->getTeams().mSubstitutionInProgress);
    }
}

TEST_F(PlayerObject, SubstitutionOffTheFieldPostsTheRoleOfHisSide)
{
    post(GameStarting());
    struct Case {
        uint32_t side;
        bool pitcher;
        SubstitutionRole role;
    };
    // The top half: the home side fields.
    const Case cases[] = {{kHome, true, SubstitutionRole::Pitcher},
                          {kHome, false, SubstitutionRole::Fielder},
                          {kAway, false, SubstitutionRole::NotInPlay}};
    for (const Case& c : cases) {
        mSubstitutions.clear();
        LineupEntry& outgoing = c.pitcher ? fielder(c.side, 1).rosterEntry() : fielder(c.side, 5).rosterEntry();
        LineupEntry& incoming = benchPlayer(c.side, c.pitcher).rosterEntry();
        incoming.mPosition = outgoing.mPosition;
        post(AISubstitution(int32_t(c.side), &incoming, &outgoing));
        incoming.mPosition = 0;
        ASSERT_EQ(mSubstitutions.size(), 1u);
        EXPECT_EQ(mSubstitutions[0].role, int32_t(c.role));
        EXPECT_FALSE(mSubstitutions[0].onField);
        EXPECT_EQ(stateOf(*BaseballPlayerSim::findPlayer(outgoing.getKey())), PlayerStateId::Inactive);
    }
}

// Into a play his face turns neutral, with one draw of its expression; out of it, at rest.
TEST_F(PlayerObject, APlayerEnteringAPlayShowsANeutralFaceAndLeavingItRestsIt)
{
    post(GameStarting());
    BaseballPlayerSim& player = benchPlayer(kHome, false);
    const uint32_t before = getGlobalRandomState().mCounter;
    player.setPlaying(true);
    EXPECT_EQ(player.face().mMood, Mood::kNeutral);
    EXPECT_EQ(getGlobalRandomState().mCounter, before + 1);
    player.setPlaying(true);
    EXPECT_EQ(getGlobalRandomState().mCounter, before + 1);
    player.setPlaying(false);
    EXPECT_EQ(player.face().mMood, Mood::kIdle);
    EXPECT_EQ(getGlobalRandomState().mCounter, before + 1);
}

TEST_F(PlayerObject, WalkTakenOverInASubstitutionEndsWhereTheReplacedWalkWasGoing)
{
    post(GameStarting());
    LineupEntry& outgoing = fielder(kHome, 7).rosterEntry();
    LineupEntry& incoming = benchPlayer(kHome, false).rosterEntry();
    BaseballPlayerSim& out = *BaseballPlayerSim::findPlayer(outgoing.getKey());
    BaseballPlayerSim& in = *BaseballPlayerSim::findPlayer(incoming.getKey());
    in.setPlaying(true);
    StateEntryParams walk;
    walk.nextState = PlayerStateId::IdleFielder;
    walk.fromSpot = 61;
    walk.toSpot = 7;
    out.changeState(PlayerStateId::PlayerTransition, walk);
    post(AISubstitution(0, &incoming, &outgoing));
    ASSERT_EQ(in.currentStateId(), PlayerStateId::PlayerTransition);
    const auto& taken = static_cast<const PlayerTransition&>(in.state(PlayerStateId::PlayerTransition));
    EXPECT_EQ(taken.target(), PlayerStateId::IdleFielder);
    const Vector<PathWaypoint>& path = in.getPath();
    ASSERT_GT(path.getCount(), 0u);
    EXPECT_FLOAT_EQ(path[path.getCount() - 1].position.getX(), getFieldSpotTable().getSpot(7).mPosition.getX());
    post(CinematicEnding(int32_t(CinematicKind::HalfInningStart), false));
    EXPECT_EQ(in.currentStateId(), PlayerStateId::IdleFielder);

    // A walk with no target of its own finishes on the bench.
    in.changeState(PlayerStateId::PlayerTransition);
    post(PlayEnding());
    EXPECT_EQ(in.currentStateId(), PlayerStateId::Inactive);
}

} // namespace
} // namespace Vornak::dov

namespace Vornak::dov {
namespace {

using MatchWithPlayers = Testing::MatchDriverWithPlayers;

TEST_F(MatchWithPlayers, TheGameMakesOnePlayerPerRosterEntryAndBenchesThemAtTheStart)
{
    startMatch({{"bbbb"}});
    for (uint32_t i = 0; i < 10 && mGameReadyCount == 0; ++i)
        frame();
    ASSERT_EQ(mGameReadyCount, 1u);
    ASSERT_FALSE(mGame->hasFailed());
    uint32_t entries = 0;
    for (const GameStateTeamRecord* team : {&mRoot->getTeams().getHome(), &mRoot->getTeams().getAway()}) {
        for (const LineupEntry& entry : team->mTeam->mLineup.getEntries()) {
            if (entry.mPlayerID == 0)
                continue;
            ++entries;
            const BaseballPlayerSim* player = BaseballPlayerSim::findPlayer(entry.getKey());
            ASSERT_NE(player, nullptr) << entry.mPlayerID;
            EXPECT_EQ(&player->rosterEntry(), &entry);
            EXPECT_TRUE(player->currentState().mActive);
        }
    }
    EXPECT_EQ(BaseballPlayerSim::getPlayers().size(), entries);
}

} // namespace
} // namespace Vornak::dov
