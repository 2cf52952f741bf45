// The fielders: the first reaction to a batted ball by position, kind and zone; coverage
// reassessment; the fielder records; the idle fielder's stance, steal cover and assignment after
// the pitch; resets at a play's start and end; walking off after the third out; the pitcher's mojo.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "events/GameEventCodes.h"
#include "game/animation/BTFSMNode.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/field/FieldSpotTable.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateDefense.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/players/computer/FielderReactions.h"
#include "game/players/defense/IdleFielder.h"
#include "game/players/testsupport/NoPlayAnywhere.h"
#include "game/players/testsupport/PlayerMatchWorld.h"

namespace Vornak::dov {
namespace {

using Testing::PlayerMatchWorld;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

constexpr PlayerStateId kNone = PlayerStateId::None;
constexpr PlayerStateId kTrack = PlayerStateId::TrackingBall;
constexpr PlayerStateId kChase = PlayerStateId::ChasingBall;
constexpr PlayerStateId kTend = PlayerStateId::TendingBase;
constexpr PlayerStateId kBack = PlayerStateId::BackingBase;
constexpr PlayerStateId kCutoff = PlayerStateId::CutoffMan;
constexpr BaseId kNoBase = BaseId::None;

// ---- the reaction table ----

struct ReactionCase {
    // Names the row in the failure trace, which matters because the loop runs on after a failed
    // row.
    const char* what;
    int32_t position;
    HitKind kind;
    HitZone zone;
    // Measured from the first-base line towards third: the rows use 5 along first, 45 up the
    // middle and 85 along third. Below 0 or above 90 is foul, as in -20 for FoulFirst and 120 for
    // FoulThird.
    float angle_deg;
    // Where the ball comes down, in metres with home at the origin and first base along x. The
    // catcher's fair pop-ups depend on it: at (17.7, 17.7), 25 m out, he tends home, while at
    // (16.9, 1.5), 17 m out, he tracks the ball.
    Vector2 contact;
    // The count includes the batter-runner, so 1 means nobody else is on. That is what separates
    // the catcher's two grounders to the left: with 1 he backs first, with 2 he stays to tend
    // home.
    uint32_t runners;
    // Whether the fielder is still in his catching crouch. It is true only in catcher rows, and a
    // catcher without it gets no reaction to the deep fly.
    bool inCatching;
    PlayerStateId state;
    BaseId base;
};

// Calls the reaction function directly, without a match, so a failure here points at the table
// itself and not at the states that act on it.
TEST(FielderReactions, EachPositionReactsByKindZoneAndWhereTheBallComesDown)
{
    const HitKind weak = HitKind::Weak;
    const HitKind grounder = HitKind::Grounder;
    const HitKind popUp = HitKind::PopUp;
    const HitKind shallow = HitKind::ShallowFly;
    const HitKind deep = HitKind::DeepFly;
    // Shared by the rows whose point is the kind, zone or angle. It lies at 45 degrees even in
    // rows that give another angle, because the view takes zone, angle and contact as separate
    // inputs and nothing in this test derives one from another.
    const Vector2 infield(15.0f, 15.0f);
    // Several rows come in mirrored pairs that have to stay consistent. On a grounder up the
    // middle both middle infielders track at exactly 45 degrees; at 40 the shortstop goes to
    // second instead, and at 50 the second baseman does. On a deep fly the infielder on the ball's
    // side is the cutoff man and the other one tends second.
    const ReactionCase cases[] = {
        {"pop-up behind home: catcher", 2, popUp, HitZone::BehindHome, -135.0f, {-7.0f, -7.0f}, 0, true, kTrack, kNoBase},
        {"pop-up behind home: pitcher", 1, popUp, HitZone::BehindHome, -135.0f, {-7.0f, -7.0f}, 0, false, kTrack, kNoBase},
        {"pop-up over the middle, 25 m: catcher", 2, popUp, HitZone::Middle, 45.0f, {17.7f, 17.7f}, 0, true, kTend, BaseId::Home},
        {"pop-up 17 m off the line: catcher", 2, popUp, HitZone::AlongFirst, 5.0f, {16.9f, 1.5f}, 0, true, kTrack, kNoBase},
        {"weak roller: catcher", 2, weak, HitZone::Middle, 45.0f, {3.0f, 3.0f}, 1, true, kChase, kNoBase},
        {"batter-runner alone, grounder left: catcher", 2, grounder, HitZone::LeftSide, 70.0f, infield, 1, true, kBack, BaseId::First},
        {"a runner on, grounder left: catcher", 2, grounder, HitZone::LeftSide, 70.0f, infield, 2, true, kTend, BaseId::Home},
        {"batter-runner alone, grounder foul: catcher", 2, grounder, HitZone::FoulFirst, -20.0f, infield, 1, true, kTend, BaseId::Home},
        {"deep fly, catcher out of his crouch", 2, deep, HitZone::Middle, 45.0f, infield, 0, false, kNone, kNoBase},
        {"grounder middle: pitcher", 1, grounder, HitZone::Middle, 45.0f, infield, 1, false, kTrack, kNoBase},
        {"grounder along third: pitcher", 1, grounder, HitZone::AlongThird, 85.0f, infield, 1, false, kTend, BaseId::Third},
        {"line drive right: pitcher", 1, HitKind::LineDrive, HitZone::RightSide, 20.0f, infield, 1, false, kTend, BaseId::First},
        {"grounder foul: pitcher", 1, grounder, HitZone::FoulThird, 120.0f, infield, 1, false, kNone, kNoBase},
        {"shallow fly: pitcher", 1, shallow, HitZone::Middle, 45.0f, infield, 1, false, kNone, kNoBase},
        {"grounder middle 45: shortstop", 6, grounder, HitZone::Middle, 45.0f, infield, 1, false, kTrack, kNoBase},
        {"grounder middle 45: second baseman", 4, grounder, HitZone::Middle, 45.0f, infield, 1, false, kTrack, kNoBase},
        {"grounder middle 40: shortstop", 6, grounder, HitZone::Middle, 40.0f, infield, 1, false, kTend, BaseId::Second},
        {"grounder middle 40: second baseman", 4, grounder, HitZone::Middle, 40.0f, infield, 1, false, kTrack, kNoBase},
        {"grounder middle 50: shortstop", 6, grounder, HitZone::Middle, 50.0f, infield, 1, false, kTrack, kNoBase},
        {"grounder middle 50: second baseman", 4, grounder, HitZone::Middle, 50.0f, infield, 1, false, kTend, BaseId::Second},
        {"grounder along third: shortstop", 6, grounder, HitZone::AlongThird, 85.0f, infield, 1, false, kTend, BaseId::Third},
        {"grounder along first: second baseman", 4, grounder, HitZone::AlongFirst, 5.0f, infield, 1, false, kTend, BaseId::First},
        {"grounder left: shortstop", 6, grounder, HitZone::LeftSide, 70.0f, infield, 1, false, kTrack, kNoBase},
        {"grounder right: second baseman", 4, grounder, HitZone::RightSide, 20.0f, infield, 1, false, kTrack, kNoBase},
        {"deep fly left centre: shortstop", 6, deep, HitZone::LeftSide, 65.0f, infield, 1, false, kCutoff, kNoBase},
        {"deep fly left centre: second baseman", 4, deep, HitZone::LeftSide, 65.0f, infield, 1, false, kTend, BaseId::Second},
        {"deep fly right centre: second baseman", 4, deep, HitZone::RightSide, 25.0f, infield, 1, false, kCutoff, kNoBase},
        {"deep fly right centre: shortstop", 6, deep, HitZone::RightSide, 25.0f, infield, 1, false, kTend, BaseId::Second},
        {"home-run fly middle: shortstop", 6, HitKind::HomeRunFly, HitZone::Middle, 45.0f, infield, 1, false, kCutoff, kNoBase},
        {"shallow fly right: first baseman", 3, shallow, HitZone::RightSide, 20.0f, infield, 1, false, kTrack, kNoBase},
        {"deep fly right: first baseman", 3, deep, HitZone::RightSide, 20.0f, infield, 1, false, kTend, BaseId::First},
        {"grounder middle: first baseman", 3, grounder, HitZone::Middle, 45.0f, infield, 1, false, kTend, BaseId::First},
        {"grounder foul third: third baseman", 5, grounder, HitZone::FoulThird, 120.0f, infield, 1, false, kTrack, kNoBase},
        {"grounder middle: third baseman", 5, grounder, HitZone::Middle, 45.0f, infield, 1, false, kTend, BaseId::Third},
        {"weak roller middle: left fielder", 7, weak, HitZone::Middle, 45.0f, {3.0f, 3.0f}, 1, false, kTrack, kNoBase},
        {"weak roller middle: center fielder", 8, weak, HitZone::Middle, 45.0f, {3.0f, 3.0f}, 1, false, kTrack, kNoBase},
        {"weak roller middle: right fielder", 9, weak, HitZone::Middle, 45.0f, {3.0f, 3.0f}, 1, false, kTrack, kNoBase},
        {"deep fly along first: left fielder", 7, deep, HitZone::AlongFirst, 5.0f, infield, 1, false, kNone, kNoBase},
        {"deep fly along first: center fielder", 8, deep, HitZone::AlongFirst, 5.0f, infield, 1, false, kTrack, kNoBase},
        {"deep fly foul first: center fielder", 8, deep, HitZone::FoulFirst, -20.0f, infield, 1, false, kNone, kNoBase},
        {"deep fly foul third: right fielder", 9, deep, HitZone::FoulThird, 120.0f, infield, 1, false, kNone, kNoBase},
        {"no position", 0, grounder, HitZone::Middle, 45.0f, infield, 1, false, kNone, kNoBase},
    };
    for (const ReactionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each row, so no field carries over from the row before.
        BattedBallView ball;
        ball.mKind = c.kind;
        ball.mZone = c.zone;
        ball.mAngle_deg = c.angle_deg;
        ball.mContactX = c.contact.getX();
        ball.mContactY = c.contact.getY();
        ball.mRunnersOnBase = c.runners;
        // Position 0 is passed in as well, in the last row, and has to come back as no state and
        // no base rather than index a fielder.
        const FielderReaction reaction = firstReaction(c.position, ball, c.inCatching);
        EXPECT_EQ(reaction.mState, c.state);
        EXPECT_EQ(reaction.mBase, c.base);
        // Every cutoff here is the short relay to second.
        EXPECT_EQ(reaction.mIndex, 0);
    }
}

// ---- the fielders in a match ----

// The home team fields in the top half.
constexpr uint32_t kFielding = 0;

// Starts each test with nine fielders in known states on the home side. Tests drive them by
// posting the events a match would send, then read the outcome from the player's state, his path
// or his record in the defence's game state.
class DefenseTest : public PlayerMatchWorld {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the lines below reach the match through its
        // members.
        PlayerMatchWorld::SetUp();
        mRoot->getSituation().mRunnerCount = 1;
        takeTheField();
    }

