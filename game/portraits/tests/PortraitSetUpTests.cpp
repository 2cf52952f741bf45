// The start-up trigger: no set-up while a cluster load is pending, then exactly once. A match's
// wait for its portraits: both sides drawn before it starts, the shared counter given back.
#include <gtest/gtest.h>

#include "base/GlobalRandomState.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/match/setup/MatchSetup.h"
#include "game/portraits/MatchPortraits.h"
#include "game/portraits/MugShotRenderer.h"
#include "game/portraits/PortraitSetUp.h"
#include "game/portraits/tests/RecordingStudio.h"

namespace Vornak::dov {
namespace {

uint32_t sSetUps = 0;

bool countSetUp()
{
    ++sSetUps;
    return true;
}

TEST(PortraitSetUpTrigger, RunsTheSetUpOnTheFirstFrameWithoutAPendingLoadAndNeverAgain)
{
    sSetUps = 0;
    PortraitSetUpTrigger trigger(&countSetUp);
    const bool pending[] = {true, true, false, false, true, false};
    const bool done[] = {false, false, true, true, true, true};
    for (uint32_t frame = 0; frame < std::size(pending); ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(trigger.onFrame(pending[frame]), done[frame]);
        EXPECT_EQ(sSetUps, done[frame] ? 1u : 0u);
    }
}

// A studio whose character draws from the shared counter as he is dressed, as the game's does.
struct DrawingStudio : Testing::RecordingStudio {
    Event::ImmediateSource<bool>* dressAs(const LineupEntry& player, const MugShotKey& key) override
    {
        randomUint32(getGlobalRandomState());
        return RecordingStudio::dressAs(player, key);
    }
};

DrawingStudio* sStudio = nullptr;

bool installStudio()
{
    MugShotRenderer::getInstance().setStudio(sStudio);
    return sStudio != nullptr;
}

class MatchPortraitsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sStudio = &mStudio;
        MugShotRenderer::getInstance().reset();
        for (uint32_t side = 0; side < 2; ++side) {
            MatchTeamRef team(new MatchTeam());
            team->mLineup = Testing::numberedLineup(3, 10 * int32_t(side + 1));
            team->setTeam(0, int32_t(side) + 1, int32_t(side) + 1);
            (side == 0 ? mSetup.mHomeTeam : mSetup.mAwayTeam) = team;
        }
        resetGlobalRandomState(7);
    }
    void TearDown() override
    {
        MugShotRenderer::getInstance().reset();
        MugShotRenderer::getInstance().setStudio(nullptr);
        sStudio = nullptr;
    }

    // Frames as the game runs them: the queue's step, the save's answers, then the wait; the
    // frame count at which the match may start (0 when it never may within `most`).
    uint32_t framesUntilStart(MatchPortraits& portraits, uint32_t most, bool answer = true)
    {
        for (uint32_t frame = 1; frame <= most; ++frame) {
            MugShotRenderer::getInstance().step();
            if (answer)
                mStudio.completeDressing();
            if (portraits.onFrame(mSetup, frame <= 2))
                return frame;
        }
        return 0;
    }
    uint32_t renders() const
    {
        return uint32_t(std::count_if(mStudio.mCalls.begin(), mStudio.mCalls.end(),
                                      [](const std::string& call) { return call.starts_with("render"); }));
    }

    DrawingStudio mStudio;
    MatchSetup mSetup;
};

TEST_F(MatchPortraitsTest, BothSidesAreDrawnBeforeTheMatchStartsWhichFindsTheCounterAsItWas)
{
    MatchPortraits portraits(&installStudio);
    // Two frames of pending loads, the request, then 2n + 1 steps a side of three players.
    const uint32_t frames = framesUntilStart(portraits, 100);
    EXPECT_EQ(frames, 2u + 1u + 2u * 7u);
    EXPECT_EQ(renders(), 6u);
    EXPECT_EQ(getGlobalRandomState().mCounter, 7u);
    EXPECT_TRUE(portraits.onFrame(mSetup, false));

    // The next match of the same sides finds them drawn.
    portraits.restart();
    mStudio.mCalls.clear();
    EXPECT_EQ(framesUntilStart(portraits, 100), 1u);
    EXPECT_EQ(renders(), 0u);
}

TEST_F(MatchPortraitsTest, AStudioThatCannotBeSetUpOrAnswersThatNeverComeHoldNoMatchBack)
{
    sStudio = nullptr;
    MatchPortraits withoutStudio(&installStudio);
    EXPECT_EQ(framesUntilStart(withoutStudio, 100), 3u);

    sStudio = &mStudio;
    MatchPortraits unanswered(&installStudio);
    Plinth::Testing::CapturingSink sink;
    EXPECT_EQ(framesUntilStart(unanswered, 2 * MatchPortraits::kMostFrames, false), MatchPortraits::kMostFrames + 1);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].text, "The match starts before its portraits are drawn: 1200 frames passed\n");
    EXPECT_EQ(getGlobalRandomState().mCounter, 7u);
}

} // namespace
} // namespace Vornak::dov
