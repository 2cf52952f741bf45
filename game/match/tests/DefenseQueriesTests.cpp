// The fielder-table queries of the defence: who covers a base and when, close plays, cutoff men,
// whether a tender stays at his base and who chases a loose ball. No ball is in this match, so
// the ball stands at home plate.
#include <gtest/gtest.h>

#include <vector>

#include "game/match/field/BaseBags.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateDefense.h"
#include "game/match/state/RunnerTable.h"
#include "game/match/tests/GameStateFixture.h"

using namespace Vornak;
using namespace Vornak::dov;
using namespace Vornak::dov::Testing;
using Vectormath::Scalar::Aos::Vector2;

namespace {

// One fielder's published record: his state, where he is, the base he tends or backs.
struct Published {
    // Index into the defence's fielder table, 1 to 9; the queries answer 0 for nobody.
    int32_t position;
    PlayerStateId state;
    Vector2 at;
    BaseId base = BaseId::None;
    // 999 means no time is known, the same value the cover query returns when nobody can cover.
    float timeToCover = 999.0f;
    int32_t cutoffRole = 0;
};
using Defence = std::vector<Published>;

// The offset runs along y only, so the distance to the bag is the absolute value of metres, and a
// negative value puts the fielder on the other side.
Vector2 near(BaseId base, float metres) { return bagCentre(base) + Vector2(0.0f, metres); }

// Needs the root state started in SetUp, since every test reaches the defence, ball and runners
// through mRoot.
class DefenseQueries : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        startRoot();
    }
    // Replaces the whole fielder table: records are blanked first, so nothing from an earlier case
    // leaks into the next, and only the listed fielders are marked updated. The reference returned
    // is to the match's live defence, so a test may edit records afterwards and ask again.
    GameStateDefense& publish(const Defence& fielders)
    {
        GameStateDefense& defense = mRoot->getDefense();
        for (FielderRecord& record : defense.mFielders)
            record = FielderRecord();
        for (const Published& f : fielders) {
            FielderRecord& r = defense.mFielders[uint32_t(f.position)];
            r.mStateId = f.state;
            r.mPosition = f.at;
            r.mBase = f.base;
            r.mTimeToCover_s = f.timeToCover;
            r.mCutoffRole = f.cutoffRole;
            r.mUpdated = true;
        }
        return defense;
    }
};

// A tender offers his published time, not his distance: the one 9 m off answers 1.2 s, where 9 m
// at 6 m/s would give 1.5 s. Backers and cutoff men offer distance over 6 m/s, so 6 m gives 1.0 s
// and beats the tender's 2.0 s, and 12 m gives 2.0 s. An idle fielder standing on the bag offers
// nothing.
TEST_F(DefenseQueries, TheEarliestCovererIsATenderByHisTimeOrABackerOrCutoffManRunningThere)
{
    using S = PlayerStateId;
    struct Case {
        const char* what;
        Defence fielders;
        BaseId base;
        float time;
        int32_t coverer;
    };
    const Case cases[] = {
        {"nobody", {}, BaseId::First, 999.0f, 0},
        {"a tender", {{3, S::TendingBase, near(BaseId::First, 9.0f), BaseId::First, 1.2f}}, BaseId::First, 1.2f, 3},
        {"a tender of another base", {{3, S::TendingBase, near(BaseId::First, 0.0f), BaseId::Second, 0.1f}},
         BaseId::First, 999.0f, 0},
        {"a backer at 6 m/s beats a slow tender",
         {{3, S::TendingBase, near(BaseId::First, 0.0f), BaseId::First, 2.0f},
          {9, S::BackingBase, near(BaseId::First, 6.0f), BaseId::First}},
         BaseId::First, 1.0f, 9},
        {"any cutoff man offers any base",
         {{6, S::CutoffMan, near(BaseId::Home, 12.0f)}, {1, S::IdleFielder, bagCentre(BaseId::Home)}}, BaseId::Home,
         2.0f, 6},
        {"equal offers keep the lower position",
         {{6, S::CutoffMan, near(BaseId::Third, 6.0f)}, {4, S::CutoffMan, near(BaseId::Third, -6.0f)}},
         BaseId::Third, 1.0f, 4},
    };
    for (const Case& c : cases) {
        const CoverOffer offer = publish(c.fielders).earliestCoverTime(c.base);
        EXPECT_NEAR(offer.time, c.time, 1e-4f) << c.what;
        EXPECT_EQ(offer.coverer, c.coverer) << c.what;
    }
}

