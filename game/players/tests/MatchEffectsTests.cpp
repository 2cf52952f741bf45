// The match's visual effects in a computer at-bat played from its counter: the pitch's trail, the
// ball's flight trail and contact burst, the swing's effect and the impacts, each at its time.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/GlobalRandomState.h"
#include "game/match/ball/BallImpacts.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"
#include "game/players/testsupport/PlayedMatch.h"
#include "game/testsupport/EffectLog.h"

namespace Vornak::dov {
namespace {

class MatchEffects : public Testing::PlayedMatch {
protected:
    void SetUp() override
    {
        PlayedMatch::SetUp();
        mEffects.publishMatchEffects([this] { return playedSeconds(); });
        mEffects.install(*mHost);
        // As the game builds it at start-up, once the effect templates are in.
        buildImpactEffectTable();
    }
    void TearDown() override
    {
        PlayedMatch::TearDown();
        releaseImpactEffectTable();
        mEffects.uninstall();
    }
    // Frames until the event log holds an entry starting with `prefix` or `seconds` have passed; each
    // new entry kept with the time its frame started at.
    bool playStamped(const std::string& prefix, float seconds)
    {
        for (const float until = playedSeconds() + seconds; playedSeconds() < until;) {
            const float at = playedSeconds();
            advance(1);
            bool found = false;
            for (size_t i = mEvents.size(); i < mLog.entries().size(); ++i) {
                mEvents.push_back({at, mLog.entries()[i]});
                found = found || mLog.entries()[i].starts_with(prefix);
            }
            if (found)
                return true;
        }
        return false;
    }
    // When the first event starting with the prefix arrived; -1 for none.
    float eventTime(const std::string& prefix) const
    {
        for (const auto& [time_s, entry] : mEvents) {
            if (entry.starts_with(prefix))
                return time_s;
        }
        return -1.0f;
    }
    // The effects' entries whose text contains `part`.
    std::vector<Testing::EffectLog::Entry> effects(const std::string& part) const
    {
        std::vector<Testing::EffectLog::Entry> kept;
        for (const Testing::EffectLog::Entry& entry : mEffects.entries()) {
            if (entry.mText.find(part) != std::string::npos)
                kept.push_back(entry);
        }
        return kept;
    }

    Testing::EffectLog mEffects;
    std::vector<std::pair<float, std::string>> mEvents;
};

constexpr float kFrame_s = Testing::PlayedMatch::kFrame_s;

// The first pitch from counter 0 is put in play, fielded in the outfield and thrown in: the pitch's
// trail from 0.25 s to 0.05 s before the release, the flight's trail from the release until a
// fielder holds the ball and again on the throw, the computer's swing on the bat, the burst of the
// contact by its launch speed where the ball left the bat, and the landing's hard impact on the
// grass.
TEST_F(MatchEffects, AComputerAtBatShowsEachEffectAtItsTime)
{
    start(0);
    ASSERT_TRUE(playStamped("BallHit", 60.0f));
    ASSERT_TRUE(playStamped("PlayEnding", 30.0f));

    // The first pitch comes from the wind-up.
    const float release_s = eventTime("PitchStarted") + 1.3343347f;
    const std::vector<Testing::EffectLog::Entry> pitchTrail = effects("PitchLg");
    ASSERT_EQ(pitchTrail.size(), 2u);
    EXPECT_EQ(pitchTrail[0].mText, "spawned PitchLg");
    EXPECT_NEAR(pitchTrail[0].mTime_s, release_s - 0.25f, kFrame_s);
    EXPECT_EQ(pitchTrail[1].mText, "ended PitchLg");
    EXPECT_NEAR(pitchTrail[1].mTime_s, release_s - 0.05f, kFrame_s);

    const std::vector<Testing::EffectLog::Entry> trail = effects("BallTravel");
    ASSERT_EQ(trail.size(), 4u);
    const float onOff[] = {eventTime("BallPitched"), eventTime("BallFielded 9"), eventTime("BallThrown"),
                           eventTime("BallFielded 6")};
    for (size_t i = 0; i < trail.size(); ++i) {
        EXPECT_EQ(trail[i].mText, i % 2 ? "ended BallTravel" : "spawned BallTravel") << i;
        EXPECT_NEAR(trail[i].mTime_s, onOff[i], kFrame_s) << i;
    }

    const std::vector<Testing::EffectLog::Entry> swing = effects("BatSwing");
    ASSERT_EQ(swing.size(), 2u);
    EXPECT_EQ(swing[0].mText, "spawned BatSwingMd");
    EXPECT_NEAR(swing[0].mTime_s, eventTime("BatterSwung"), 1e-4f);
    EXPECT_EQ(swing[1].mText, "ended BatSwingMd");

    // The batted ball's is the first prediction run in the background.
    ASSERT_FALSE(finishedPredictions().empty());
    const FinishedPrediction& batted = finishedPredictions()[0];
    const float speed = length(batted.velocity);
    const std::vector<Testing::EffectLog::Entry> burst = effects("spawned BallHit");
    ASSERT_EQ(burst.size(), 1u);
    EXPECT_GT(speed, 25.0f);
    EXPECT_LE(speed, 40.0f);
    EXPECT_EQ(burst[0].mText, "spawned BallHitMd");
    EXPECT_NEAR(burst[0].mTime_s, eventTime("BallHit"), 1e-4f);
    EXPECT_NEAR(length(burst[0].mPosition - batted.position), 0.0f, 1e-4f);

    // The batted ball's impacts as its contacts came, by surface and strength (repeats shown once).
    std::vector<std::string> impacts;
    for (const Testing::EffectLog::Entry& entry : effects("spawned Ball")) {
        if (entry.mTime_s > eventTime("BallHit") && entry.mText != "spawned BallTravel" &&
            !entry.mText.starts_with("spawned BallHit") && (impacts.empty() || impacts.back() != entry.mText))
            impacts.push_back(entry.mText);
    }
    EXPECT_EQ(impacts, (std::vector<std::string>{"spawned BallGrassLg"}));

}

// The same play with the effects shown and without them: the effects draw nothing from the shared
// counter, so the play takes the same frames and leaves the counter where it was.
class MatchEffectsShownOrNot : public MatchEffects, public ::testing::WithParamInterface<bool> {};

TEST_P(MatchEffectsShownOrNot, LeaveThePlayAndTheCounterAsTheyWere)
{
    if (!GetParam()) {
        mEffects.uninstall();
        buildImpactEffectTable();
    }
    start(0);
    ASSERT_TRUE(playStamped("PlayEnding", 60.0f));
    EXPECT_EQ(mEffects.entries().empty(), !GetParam());
    EXPECT_EQ(getGlobalRandomState().mCounter, 813u);
    EXPECT_NEAR(eventTime("PlayEnding"), 27.7833f, 1e-3f);
    EXPECT_EQ(entriesStartingWith({"BallFielded", "HitRuled"}),
              (std::vector<std::string>{"BallFielded 9", "HitRuled", "BallFielded 6"}));
}

INSTANTIATE_TEST_SUITE_P(Effects, MatchEffectsShownOrNot, ::testing::Bool());

} // namespace
} // namespace Vornak::dov