    // Valid for positions 1 to 9. The batting side is reached separately, through batter(1, 1).
    BaseballPlayerSim& at(int32_t position) const { return fielder(kFielding, position); }
    // The array is indexed by the position number itself, with no minus one, so the shortstop's
    // record is element 6. The loops here never touch element 0.
    FielderRecord& recordOf(int32_t position) const { return mRoot->getDefense().mFielders[uint32_t(position)]; }

    // Everyone on his spot through a play's start: the pitcher pitching, the catcher catching.
    void takeTheField()
    {
        // Everyone is made idle first so that the event meets the same states whatever the
        // previous case left behind; tests call this again between cases for that reason.
        for (int32_t position = 1; position <= 9; ++position)
            at(position).changeState(PlayerStateId::IdleFielder);
        post(PlayStarting());
    }
    // Checks state and place together. Places may differ from the spot table by a millimetre on
    // each axis.
    void expectOnSpots() const
    {
        for (int32_t position = 1; position <= 9; ++position) {
            SCOPED_TRACE(position);
            const PlayerStateId expected = position == 1   ? PlayerStateId::Pitching
                                           : position == 2 ? PlayerStateId::Catching
                                                           : PlayerStateId::IdleFielder;
            // Pitcher and catcher have their own states at the spots, so a loop over all nine
            // cannot expect IdleFielder throughout; many tests below start at position 3 for this
            // reason.
            EXPECT_EQ(stateOf(at(position)), expected);
            const Vector3& spot = getFieldSpotTable().getSpot(position).mPosition;
            EXPECT_NEAR(at(position).position2d().getX(), spot.getX(), 1e-3f);
            EXPECT_NEAR(at(position).position2d().getY(), spot.getY(), 1e-3f);
        }
    }
    // Sets only the fields these tests vary. The angle is passed apart from the contact point and
    // is not computed from it, so a caller has to choose a pair that agrees.
    void postHit(HitKind kind, HitZone zone, float angle_deg, const Vector3& contact)
    {
        mPrediction.valid = true;
        mPrediction.hitType = int32_t(kind);
        mPrediction.direction = int32_t(zone);
        mPrediction.directionAngle = angle_deg;
        mPrediction.contactPoint = contact;
        post(HitPredictionAvailable(&mPrediction));
    }
    // The last point of the player's path; the origin when he has none.
    static Vector2 pathEnd(BaseballPlayerSim& player)
    {
        // The origin is also home plate, so a fielder without a path reads as one heading home.
        // Where that difference matters, tests look at the path's count instead.
        const Vector<PathWaypoint>& path = player.getPath();
        if (path.getCount() == 0)
            return {0.0f, 0.0f};
        // Taken only after the empty case has returned, since count minus one is no valid index
        // for an empty path.
        const Vector3& end = path[path.getCount() - 1].position;
        return {end.getX(), end.getY()};
    }