// Distance alone does not decide. Against a tender 10 m away, a rival at 8 m is not enough better
// to send him off, but one at 6 m is. A tracker 2 m from the bag relieves him, whereas a chaser 4
// m off does not. A planned throw overrides distance: its receiver stays even with a rival 1 m
// from the bag, and that rival must leave.
TEST_F(DefenseQueries, ATenderStaysUnlessTheBagIsTakenCareOfOrAnotherTenderIsBetterPlaced)
{
    using S = PlayerStateId;
    // Shared by most cases as the fielder in question, so the rivals' distances are to be read
    // against his 10 m.
    const Published tender{4, S::TendingBase, near(BaseId::Second, 10.0f), BaseId::Second};
    struct Case {
        const char* what;
        Defence fielders;
        int32_t position;
        BaseId base;
        bool planThrowToSecond;
        bool keeps;
    };
    const Case cases[] = {
        {"alone", {tender}, 4, BaseId::Second, false, true},
        {"a tracker at the bag has it", {tender, {6, S::TrackingBall, near(BaseId::Second, 2.0f)}}, 4, BaseId::Second,
         false, false},
        {"a chaser 4 m off leaves it to him", {tender, {6, S::ChasingBall, near(BaseId::Second, 4.0f)}}, 4,
         BaseId::Second, false, true},
        {"another tender on the bag", {tender, {6, S::TendingBase, near(BaseId::Second, 1.0f), BaseId::Second}}, 4,
         BaseId::Second, false, false},
        {"another tender 8 m off, he 10 m", {tender, {6, S::TendingBase, near(BaseId::Second, 8.0f), BaseId::Second}},
         4, BaseId::Second, false, true},
        {"another tender far nearer", {tender, {6, S::TendingBase, near(BaseId::Second, 6.0f), BaseId::Second}}, 4,
         BaseId::Second, false, false},
        {"the throw's receiver", {tender, {6, S::TendingBase, near(BaseId::Second, 1.0f), BaseId::Second}}, 4,
         BaseId::Second, true, true},
        {"not the throw's receiver", {tender, {6, S::TendingBase, near(BaseId::Second, 1.0f), BaseId::Second}}, 6,
         BaseId::Second, true, false},
        {"the pitcher at first with a cutoff man out",
         {{1, S::TendingBase, near(BaseId::First, 1.0f), BaseId::First}, {6, S::CutoffMan, Vector2(60.0f, 60.0f)}}, 1,
         BaseId::First, false, false},
        {"the second baseman at first while he should be at second",
         {{4, S::TendingBase, near(BaseId::First, 1.0f), BaseId::First}}, 4, BaseId::First, false, false},
    };
    for (const Case& c : cases) {
        GameStateDefense& defense = publish(c.fielders);
        GameStateBall& ball = mRoot->getBall();
        // The ball outlives the loop's cases, so a plan made for one case has to be cleared before
        // the next.
        ball.resetThrowPlan();
        if (c.planThrowToSecond) {
            ball.mThrowPlanned = 1;
            // The throw's base code is the BaseId value plus one.
            ball.mThrowBaseCode = int32_t(BaseId::Second) + 1;
            ball.mReceiver = 4;
        }
        EXPECT_EQ(defense.keepTendingBase(c.position, c.base), c.keeps) << c.what;
    }
}

// The same carrier, 8 m from third, counts or not depending on his byThrow mark for that base.
// While it is set he is not taken as bringing the ball himself, and the tender stays; once
// cleared, the tender gives way although he stands only 0.5 m from the bag. At 11 m the carrier is
// too far away to count.
TEST_F(DefenseQueries, ACarrierRunningTheBallToTheBagTakesOverItsCover)
{
    GameStateDefense& defense = publish({{5, PlayerStateId::TendingBase, near(BaseId::Third, 0.5f), BaseId::Third},
                                         {6, PlayerStateId::CarryingBall, near(BaseId::Third, 8.0f)}});
    // Has to follow publish, which blanks the records.
    defense.mFielders[6].mBases[uint32_t(BaseId::Third)].byThrow = 1;
    EXPECT_FALSE(defense.carrierNearBag(BaseId::Third));
    EXPECT_TRUE(defense.keepTendingBase(5, BaseId::Third));
    defense.mFielders[6].mBases[uint32_t(BaseId::Third)].byThrow = 0;
    EXPECT_TRUE(defense.carrierNearBag(BaseId::Third));
    EXPECT_FALSE(defense.keepTendingBase(5, BaseId::Third));
    defense.mFielders[6].mPosition = near(BaseId::Third, 11.0f);
    EXPECT_FALSE(defense.carrierNearBag(BaseId::Third));
}

