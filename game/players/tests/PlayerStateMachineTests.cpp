// The player's state machine: the change of state, the entry parameters, the bench state's spot,
// the walk of a transition, the on-deck choice and the random draws the states make.
#include <gtest/gtest.h>

#include "base/GlobalRandomState.h"
#include "game/match/field/FieldSpotTable.h"
#include "game/physics/CharacterController.h"
#include "game/players/Inactive.h"
#include "game/players/PlayerTransition.h"
#include "game/players/testsupport/PlayerMatchWorld.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {
namespace {

using Testing::PlayerMatchWorld;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

// The side doubles as the argument of the spot table's occupancy test. In these tests the home
// side takes the field first and the away side bats.
constexpr uint32_t kHome = 0;
constexpr uint32_t kAway = 1;

// A state reads these fields on entry, so a default has to be recognisable as not given: spot 0,
// speed 0 and None are the values a caller leaves when he asks for nothing special.
TEST(StateEntryParams, ConstructorsSetOneFieldOverTheDefaults)
{
    const StateEntryParams defaults;
    EXPECT_EQ(defaults.nextState, PlayerStateId::None);
    EXPECT_EQ(defaults.fromSpot, 0);
    EXPECT_EQ(defaults.toSpot, 0);
    EXPECT_EQ(defaults.index, 0);
    EXPECT_EQ(defaults.speed, 0.0f);
    EXPECT_EQ(defaults.fraction, 0.0f);
    EXPECT_EQ(defaults.base, BaseId::None);
    EXPECT_EQ(defaults.targetX, 0.0f);
    EXPECT_EQ(defaults.targetY, 0.0f);
    EXPECT_EQ(defaults.fielder, 0);

    // The argument's type picks the field: a float fills speed, a BaseId fills base, and an
    // integer of either signedness fills index. The casts keep the overload choice explicit.
    EXPECT_EQ(StateEntryParams(0.25f).speed, 0.25f);
    EXPECT_EQ(StateEntryParams(BaseId::Third).base, BaseId::Third);
    EXPECT_EQ(StateEntryParams(int32_t(3)).index, 3);
    EXPECT_EQ(StateEntryParams(uint32_t(7)).index, 7);
    // A plain number must not be taken for a base, so 7 lands in index and base stays None.
    EXPECT_EQ(StateEntryParams(uint32_t(7)).base, BaseId::None);
    EXPECT_EQ(StateEntryParams(BaseId::First).nextState, PlayerStateId::None);
}

TEST(PlayerStateId, NamesByIdAndNoneBeyond)
{
    EXPECT_STREQ(playerStateName(PlayerStateId::Inactive), "INACTIVE");
    EXPECT_STREQ(playerStateName(PlayerStateId::PlayerTransition), "TRANSITION");
    EXPECT_STREQ(playerStateName(PlayerStateId::IdleFielder), "IDLE_FIELDER");
    EXPECT_STREQ(playerStateName(PlayerStateId::BackingBase), "BACKING_BASE");
    // None is a valid argument with a name of its own, so a caller can print a state id that was
    // left unset.
    EXPECT_STREQ(playerStateName(PlayerStateId::None), "NONE");
}

TEST(PlayerRandom, RangeAndDiscDrawFromTheSharedCounter)
{
    // A draw steps the counter first and takes its value at the new count: from 40 the value comes
    // from 41, and 41 is what remains. A range draw costs one step, and 2 to 6 is 2 plus 4 times
    // the unit value.
    resetGlobalRandomState(40);
    EXPECT_FLOAT_EQ(randomRange(getGlobalRandomState(), 2.0f, 6.0f), 2.0f + 4.0f * counterFloat01(41));
    EXPECT_EQ(getGlobalRandomState().mCounter, 41u);

    // A disc draw takes x from c + 1 and y from c + 2, and tries again while outside.
    for (uint32_t counter = 100; counter < 110; ++counter) {
        // Ten neighbouring start counters are used so that the expected point is worked out for
        // different pairs. From 100 the first pair is 101 and 102; if that point is rejected the
        // next pair is 103 and 104.
        resetGlobalRandomState(counter);
        const Vector2 point = randomInDisc(getGlobalRandomState(), 2.0f);
        uint32_t first = counter + 1;
        // A unit value u becomes 4u - 2, which spans the square from -2 to 2 around the disc of
        // radius 2.
        float x = 4.0f * counterFloat01(first) - 2.0f;
        float y = 4.0f * counterFloat01(first + 1) - 2.0f;
        // The comparison is with the radius squared, 4, and a point exactly on the rim is kept.
        while (x * x + y * y > 4.0f) {
            first += 2;
            x = 4.0f * counterFloat01(first) - 2.0f;
            y = 4.0f * counterFloat01(first + 1) - 2.0f;
        }
        EXPECT_FLOAT_EQ(point.getX(), x) << counter;
        EXPECT_FLOAT_EQ(point.getY(), y) << counter;
        // The counter rests on the y draw of the accepted pair, so each rejected point costs two
        // further steps. A change to the number of draws would shift the values of whatever draws
        // next.
        EXPECT_EQ(getGlobalRandomState().mCounter, first + 1) << counter;
    }
    // The counter is global to the process, so it is put back to its default here instead of
    // staying at the last value of the loop.
    resetGlobalRandomState();
}

class PlayerStateMachine : public PlayerMatchWorld {};

// The first counter at or after `from` whose second draw passes (or fails) the bench's 0.4 test.
uint32_t counterWhereStandingIsTried(uint32_t from, bool tried)
{
    // Entering the bench state draws three times: the hat at counter + 1, the standing test at
    // counter + 2 and the start spot at counter + 3. That is why the search looks two past the
    // candidate.
    while ((counterFloat01(from + 2) < 0.4f) != tried)
        ++from;
    return from;
}

TEST_F(PlayerStateMachine, BenchSpotFollowsTheCounter)
{
    // Home dugout: rail spots 38-45, bench spots 18-27; a claim starts one past the drawn index.
    struct Case {
        bool standingTried;
        int32_t first;
        uint32_t count;
        bool seated;
    };
    // A second draw under 0.4 sends him to the rail, standing; otherwise he sits on the bench. The
    // first spot and the count describe the range the claim wraps around in.
    const Case cases[] = {{true, 38, 8, false}, {false, 18, 10, true}};
    BaseballPlayerSim& player = batter(kHome, 2);
    for (const Case& c : cases) {
        const uint32_t counter = counterWhereStandingIsTried(500, c.standingTried);
        resetGlobalRandomState(counter);
        // The second pass finds him already in this state, and without the forced change he would
        // keep his rail spot and draw nothing.
        player.changeState(PlayerStateId::Inactive, {}, true);
        const auto& bench = static_cast<const Inactive&>(player.state(PlayerStateId::Inactive));
        // The third draw modulo the count, plus one, gives a start from 1 to the count. With 8
        // rail spots, a drawn 2 gives 3 and so spot 41, while a drawn 7 gives 8, which wraps to 0
        // and so spot 38.
        const uint32_t start = counterHash(counter + 3) % c.count + 1;
        EXPECT_EQ(bench.spot(), c.first + int32_t(start % c.count)) << c.standingTried;
        EXPECT_EQ(bench.isSeated(), c.seated);
        EXPECT_TRUE(getFieldSpotTable().isOccupied(kHome, bench.spot()));
        EXPECT_EQ(player.outfit().mHat, counterFloat01(counter + 1) < 0.5f);
        const FieldSpot& spot = getFieldSpotTable().getSpot(bench.spot());
        // No frame has run since the change, so entering the state itself puts him on the spot.
        EXPECT_NEAR(player.position2d().getX(), spot.mPosition.getX(), 1e-4f);
        EXPECT_NEAR(player.position2d().getY(), spot.mPosition.getY(), 1e-4f);
    }
}

TEST_F(PlayerStateMachine, ChangeExitsTheOldStateBeforeEnteringTheNew)
{
    BaseballPlayerSim& player = batter(kHome, 3);
    // Before the game starts the current state is not active: the first change enters it.
    ASSERT_EQ(player.currentStateId(), PlayerStateId::Inactive);
    ASSERT_FALSE(player.currentState().mActive);
    // A known counter makes the claimed spot repeatable, which the forced change further down
    // relies on.
    resetGlobalRandomState(900);
    player.changeState(PlayerStateId::Inactive);
    const int32_t spot = static_cast<const Inactive&>(player.state(PlayerStateId::Inactive)).spot();
    // Spot 0 stands for no spot held; the exit at the end of this test brings the field back to
    // it.
    ASSERT_NE(spot, 0);
    EXPECT_TRUE(player.currentState().mActive);

    // The same state again changes nothing and draws nothing.
    const uint32_t counter = getGlobalRandomState().mCounter;
    player.changeState(PlayerStateId::Inactive);
    EXPECT_EQ(getGlobalRandomState().mCounter, counter);
    EXPECT_TRUE(getFieldSpotTable().isOccupied(kHome, spot));

    // Forced from the same counter: the exit frees the spot before the enter claims one, so the
    // same spot is taken again.
    resetGlobalRandomState(900);
    player.changeState(PlayerStateId::Inactive, {}, true);
    EXPECT_EQ(static_cast<const Inactive&>(player.state(PlayerStateId::Inactive)).spot(), spot);

    StateEntryParams walk;
    walk.nextState = PlayerStateId::Inactive;
    walk.toSpot = 14;
    player.changeState(PlayerStateId::PlayerTransition, walk);
    EXPECT_EQ(player.currentStateId(), PlayerStateId::PlayerTransition);
    EXPECT_FALSE(player.state(PlayerStateId::Inactive).mActive);
    EXPECT_TRUE(player.state(PlayerStateId::PlayerTransition).mActive);
    // Leaving the bench must release the claim in the table as well as clear the state's own spot,
    // or the place would stay taken after he has gone.
    EXPECT_FALSE(getFieldSpotTable().isOccupied(kHome, spot));
    EXPECT_EQ(static_cast<const Inactive&>(player.state(PlayerStateId::Inactive)).spot(), 0);
}

TEST_F(PlayerStateMachine, TransitionWalksFromSpotToSpotAtItsSpeed)
{
    BaseballPlayerSim& player = fielder(kHome, 6);
    StateEntryParams walk;
    walk.nextState = PlayerStateId::IdleFielder;
    walk.fromSpot = 60;
    walk.toSpot = 6;
    // The fraction moves the start of the walk along the line between the two spots, here to the
    // midpoint. The speed is left at 0, which yields the 0.9 checked on the waypoints below.
    walk.fraction = 0.5f;
    player.changeState(PlayerStateId::PlayerTransition, walk);

    const FieldSpot& a = getFieldSpotTable().getSpot(60);
    const FieldSpot& b = getFieldSpotTable().getSpot(6);
    const Vector<PathWaypoint>& path = player.getPath();
    ASSERT_EQ(path.getCount(), 2u);
    EXPECT_NEAR(path[0].position.getX(), 0.5f * (a.mPosition.getX() + b.mPosition.getX()), 1e-3f);
    EXPECT_NEAR(path[0].position.getY(), 0.5f * (a.mPosition.getY() + b.mPosition.getY()), 1e-3f);
    // The position is blended but the facing is not: the first point keeps the facing of the spot
    // he comes from, and the last takes that of the spot he goes to.
    EXPECT_NEAR(path[0].facing.getX(), a.mFacing.getX(), 1e-5f);
    EXPECT_NEAR(path[1].position.getX(), b.mPosition.getX(), 1e-5f);
    EXPECT_NEAR(path[1].facing.getY(), b.mFacing.getY(), 1e-5f);
    for (uint32_t i = 0; i < path.getCount(); ++i)
        EXPECT_FLOAT_EQ(path[i].speedFraction, 0.9f);
    // He walks out dressed for the state he is heading to, so a walk to the field shows glove and
    // hat before he gets there.
    EXPECT_TRUE(player.outfit().mGloveShown);
    EXPECT_TRUE(player.outfit().mHat);

    // Reaching the end changes nothing; the next play end does, whatever its kind.
    advance(3);
    EXPECT_EQ(player.currentStateId(), PlayerStateId::PlayerTransition);
    post(PlayEnding());
    EXPECT_EQ(player.currentStateId(), PlayerStateId::IdleFielder);
}

TEST_F(PlayerStateMachine, TransitionFromWhereHeStandsHeadsForTheSpot)
{
    BaseballPlayerSim& player = batter(kAway, 1);
    // With fromSpot left at 0 the walk starts from his present position, so he is put at a known
    // one first.
    player.warpTo({5.0f, 5.0f}, {1.0f, 0.0f});
    StateEntryParams walk;
    walk.nextState = PlayerStateId::Inactive;
    walk.toSpot = 16;
    walk.speed = 0.5f;
    player.changeState(PlayerStateId::PlayerTransition, walk);

    const Vector<PathWaypoint>& path = player.getPath();
    ASSERT_EQ(path.getCount(), 3u);
    // Standing: no heading at the start, and the second point is where he stands.
    EXPECT_FLOAT_EQ(path[0].facing.getX(), 0.0f);
    EXPECT_FLOAT_EQ(path[0].facing.getY(), 0.0f);
    EXPECT_NEAR(path[1].position.getX(), 5.0f, 1e-4f);
    const Vector3 b = getFieldSpotTable().getSpot(16).mPosition;
    // The last point faces along the line from (5, 5) to the spot, unlike the walk between two
    // spots, which ends with the spot's own facing.
    const Vector2 towards = Vectormath::Scalar::Aos::normalize(Vector2(b.getX() - 5.0f, b.getY() - 5.0f));
    EXPECT_NEAR(path[2].facing.getX(), towards.getX(), 1e-4f);
    EXPECT_NEAR(path[2].facing.getY(), towards.getY(), 1e-4f);
    EXPECT_FLOAT_EQ(path[2].speedFraction, 0.5f);

    // The end of a cinematic completes a walk just as a play's end does. No frame has run, so he
    // enters the target state without having covered the path.
    post(CinematicEnding(int32_t(CinematicKind::NewBatter), true));
    EXPECT_EQ(player.currentStateId(), PlayerStateId::Inactive);
}

TEST_F(PlayerStateMachine, PutOutOnHisWayHeWalksToHisDugout)
{
    BaseballPlayerSim& player = batter(kAway, 4);
    StateEntryParams walk;
    walk.nextState = PlayerStateId::IdleFielder;
    walk.toSpot = 4;
    player.changeState(PlayerStateId::PlayerTransition, walk);
    // The out re-aims the walk inside the same state, so the state id alone would not show the
    // change; the target and the path do.
    post(OutRuled(player.key(), 1, 1, 0));
    EXPECT_EQ(player.currentStateId(), PlayerStateId::PlayerTransition);
    const auto& transition = static_cast<const PlayerTransition&>(player.state(PlayerStateId::PlayerTransition));
    EXPECT_EQ(transition.target(), PlayerStateId::Inactive);
    const Vector<PathWaypoint>& path = player.getPath();
    ASSERT_EQ(path.getCount(), 3u);
    // Spot 16 is where the away side's walk to the dugout ends, and the new path runs at 0.5
    // instead of the 0.9 of a walk with no speed given.
    EXPECT_FLOAT_EQ(path[2].position.getX(), getFieldSpotTable().getSpot(16).mPosition.getX());
    EXPECT_FLOAT_EQ(path[2].speedFraction, 0.5f);
}

TEST_F(PlayerStateMachine, OnlyTheNextBatterGoesOnDeckAndNineIsFollowedByOne)
{
    post(GameStarting());
    Lineup& lineup = mRoot->getTeams().getAway().mTeam->mLineup;
    for (int32_t current : {4, 9}) {
        while (int32_t(lineup.getCurrentBattingSlot()) != current)
            lineup.advanceBattingSlot();
        // Posted again for each slot, this benches the man sent on deck in the pass before: number
        // 5, on deck for slot 4, must be inactive again when slot 9 is tried.
        post(GameStarting());
        post(PlayStarting());
        // Slot 4 puts number 5 on deck, and slot 9 wraps round to number 1.
        const int32_t next = current == 9 ? 1 : current + 1;
        for (int32_t order = 1; order <= 9; ++order)
            EXPECT_EQ(stateOf(batter(kAway, order)),
                      order == next ? PlayerStateId::OnDeck : PlayerStateId::Inactive)
                << current << " " << order;
        // The fielding side stays where it is.
        EXPECT_EQ(stateOf(batter(kHome, next)), PlayerStateId::Inactive);
    }
}

TEST_F(PlayerStateMachine, OpeningCinematicSendsFieldersOutAndTheBatterOnDeck)
{
    post(GameStarting());
    post(CinematicStarting(int32_t(CinematicKind::HalfInningStart), false));
    for (int32_t position = 1; position <= 9; ++position) {
        const BaseballPlayerSim& player = fielder(kHome, position);
        ASSERT_EQ(stateOf(player), PlayerStateId::PlayerTransition);
        // The walk state is shared by walks to the field and to the bench, so the target is what
        // tells that these nine are going out to field.
        EXPECT_EQ(static_cast<const PlayerTransition&>(player.state(PlayerStateId::PlayerTransition)).target(),
                  PlayerStateId::IdleFielder);
        EXPECT_TRUE(player.isPlaying());
    }
    EXPECT_EQ(stateOf(benchPlayer(kHome, false)), PlayerStateId::Inactive);
    // Before the opening half inning the man on deck is the first in the order himself, not the
    // one after him as when a play starts.
    EXPECT_EQ(stateOf(batter(kAway, 1)), PlayerStateId::OnDeck);
    EXPECT_EQ(stateOf(batter(kAway, 2)), PlayerStateId::Inactive);
}

} // namespace
} // namespace Vornak::dov