    // A member and not a local of postHit, because the event carries its address; this way the
    // prediction outlives the post for as long as the test runs.
    HitPrediction mPrediction;

private:
    // The defensive base's rules alone, without the defence's table deciding.
    Testing::NoPlayAnywhere mNoPlay;
};

TEST_F(DefenseTest, AGrounderUpTheMiddleTakesEveryFielderOutOfHisIdleStanceAndTheRecordsFollow)
{
    // No flight is predicted here, so the states the reactions enter move on at once; the reactions
    // themselves are the table's.
    postHit(HitKind::Grounder, HitZone::Middle, 45.0f, Vector3(20.0f, 20.0f, 0.0f));
    // Asserts only that each man left his idle stance. The exact state is not pinned, because the
    // entered states may already have moved on by the time the post returns.
    for (int32_t position = 1; position <= 9; ++position) {
        SCOPED_TRACE(position);
        EXPECT_NE(stateOf(at(position)), PlayerStateId::IdleFielder);
        const FielderRecord& record = recordOf(position);
        EXPECT_EQ(record.mPlayer, &at(position));
        // Compared with the live state and not with a fixed one, so the check holds wherever the
        // fielder has got to: the record and the player must agree.
        EXPECT_EQ(record.mStateId, stateOf(at(position)));
    }
    // The record follows the fielder every frame.
    at(8).warpTo({60.0f, 70.0f}, {-1.0f, 0.0f});
    // The record is read after frames have run, since the warp alone is not what is being tested.
    advance(2);
    // The tolerance is 5 cm, wider than the millimetre used for spots, to leave room for movement
    // during the two frames.
    EXPECT_NEAR(recordOf(8).mPosition.getX(), 60.0f, 0.05f);
    EXPECT_NEAR(recordOf(8).mPosition.getY(), 70.0f, 0.05f);
}

TEST_F(DefenseTest, TheStatesAtTheSpotsPublishThemselvesAsUpdated)
{
    // The test posts no event and advances no frame of its own, so the setup alone must leave all
    // nine records filled in.
    for (int32_t position = 1; position <= 9; ++position) {
        SCOPED_TRACE(position);
        EXPECT_TRUE(recordOf(position).mUpdated);
        EXPECT_EQ(recordOf(position).mStateId, stateOf(at(position)));
    }
}

TEST_F(DefenseTest, AFielderWhomTheHitLeavesWhereHeWasReassessesExactlyOneSecondLater)
{
    // Along the first-base line the left fielder has nothing to do; with nobody to chase and no
    // base to keep tending he backs up the first base of his coverage.
    postHit(HitKind::Grounder, HitZone::AlongFirst, 5.0f, Vector3(20.0f, 2.0f, 0.0f));
    BaseballPlayerSim& left = at(7);
    // The wait measured below means something only if the hit left him idle. Had he reacted at
    // once, the loop would count 0 frames.
    ASSERT_EQ(stateOf(left), PlayerStateId::IdleFielder);
    uint32_t frames = 0;
    // The limit of 120 frames ends the loop for a fielder who never moves; the state check after
    // it then fails instead of the test hanging.
    while (stateOf(left) == PlayerStateId::IdleFielder && frames < 120) {
        advance(1);
        ++frames;
    }
    EXPECT_EQ(stateOf(left), kBack);
    // Never early, at most two frames late.
    EXPECT_GE(float(frames) * kFrame_s, 1.0f - 1e-4f);
    // With a frame of 1/60 s, for example, both bounds together would accept 60 to 62 frames. The
    // lower bound gives way by 0.0001 s only to absorb rounding in the product.
    EXPECT_LE(float(frames) * kFrame_s, 1.0f + 2.0f * kFrame_s);
}

TEST_F(DefenseTest, ReassessingCoverageBacksTheFirstBaseOfTheRowAndMovesBetweenBasesByForce)
{
    struct Case {
        const char* what;
        int32_t position;
        PlayerStateId state;
        // The base his record claims he is covering. For the centre fielder in the backing state,
        // Second means he is already right and nothing changes, while First makes him enter the
        // state again.
        BaseId publishedBase;
        // Position number of the man handling the ball. Only the row where it equals the fielder's
        // own position, 8 for 8, keeps an idle man in place; 0 and -1 both leave him free to go.
        int32_t holder;
        // The expected return value, which is true also when the state he enters is the one he was
        // in.
        bool changed;
        PlayerStateId after;
    };
    const Case cases[] = {
        {"centre fielder idle", 8, PlayerStateId::IdleFielder, kNoBase, 0, true, kBack},
        {"between contact and claim nobody holds it", 8, PlayerStateId::IdleFielder, kNoBase, -1, true, kBack},
        {"he holds the ball himself", 8, PlayerStateId::IdleFielder, kNoBase, 8, false, PlayerStateId::IdleFielder},
        {"already backing his base", 8, kBack, BaseId::Second, 0, false, kBack},
        {"backing another base", 8, kBack, BaseId::First, 0, true, kBack},
        {"tending another base", 3, kTend, BaseId::Home, 1, true, kBack},
        {"tracking", 9, kTrack, kNoBase, 0, true, kBack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BaseballPlayerSim& player = at(c.position);
        // The state change has to come before the record is filled in by hand: entering a state
        // resets the time to the ball, as the last check shows, and would wipe the marker set
        // below.
        player.changeState(c.state);
        recordOf(c.position).mBase = c.publishedBase;
        // A marker. If it is still 1 afterwards no state was entered; if it has become 999 one
        // was, which is how a move from backing to backing is told from no move at all.
        recordOf(c.position).mTimeToBall_s = 1.0f;
        mRoot->getBall().handlingFielder = c.holder;
        // The cast is unchecked, so the rows may use only states whose class derives from Defense.
        // The reference belongs to the state active now and is not used after the call that may
        // replace it.
        auto& defense = static_cast<Defense&>(player.currentState());
        EXPECT_EQ(defense.reassessCoverage(), c.changed);
        EXPECT_EQ(stateOf(player), c.after);
        // A change enters the state afresh, even the same one.
        EXPECT_EQ(recordOf(c.position).mTimeToBall_s, c.changed ? 999.0f : 1.0f);
    }
}

TEST_F(DefenseTest, PlaysStartAndEndWithEveryFielderOnHisSpotInTheStateOfHisPosition)
{
    // One state for each position in order, so entry 0 is the pitcher's. None of them is a state
    // expected at the spots, so a fielder the event misses cannot pass by chance.
    const PlayerStateId scattered[] = {kTrack, kChase, kTend, kBack, kCutoff, PlayerStateId::CarryingBall,
                                       PlayerStateId::ThrowingBall, PlayerStateId::BackingCatch, kTrack};
    // The name serves both as the trace and as the choice of event below; a new name must get its
    // own branch, or it falls through to AtBatStarting.
    for (const auto& event : {std::string("PlayEnding"), std::string("PlayStarting"), std::string("AtBatStarting")}) {
        SCOPED_TRACE(event);
        for (int32_t position = 1; position <= 9; ++position) {
            at(position).changeState(scattered[position - 1]);
            // Position and state are both wrong before the event, so the check passes only if both
            // are put right. The x values run from 31 to 39, giving each man a different place.
            at(position).warpTo({30.0f + float(position), 40.0f}, {1.0f, 0.0f});
        }
        if (event == "PlayEnding")
            post(PlayEnding());
        else if (event == "PlayStarting")
            post(PlayStarting());
        else
            post(AtBatStarting());
        // The same expectation holds after all three events: ending a play sets the field up just
        // as starting one does.
        expectOnSpots();
    }
}

TEST_F(DefenseTest, TheThirdOutWalksTheFieldersOffButTheCatcherStaysForHisStrikeoutThrow)
{
    struct Case {
        int32_t kind;
        bool catcherLeaves;
    };
    // The two kinds differ only in what the catcher does. On a strikeout he remains in Catching
    // while the other eight leave; on a caught ball all nine go.
    for (const Case& c : {Case{int32_t(OutKind::BattedBallCaught), true}, Case{int32_t(OutKind::Strikeout), false}}) {
        SCOPED_TRACE(c.kind);
        // Brings back the fielders whom the previous case walked off.
        takeTheField();
        // The second out is posted first to show that the count matters and not the out itself;
        // the third baseman is looked at as an example and must still be idle.
        post(OutRuled(batter(1, 1).key(), 2, 1, c.kind));
        EXPECT_EQ(stateOf(at(5)), PlayerStateId::IdleFielder);
        post(OutRuled(batter(1, 1).key(), 3, 1, c.kind));
        for (int32_t position = 1; position <= 9; ++position) {
            SCOPED_TRACE(position);
            const bool leaves = position != 2 || c.catcherLeaves;
            // An assertion that stops the test, because the path checked below belongs to the walk
            // off and says nothing about a fielder in another state.
            ASSERT_EQ(stateOf(at(position)), leaves ? PlayerStateId::PlayerTransition : PlayerStateId::Catching);
            if (!leaves)
                continue;
            // The foul-ground spot depends on the position and comes from the same table as the
            // fielding spots. The end of the path is compared, so no frames need to pass until he
            // gets there.
            const Vector3& dugout = getFieldSpotTable().getSpot(BaseballPlayerSim::foulGroundSpot(position, 0)).mPosition;
            EXPECT_NEAR(pathEnd(at(position)).getX(), dugout.getX(), 1e-3f);
            EXPECT_NEAR(pathEnd(at(position)).getY(), dugout.getY(), 1e-3f);
        }
    }
}

TEST_F(DefenseTest, HomeRunsSinglesAndInningEndingOutsMoveThePitchersMojo)
{
    struct Case {
        const char* what;
        // Takes the fixture as an argument because a lambda without captures is what converts to a
        // plain function pointer.
        void (*rule)(DefenseTest&);
        bool changed;
        // The expected change as a function of the random draw u. A home run costs 0.05 to 0.15
        // and a single 0.02 to 0.06, so u = 0.5 gives -0.10 and -0.04. It is null where no change
        // is expected and is then never called.
        float (*delta)(float u);
    };
    const Case cases[] = {
        {"home run", [](DefenseTest& t) { t.post(HomerunRuled(1, 120.0f)); }, true,
         [](float u) { return -0.05f - 0.1f * u; }},
        {"single", [](DefenseTest& t) { t.post(HitRuled(1, false, true)); }, true,
         [](float u) { return 0.04f * u - 0.06f; }},
        {"double", [](DefenseTest& t) { t.post(HitRuled(2, false, true)); }, false, nullptr},
        {"third out on a catch", [](DefenseTest& t) { t.post(OutRuled(t.batter(1, 1).key(), 3, 1, 4)); }, true,
         [](float) { return 0.02f; }},
        {"third out by strikeout", [](DefenseTest& t) { t.post(OutRuled(t.batter(1, 1).key(), 3, 1, 3)); }, false,
         nullptr},
        {"second out", [](DefenseTest& t) { t.post(OutRuled(t.batter(1, 1).key(), 2, 1, 4)); }, false, nullptr},
    };
    BaseballPlayerSim& pitcher = at(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The double expects no change right after the single made one, so nothing of the last
        // case's change may survive to this point. These two calls are what runs between the
        // cases.
        post(PlayEnding());
        takeTheField();
        // Put back for each case, so one row's loss or gain does not become the next row's
        // starting value.
        pitcher.rosterEntry().mSkills.mCurrentSkills[uint32_t(Skill::Mojo)] = 0.5f;
        constexpr uint32_t kCounter = 77;
        // Set immediately before the rule. The generator counts up before it draws, so the first
        // draw after 77 is the one for 78, which is the value handed to the expected delta. A draw
        // slipped in ahead of the mojo's would break the match.
        resetGlobalRandomState(kCounter);
        c.rule(*this);
        ASSERT_EQ(pitcher.isMojoChanged(), c.changed);
        if (c.changed) {
            EXPECT_FLOAT_EQ(pitcher.getMojoDelta(), c.delta(counterFloat01(kCounter + 1)));
        }
    }
    // The home run also sends everyone back to idle.
    post(PlayEnding());
    takeTheField();
    // Pitcher and catcher are in Pitching and Catching at this point, so for these two the event
    // has to change the state; the other seven are idle already.
    post(HomerunRuled(1, 120.0f));
    for (int32_t position = 1; position <= 9; ++position)
        EXPECT_EQ(stateOf(at(position)), PlayerStateId::IdleFielder) << position;
}

TEST_F(DefenseTest, AFielderWithoutAPositionIsReportedAndDoesNothing)
{
    // The reference is taken while he still has his position, so the test does not depend on how
    // at() would find him afterwards.
    BaseballPlayerSim& shortstop = at(6);
    shortstop.rosterEntry().mPosition = 0;
    // This is a ball the reaction table gives to the shortstop to track, so his staying idle can
    // only come from the missing position.
    postHit(HitKind::Grounder, HitZone::LeftSide, 70.0f, Vector3(20.0f, 25.0f, 0.0f));
    EXPECT_EQ(stateOf(shortstop), PlayerStateId::IdleFielder);
    uint32_t reports = 0;
    for (const Plinth::Testing::ReportedLine& line : mReports.m_lines)
        reports += line.text == "Invalid defensive position\n" ? 1 : 0;
    // Exactly one report for one hit: both silence and a repeated message fail.
    EXPECT_EQ(reports, 1u);
}

TEST_F(DefenseTest, InTheHomeRunSceneFieldersStepOffTheBasePathsAndDeepOutfieldersWalkBack)
{
    const Vector2 centre(kDiamondCentre, kDiamondCentre);
    // A unit vector, since 0.36 + 0.64 = 1, so the factors in the rows are distances in metres
    // from the centre of the diamond.
    const Vector2 out(0.6f, 0.8f);
    struct Case {
        const char* what;
        int32_t position;
        Vector2 at;
        bool moves;
        // Where he goes; his own spot when unset.
        std::optional<Vector2> to;
    };
    // The paths' circle lies between the first two distances. The man at 18.5 m goes in to 16.5
    // and the one at 21 goes out to 23, so each ends 2 m from where he stood, along the same
    // radius. The last row starts about 96 m from home.
    const Case cases[] = {
        {"just inside the circle steps in", 4, centre + 18.5f * out, true, centre + 16.5f * out},
        {"just outside it steps out", 6, centre + 21.0f * out, true, centre + 23.0f * out},
        {"well inside stays", 3, centre + 10.0f * out, false, {}},
        {"deep in the outfield walks back", 8, {75.0f, 60.0f}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BaseballPlayerSim& player = at(c.position);
        player.warpTo(c.at, {1.0f, 0.0f});
        // Without this a path left from earlier would look like a move in the row that expects
        // none, and would hide a missing one in the others.
        player.getPath().setCount(0);
        post(CinematicStarting(int32_t(CinematicKind::HomeRun), true));
        if (!c.moves) {
            EXPECT_EQ(player.getPath().getCount(), 0u);
            continue;
        }
        const Vector3& spot = getFieldSpotTable().getSpot(c.position).mPosition;
        // The fielder's own spot replaces an unset target, which is how the deep outfielder's row
        // is checked.
        const Vector2 to = c.to.value_or(Vector2(spot.getX(), spot.getY()));
        EXPECT_NEAR(pathEnd(player).getX(), to.getX(), 1e-3f);
        EXPECT_NEAR(pathEnd(player).getY(), to.getY(), 1e-3f);
    }
}

// ---- the idle fielder ----

const IdleFielder& idleOf(const BaseballPlayerSim& player)
{
    // The cast is unchecked and relies on the ID naming the state asked for.
    return static_cast<const IdleFielder&>(player.state(PlayerStateId::IdleFielder));
}

TEST_F(DefenseTest, TheIdleFielderStandsInTheDrawnStanceAndCrouchesReadyAsThePitchStarts)
{
    for (int32_t position = 3; position <= 9; ++position) {
        SCOPED_TRACE(position);
        // The variant is read from the state and not fixed by the test. What is checked is
        // agreement: the active stance index and the entry used in the stance array must both
        // follow it.
        const uint32_t variant = idleOf(at(position)).readyVariant();
        const PlayerStateMachineData& animation = *at(position).animation();
        EXPECT_TRUE(animation.topStates->isInAnimationState(AnimationId::kFielderIdle));
        EXPECT_EQ(animation.stanceStates->mActiveStateIndex, int32_t(variant));
        // Idle and fidgets alternate.
        EXPECT_TRUE(animation.stances[variant]->mLoopQueue);
        EXPECT_EQ(animation.stances[variant]->getQueueLength(), 2u);
    }
    // With no time left before the release the ready stance comes at once.
    post(PitchStarted(0.3f));
    advance(2);
    for (int32_t position = 3; position <= 9; ++position) {
        SCOPED_TRACE(position);
        // The variant is read again and must still lead to the stance that is playing; the ready
        // pose is a step within that stance, not a different one.
        const Animation::BTFSMNode& stance = *at(position).animation()->stances[idleOf(at(position)).readyVariant()];
        EXPECT_EQ(stance.mActiveStateIndex, 2);
        // The queue no longer loops, so he holds the crouch instead of going back to the idle and
        // fidget cycle seen above.
        EXPECT_FALSE(stance.mLoopQueue);
    }
}

TEST_F(DefenseTest, AStealOfSecondIsCoveredByTheMiddleInfielderAwayFromTheBattersSide)
{
    struct Case {
        bool batsLeft;
        int32_t base;
        int32_t coverer;
    };
    // With a right-handed batter the second baseman (4) covers, with a left-handed one the
    // shortstop (6). Coverer 0 matches no position in the loop, so a steal of third requires that
    // all seven stay put.
    const Case cases[] = {{false, 2, 4}, {true, 2, 6}, {false, 3, 0}, {true, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "left " << c.batsLeft << " base " << c.base);
        takeTheField();
        mRoot->getTeams().mBattingHandFlag = c.batsLeft;
        // Cleared after takeTheField, so that any path found later was made by the steal.
        for (int32_t position = 3; position <= 9; ++position)
            at(position).getPath().setCount(0);
        BaseballPlayerSim& runner = batter(1, 1);
        post(RunnerStealing(runner.key(), &runner, c.base));
        for (int32_t position = 3; position <= 9; ++position) {
            SCOPED_TRACE(position);
            const Vector2 end = pathEnd(at(position));
            if (position == c.coverer) {
                EXPECT_NEAR(end.getX(), touchPoint(BaseId::Second).getX(), 1e-4f);
                EXPECT_NEAR(end.getY(), touchPoint(BaseId::Second).getY(), 1e-4f);
            } else {
                EXPECT_EQ(at(position).getPath().getCount(), 0u);
            }
        }
    }
}

TEST_F(DefenseTest, AfterAPitchNotHitEachFielderTakesTheAssignmentForTheBattersSide)
{
    struct Case {
        bool batsLeft;
        // Index 0 is the first baseman, position 3, and index 6 the right fielder, position 9.
        PlayerStateId states[7];
    };
    // Only the two middle infielders trade places between the rows. The one tending is the same
    // man who covers a steal of second: the shortstop for a left-handed batter, the second baseman
    // for a right-handed one.
    const Case cases[] = {
        {true, {kTend, kBack, kTend, kTend, kBack, kBack, kBack}},
        {false, {kTend, kTend, kTend, kBack, kBack, kBack, kBack}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.batsLeft);
        takeTheField();
        // Set before the event, since the assignment is made while the event is handled.
        mRoot->getTeams().mBattingHandFlag = c.batsLeft;
        post(PlayAfterPitch(false, false));
        for (int32_t position = 3; position <= 9; ++position)
            EXPECT_EQ(stateOf(at(position)), c.states[position - 3]) << position;
    }
}

TEST_F(DefenseTest, AThrowToSomeoneElseSendsTheCornerAndSecondBasemenToTheirBases)
{
    // No receiver is set up, so to each of these fielders it is a throw meant for another. The
    // first, second and third basemen go; the shortstop and the outfielders must not stir.
    post(BallThrown(30.0f));
    const PlayerStateId expected[] = {kTend, kTend, kTend, PlayerStateId::IdleFielder, PlayerStateId::IdleFielder,
                                      PlayerStateId::IdleFielder, PlayerStateId::IdleFielder};
    for (int32_t position = 3; position <= 9; ++position)
        EXPECT_EQ(stateOf(at(position)), expected[position - 3]) << position;
}

} // namespace
} // namespace Vornak::dov