TEST_F(DefenseQueries, APlayIsCloseOnlyOnceEveryBaseHasATimeAndARunnerArrivesNearIt)
{
    GameStateDefense& defense = publish({});
    RunnerTable& runners = mRoot->getRunnerTable();
    runners.add(PlayerKey{2, 7, false}, nullptr);
    runners[0].timeToBase = {3.0f, 6.0f, 9.0f, 12.0f};
    // The ball's 2.5 s at first against the runner's 3 s would be close, but second still has no
    // time (999), and one missing base is enough to make the answer no.
    defense.mEarliestArrival_s = {2.5f, 999.0f, 4.0f, 4.0f};
    EXPECT_FALSE(defense.closePlayAt(BaseId::First));
    struct Case {
        float earliest;
        bool close;
    };
    // The runner is at first at 3 s: close from 1 s before the ball to 2 s after it, ends open.
    for (const Case& c : {Case{2.5f, true}, Case{3.9f, true}, Case{4.0f, false}, Case{1.1f, true}, Case{1.0f, false}}) {
        // The other three bases get a plain 5 s so that all have a time and only first decides.
        // With the runner at 3 s, a ball at 3.9 s is close and one at exactly 4.0 s is not; at the
        // other end 1.1 s is close and 1.0 s is not.
        defense.mEarliestArrival_s = {c.earliest, 5.0f, 5.0f, 5.0f};
        EXPECT_EQ(defense.closePlayAt(BaseId::First), c.close) << c.earliest;
    }
}

TEST_F(DefenseQueries, TheNearestCutoffManIsTakenOfAllOrOfThoseServingTheBase)
{
    using S = PlayerStateId;
    // The last value is the cutoff role. Fielder 6 is about 42 m from the ball at home and fielder
    // 4 about 57 m, so 6 is nearest overall, yet role 4 makes fielder 4 the answer for home. The
    // tender, barely 1.4 m from the ball, is passed over because he is no cutoff man.
    GameStateDefense& defense = publish({{4, S::CutoffMan, Vector2(40.0f, 40.0f), BaseId::None, 999.0f, 4},
                                         {6, S::CutoffMan, Vector2(30.0f, 30.0f), BaseId::None, 999.0f, 0},
                                         {5, S::TendingBase, Vector2(1.0f, 1.0f), BaseId::Third}});
    EXPECT_EQ(defense.nearestCutoffMan(), 6);
    EXPECT_EQ(defense.nearestCutoffManFor(BaseId::Second), 6);
    EXPECT_EQ(defense.nearestCutoffManFor(BaseId::Home), 4);
    EXPECT_EQ(defense.nearestCutoffManFor(BaseId::Third), 0);
    EXPECT_EQ(publish({}).nearestCutoffMan(), 0);
}

// The second place is 0 when a second chaser would add little: with the first 3 m from the ball,
// one at 6 m stays back, and so does one at 40 m behind a first at 10 m. At 20 m and 21 m both go.
TEST_F(DefenseQueries, TheSecondChaserGoesOnlyWhileHeHasARealChance)
{
    using S = PlayerStateId;
    struct Case {
        const char* what;
        Defence fielders;
        int32_t first, second;
    };
    const Case cases[] = {
        {"the first is on it", {{1, S::IdleFielder, Vector2(3.0f, 0.0f)}, {2, S::IdleFielder, Vector2(0.0f, 6.0f)}}, 1,
         0},
        {"two alike and apart", {{5, S::IdleFielder, Vector2(0.0f, 20.0f)}, {3, S::IdleFielder, Vector2(21.0f, 0.0f)}},
         5, 3},
        {"the second much farther", {{5, S::IdleFielder, Vector2(0.0f, 10.0f)}, {3, S::IdleFielder, Vector2(40.0f, 0.0f)}},
         5, 0},
    };
    for (const Case& c : cases) {
        // A copy, since the unlisted positions are appended to it while the case itself is const.
        Defence fielders = c.fielders;
        // Everyone else far out.
        for (int32_t p = 1; p <= 9; ++p) {
            bool listed = false;
            for (const Published& f : c.fielders)
                listed = listed || f.position == p;
            // The fillers stand at least 283 m from the ball, so none can compete with the listed
            // fielders, and adding p keeps their places distinct.
            if (!listed)
                fielders.push_back({p, S::IdleFielder, Vector2(200.0f + float(p), 200.0f)});
        }
        GameStateDefense& defense = publish(fielders);
        const ChaserPair pair = defense.twoBestChasers();
        EXPECT_EQ(pair.first, c.first) << c.what;
        EXPECT_EQ(pair.second, c.second) << c.what;
        EXPECT_TRUE(defense.shouldChaseBall(c.first)) << c.what;
        // Nobody chases while a throw is in the air.
        mRoot->getBall().mThrowPlanned = 1;
        // The planned throw is the only change since the check above, so it alone turns the
        // answer; the plan is reset afterwards to keep the next case's chasers free.
        EXPECT_FALSE(defense.shouldChaseBall(c.first)) << c.what;
        mRoot->getBall().resetThrowPlan();
    }
}

} // namespace
