/*
 * Checks how match events turn into crowd sound: event handlers are called directly on a
 * BaseballCrowdAudioState, which sets targets and rates on its channels A, B and C and may play
 * one-shot sounds. A recording output keeps what the state sends, and a global view tells it which
 * sides have humans and how the score stands. Handlers set a channel's target, and update then
 * moves the current value towards it. Counts build up from event to event within a test, so the
 * order of the calls decides the expected numbers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/match/crowd/BaseballCrowdAudioState.h"
#include "game/match/crowd/CrowdMembers.h"
#include "game/match/flight/HitPrediction.h"
#include "game/presentation/CrowdCounters.h"

namespace Vornak::dov {
namespace {

// The defaulted comparison is exact on the float. Intensities that come out of longer arithmetic
// are therefore compared field by field with EXPECT_FLOAT_EQ instead.
struct Sound {
    int32_t event;
    float intensity;
    bool operator==(const Sound&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Sound; otherwise a failure prints raw bytes.
void PrintTo(const Sound& sound, std::ostream* out) { *out << sound.event << " at " << sound.intensity; }

// Loop parameters keep just the last value per index, while one-shots are kept in the order
// played. The index is not checked here: mLoop has room for 0 to 2.
class RecordingOutput final : public CrowdSoundOutput {
public:
    void setLoopParameter(int32_t index, float value) override { mLoop[index] = value; }
    void playOneShot(int32_t eventIndex, float intensity) override { mSounds.push_back({eventIndex, intensity}); }

    // Starts at -1, which no clamped loop value can equal, so a parameter that was never sent
    // shows up in a check.
    float mLoop[3] = {-1.0f, -1.0f, -1.0f};
    std::vector<Sound> mSounds;
};

// A global because bind is given a plain function, which can carry no state of its own. fixedView
// copies it at each call, so a test may change it after bind and the next event sees the change.
CrowdMatchView gView;
CrowdMatchView fixedView() { return gView; }

class CrowdAudioStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global outlives a test, so a human side set by one would otherwise scale the next
        // one's events.
        gView = {};
        mState.bind(&mOutput, nullptr, fixedView);
    }

    // Compares what an event asked of the channel, not mCurrent, which stays where it was until an
    // update.
    void expectChannel(const CrowdChannel& channel, float target, float rate, const char* what)
    {
        EXPECT_FLOAT_EQ(channel.mTarget, target) << what;
        EXPECT_FLOAT_EQ(channel.mRate, rate) << what;
    }

    BaseballCrowdAudioState mState;
    RecordingOutput mOutput;
};

TEST_F(CrowdAudioStateTest, ChannelsRampToTheirTargetsAndThenDecay)
{
    struct Case {
        // The initialisers run current, target, rate, decay. A rate of -1 marks a channel that has
        // no ramp under way.
        CrowdChannel channel;
        float dt;
        float current, target, rate;
    };
    // Third case: 0.9 + 0.5 x 1 = 1.4 overshoots 1, so the value lands on 1 and then loses 0.05 x
    // 1, giving 0.95. The target follows the decay down; if it stayed at 1, the value would no
    // longer count as having arrived. Last case: 0.01 - 0.05 x 2 is below 0 and is held there.
    const Case cases[] = {
        // Up by rate x dt.
        {{0.0f, 1.0f, 0.5f, 0.05f}, 0.5f, 0.25f, 1.0f, 0.5f},
        // Down towards a lower target.
        {{1.0f, 0.2f, 0.5f, 0.05f}, 0.5f, 0.75f, 0.2f, 0.5f},
        // A step past the target lands on it, ends the ramp and decays in the same update.
        {{0.9f, 1.0f, 0.5f, 0.05f}, 1.0f, 0.95f, 0.95f, -1.0f},
        // A rate of 0 never reaches the target.
        {{0.5f, 1.0f, 0.0f, 0.05f}, 10.0f, 0.5f, 1.0f, 0.0f},
        // At the target: decay, never below 0.
        {{0.3f, 0.3f, -1.0f, 0.05f}, 2.0f, 0.2f, 0.2f, -1.0f},
        {{0.01f, 0.01f, -1.0f, 0.05f}, 2.0f, 0.0f, 0.0f, -1.0f},
    };
    for (const Case& c : cases) {
        CrowdChannel channel = c.channel;
        channel.update(c.dt);
        EXPECT_FLOAT_EQ(channel.mCurrent, c.current) << c.channel.mCurrent << " to " << c.channel.mTarget;
        EXPECT_FLOAT_EQ(channel.mTarget, c.target) << c.channel.mCurrent << " to " << c.channel.mTarget;
        EXPECT_FLOAT_EQ(channel.mRate, c.rate) << c.channel.mCurrent << " to " << c.channel.mTarget;
    }

    // A and B decay at 0.05 per second from the start, C not at all; the loop hears them clamped.
    EXPECT_FLOAT_EQ(mState.mChannelA.mDecay, 0.05f);
    EXPECT_FLOAT_EQ(mState.mChannelB.mDecay, 0.05f);
    EXPECT_FLOAT_EQ(mState.mChannelC.mDecay, 0.0f);
    // Both channels sit at their targets with no decay, so the update leaves them alone and the
    // loop values are known. The indices run backwards: A goes to 2, B to 1 and C to 0.
    mState.mChannelA = {1.4f, 1.4f, -1.0f, 0.0f};
    mState.mChannelC = {0.3f, 0.3f, -1.0f, 0.0f};
    mState.update(0.1f);
    EXPECT_EQ(mOutput.mLoop[2], 1.0f);
    EXPECT_EQ(mOutput.mLoop[1], 0.0f);
    EXPECT_FLOAT_EQ(mOutput.mLoop[0], 0.3f);
}

TEST_F(CrowdAudioStateTest, TheLoudestChannelSetsTheMoodOfEveryMemberMesh)
{
    struct Case {
        float a, b;
        int32_t mood;
    };
    // The pairs sit on either side of each limit, and a value equal to a limit falls to the lower
    // mood. A above 0.75 gives 4 and above 0.4 gives 3, even with B at 0.9; after that B above 0.2
    // gives 5, then A above 0.05 gives 2, and the rest is 1.
    const Case cases[] = {{0.76f, 0.0f, 4}, {0.75f, 0.0f, 3}, {0.41f, 0.9f, 3}, {0.4f, 0.21f, 5},
                          {0.4f, 0.2f, 2},  {0.06f, 0.0f, 2}, {0.05f, 0.0f, 1}, {-0.5f, 0.0f, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(crowdMood(c.a, c.b), c.mood) << c.a << ", " << c.b;

    // The choice counter is compared with an exact total below, so it must start afresh before the
    // members are made. The routes are built first because the members take them.
    resetCrowdCounters();
    buildCrowdPoseRoutes();
    CrowdMembers members(assignCrowdSeats(8, 1.0f), {}, getCrowdPoseRoutes());
    mState.bind(&mOutput, &members, fixedView);
    // At its target, without decay and with a step of 0, A stays at 0.9, which is above 0.75 and
    // so mood 4.
    mState.mChannelA = {0.9f, 0.9f, -1.0f, 0.0f};
    mState.update(0.0f);
    EXPECT_EQ(members.getMesh(0, 0).mMember->getMood(), 4);
    EXPECT_EQ(members.getMesh(15, 3).mMember->getMood(), 4);
    // One choice per member mesh, seats or none.
    EXPECT_EQ(getCrowdChoiceCounter().mValue, 1256u + kCrowdBodyTypeCount * kCrowdMeshesPerBodyType);
}

TEST_F(CrowdAudioStateTest, TheCountMovesTheChannelsAndTheThirdBallAddsAnOoh)
{
    mState.onAtBatStarting({});
    expectChannel(mState.mChannelA, 0.1f, 0.25f, "A at the at-bat");
    expectChannel(mState.mChannelC, 0.5f, 0.1f, "C at the at-bat");

    mState.onStrikeRuled({});
    // s = 1/3, b = 0: d = 0.25.
    expectChannel(mState.mChannelB, 0.25f, 0.1f, "B after a strike");
    // 0.3 x 0.25 / 3 = 0.025, a tenth of what the same strike gives B.
    expectChannel(mState.mChannelA, 0.3f * 0.25f / 3.0f, 0.1f, "A after a strike");
    for (int i = 0; i < 3; ++i)
        mState.onBallRuled({});
    // s = 1/3, b = 3/4.
    expectChannel(mState.mChannelB, 0.15f / 3.0f + 0.25f * 0.75f, 0.5f, "B after three balls");
    // With one strike and three balls, A gets 0.5 x (0.0833 + 0.1125) = 0.0979 and B gets 0.05 +
    // 0.1875 = 0.2375.
    expectChannel(mState.mChannelA, 0.5f * (0.25f / 3.0f + 0.15f * 0.75f), 0.25f, "A after three balls");

    // A's targets after the first, second and third ball. Each ball plays 300 at a quarter of A's
    // target at that moment, so the three intensities rise; 298 follows the third one, at a
    // quarter of B's target.
    const float a1 = 0.5f * (0.25f / 3.0f + 0.15f * 0.25f);
    const float a2 = 0.5f * (0.25f / 3.0f + 0.15f * 0.5f);
    const float a3 = 0.5f * (0.25f / 3.0f + 0.15f * 0.75f);
    const float b3 = 0.15f / 3.0f + 0.25f * 0.75f;
    const std::vector<Sound> expected{{297, 0.0625f}, {300, a1 / 4}, {300, a2 / 4}, {300, a3 / 4}, {298, b3 / 4}};
    ASSERT_EQ(mOutput.mSounds.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(mOutput.mSounds[i].event, expected[i].event) << i;
        EXPECT_FLOAT_EQ(mOutput.mSounds[i].intensity, expected[i].intensity) << i;
    }
}

TEST_F(CrowdAudioStateTest, TheSidesWithHumansScaleTheirEvents)
{
    // A human bats; the fielding side's strike is scaled, the batting side's run is not.
    gView.mBattingHuman = true;
    // Set after bind and before the event, since the state asks for the view while it handles one.
    gView.mAwayHuman = true;
    mState.onStrikeRuled({});
    // The strike's 0.25 becomes 0.15 and its sound drops from 0.0625 to 0.0375, while the run
    // below keeps its full 0.75 and 0.5.
    expectChannel(mState.mChannelB, 0.6f * 0.25f, 0.1f, "B after a strike");
    mState.onRunScoredRuled({});
    expectChannel(mState.mChannelA, 0.75f, 1.0f, "A after a run");
    expectChannel(mState.mChannelC, 0.0f, 0.1f, "C after a run");
    ASSERT_EQ(mOutput.mSounds.size(), 2u);
    EXPECT_FLOAT_EQ(mOutput.mSounds[0].intensity, 0.6f * 0.0625f);
    EXPECT_EQ(mOutput.mSounds[1], (Sound{297, 0.5f}));
    EXPECT_EQ(mState.mRunsThisPlay, 1u);

    // No human: nothing is scaled.
    gView = {};
    mState.onHomerunRuled({});
    expectChannel(mState.mChannelA, 1.5f, 1.0f, "A after a home run");
}

TEST_F(CrowdAudioStateTest, APlaysReactionsFollowItsHitsMissesAndOuts)
{
    // Fielded before any hit: nothing.
    mState.onBallFielded({});
    EXPECT_TRUE(mOutput.mSounds.empty());

    mState.onBallHit({});
    mState.onCatchMissed({});
    mState.onCatchMissed({});
    expectChannel(mState.mChannelB, 0.75f, 0.1f, "B after a miss");
    // Fielded after a miss, then again.
    mState.onBallFielded({});
    mState.onBallFielded({});
    expectChannel(mState.mChannelA, 0.5f, 1.0f, "A after a fielding");
    // A double play.
    mState.onOutRuled({});
    mState.onOutRuled({});
    // Seven events after the first fielding give six sounds, so at least one of them is silent.
    // The second miss is half as loud as the first, and the two outs climb from 2/6 to 4/6 because
    // the outs are counted.
    const std::vector<Sound> expected{{298, 0.25f}, {300, 0.25f}, {300, 0.125f},
                                      {297, 0.25f}, {297, 2 / 6.0f}, {297, 4 / 6.0f}};
    ASSERT_EQ(mOutput.mSounds.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(mOutput.mSounds[i].event, expected[i].event) << i;
        EXPECT_FLOAT_EQ(mOutput.mSounds[i].intensity, expected[i].intensity) << i;
    }

    // A new play clears the play's counts; the half's outs stay until the next half.
    mState.onPlayStarting({});
    // One sum stands for three checks: the counts are all back to 0 when it is.
    EXPECT_EQ(mState.mFieldings + mState.mCatchMisses + mState.mOutsThisPlay, 0u);
    EXPECT_FALSE(mState.mBallHit);
    EXPECT_EQ(mState.mOutsThisHalf, 2u);
    mState.onHalfInningStarting({});
    EXPECT_EQ(mState.mOutsThisHalf, 0u);

    // A predicted home run: a miss changes nothing.
    HitPrediction prediction;
    prediction.homeRunForecast = true;
    mState.onHitPredictionAvailable(HitPredictionAvailable(&prediction));
    // Copied after the forecast, so that whatever the forecast did to B is not taken for an effect
    // of the miss.
    const CrowdChannel before = mState.mChannelB;
    mOutput.mSounds.clear();
    mState.onCatchMissed({});
    EXPECT_TRUE(mOutput.mSounds.empty());
    EXPECT_EQ(mState.mChannelB.mTarget, before.mTarget);
    EXPECT_EQ(mState.mCatchMisses, 0u);
}

TEST_F(CrowdAudioStateTest, HitPredictionsRaiseTheCrowdByTheirKind)
{
    struct Case {
        bool foul, homeRun;
        float quality;
        int32_t kind;
        float aTarget, cTarget;
        std::vector<Sound> sounds;
    };
    // The first case forecasts both a foul and a home run and gets the foul's 0.05, so the foul is
    // decided first. The last repeats kind 5 with a quality of 0.1 in place of 0.9, and the -1 put
    // in beforehand survives.
    const Case cases[] = {
        {true, true, 0.9f, 6, 0.05f, 0.0f, {}},
        {false, true, 0.9f, 6, 1.5f, 0.0f, {}},
        {false, false, 0.9f, 3, 0.25f, 0.75f, {{300, 0.15f}}},
        {false, false, 0.6f, 2, 0.6f, 0.0f, {}},
        {false, false, 0.9f, 5, 0.75f, 0.75f, {{297, 0.25f}}},
        // A weak prediction leaves the channels.
        {false, false, 0.1f, 5, -1.0f, -1.0f, {}},
    };
    for (const Case& c : cases) {
        mState.mChannelA.mTarget = -1.0f;
        mState.mChannelC.mTarget = -1.0f;
        mOutput.mSounds.clear();
        HitPrediction prediction;
        prediction.foulForecast = c.foul;
        prediction.homeRunForecast = c.homeRun;
        prediction.quality = c.quality;
        prediction.hitType = c.kind;
        mState.onHitPredictionAvailable(HitPredictionAvailable(&prediction));
        EXPECT_FLOAT_EQ(mState.mChannelA.mTarget, c.aTarget) << c.kind << " at " << c.quality;
        EXPECT_FLOAT_EQ(mState.mChannelC.mTarget, c.cTarget) << c.kind << " at " << c.quality;
        EXPECT_EQ(mOutput.mSounds, c.sounds) << c.kind << " at " << c.quality;
    }

    mState.onPitchHitBatter({});
    expectChannel(mState.mChannelB, 1.5f, 1.0f, "B after a hit batter");
    // The last case above played nothing and its record was cleared beforehand, so these two
    // sounds are the batter's alone.
    EXPECT_EQ(mOutput.mSounds, (std::vector<Sound>{{300, 0.55f}, {299, 0.75f}}));
}

TEST_F(CrowdAudioStateTest, TheGameEndCheersTheHumansWinner)
{
    struct Case {
        const char* what;
        CrowdMatchView view;
        float aTarget, aRate, bTarget, decay;
    };
    // The view's third to sixth values are home human, away human, home score and away score; the
    // last two are the clinch and the final. With humans on both sides the score does not matter.
    // A slower decay keeps the cheer up longer: from 1.5 down to 0 takes 30 seconds at 0.05, 75 at
    // 0.02 and 1500 at 0.001.
    const Case cases[] = {
        {"humans on both sides", {false, false, true, true, 1, 5}, 1.5f, 0.7f, -1.0f, 0.05f},
        {"no human", {false, false, false, false, 1, 5}, -1.0f, -1.0f, -1.0f, 0.05f},
        {"the home human wins", {false, false, true, false, 5, 1}, 1.5f, 0.7f, -1.0f, 0.05f},
        {"the away human loses", {false, false, false, true, 5, 1}, 0.0f, 0.7f, 0.0f, 0.05f},
        {"a semi-final clinched", {false, false, false, true, 1, 5, true, false}, 1.5f, 0.7f, 1.5f, 0.02f},
        {"the final clinched", {false, false, true, false, 5, 1, true, true}, 1.5f, 0.7f, 1.5f, 0.001f},
    };
    for (const Case& c : cases) {
        // A new state for each case, because a clinched series changes the decay and that would
        // carry over. The -1 values show which channels the ending left alone.
        BaseballCrowdAudioState state;
        state.bind(&mOutput, nullptr, fixedView);
        state.mChannelA.set(-1.0f, -1.0f);
        state.mChannelB.set(-1.0f, -1.0f);
        gView = c.view;
        state.onGameEnding({});
        expectChannel(state.mChannelC, 0.0f, 0.7f, c.what);
        expectChannel(state.mChannelA, c.aTarget, c.aRate, c.what);
        EXPECT_FLOAT_EQ(state.mChannelB.mTarget, c.bTarget) << c.what;
        EXPECT_FLOAT_EQ(state.mChannelA.mDecay, c.decay) << c.what;
        EXPECT_FLOAT_EQ(state.mChannelB.mDecay, c.decay) << c.what;
    }
}

} // namespace
} // namespace Vornak::dov
