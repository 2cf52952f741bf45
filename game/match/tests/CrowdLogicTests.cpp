/*
 * Runs the crowd as a component of its own beside a match that starts later, and checks what it
 * does without seats or models, before the match, during it and after its release. Seats are added
 * before the crowd starts, and the crowd picks up the match in a frame after that has begun;
 * events posted from then on move its audio channels. Both components share one cluster and one
 * dispatch queue, which the helpers empty after each post or frame. The fixture resets the global
 * match setup, crowd counters and nocrowd switch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/world/PCluster.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/BaseballCrowdStadium.h"
#include "game/match/crowd/BaseballCrowd.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateRoot.h"
#include "game/presentation/CrowdCounters.h"
#include "game/testsupport/FrameworkTestSupport.h"

namespace Vornak::dov {
namespace {

constexpr float kFrame_s = 1.0f / 60.0f;
// Compared with the whole reported text, so the closing newline is part of it.
const char* const kNoSeats = "The stadium has no crowd seats: its stands stay silent\n";

// The crowd's entity in a stadium level, apart from the match, which starts later.
class CrowdLogicTest : public Game::Testing::FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        registerFramework({&Plinth::getClassDescriptorFor<GameStateRoot>(),
                           &Plinth::getClassDescriptorFor<BaseballCrowd>(),
                           &Plinth::getClassDescriptorFor<BaseballCrowdStadium::Seat>(),
                           &Plinth::getClassDescriptorFor<BaseballCrowdStadium>()});
        resetMatchSetup();
        resetCrowdCounters();
    }
    // The nocrowd switch is static and would otherwise reach the next test. The crowd and the
    // match are each released before the component that holds them, and both may be absent: a test
    // can release the crowd itself, or never start a match.
    void TearDown() override
    {
        BaseballCrowd::setNoCrowd(false);
        if (mCrowd)
            mCrowd->release();
        mCrowdComponent.release(mCluster);
        if (GameStateRoot* match = getGameStateRoot())
            match->release();
        mMatch.release(mCluster);
        resetMatchSetup();
        FrameworkTest::TearDown();
    }

    // Has to run before startCrowd, because the crowd looks for the stadium in the cluster when it
    // starts. Without this call there is no stadium object at all.
    void addSeats(uint32_t count)
    {
        auto* stadium = static_cast<BaseballCrowdStadium*>(static_cast<Plinth::PBase*>(
            mCluster.create(1, Plinth::getClassDescriptorFor<BaseballCrowdStadium>())));
        ASSERT_NE(stadium, nullptr);
        ASSERT_EQ(stadium->mSeats.resize(count), Plinth::PE_OK);
    }
    // The class name comes first, since attachLogic creates the logic from it; tryInitialise then
    // starts that logic. The name resolves because SetUp registered the class.
    BaseballCrowd& startCrowd()
    {
        mCrowdComponent.mLogicClassDescName.set("BaseballCrowd");
        mCrowdComponent.attachLogic(mCluster, &mQueue);
        mCrowd = dynamic_cast<BaseballCrowd*>(mCrowdComponent.getLogic());
        EXPECT_NE(mCrowd, nullptr);
        mCrowdComponent.tryInitialise();
        return *mCrowd;
    }
    void startMatch()
    {
        mMatch.mLogicClassDescName.set("GameStateRoot");
        mMatch.attachLogic(mCluster, &mQueue);
        mMatch.tryInitialise();
        ASSERT_NE(getGameStateRoot(), nullptr);
    }
    // The broadcast leaves the event in the queue, so dispatching here lets a test check the
    // result on its next line.
    template <class E>
    void post(const E& event)
    {
        mMatch.broadcastEvent(event);
        mQueue.dispatchAll();
    }
    // Ticks the crowd's timers alone and then delivers what they queued. This is the step in which
    // the crowd notices a running match.
    void frame()
    {
        mCrowdComponent.tickTimers(kFrame_s);
        mQueue.dispatchAll();
    }
    std::vector<std::string> reports() const
    {
        std::vector<std::string> texts;
        for (const Plinth::Testing::ReportedLine& line : mSink.m_lines)
            texts.push_back(line.text);
        return texts;
    }

    // Members are destroyed in reverse order, so the sink, the cluster and the queue outlive the
    // two components that use them.
    Plinth::Testing::CapturingSink mSink;
    Plinth::PCluster mCluster;
    Event::PendingDispatchQueue mQueue;
    Game::SimulationComponent mMatch;
    Game::SimulationComponent mCrowdComponent;
    BaseballCrowd* mCrowd = nullptr;
};

TEST_F(CrowdLogicTest, BadMediaLeavesTheStandsEmptyAndTheGamePlaysOn)
{
    struct Case {
        const char* what;
        uint32_t seats;
        bool noCrowd;
        bool crowd;
    };
    const Case cases[] = {
        {"a stadium without a seat asset", 0, false, false},
        {"nocrowd set", 40, true, false},
        {"no crowd models", 40, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GoogleTest has already run SetUp before the body, so each case first takes the fixture
        // down and then builds it anew; the framework's own TearDown ends the last case. mCrowd
        // must be null before that, or TearDown would release a crowd of an earlier case.
        TearDown();
        mSink.m_lines.clear();
        mCrowd = nullptr;
        SetUp();
        if (c.seats)
            addSeats(c.seats);
        // Set after SetUp, because the TearDown above clears it, and before the crowd starts.
        BaseballCrowd::setNoCrowd(c.noCrowd);
        BaseballCrowd& crowd = startCrowd();
        // Missing models do not stop the crowd: its members and renderable exist, and just the
        // models stay null.
        EXPECT_EQ(crowd.getMembers() != nullptr, c.crowd);
        EXPECT_EQ(crowd.getRenderable() != nullptr, c.crowd);

        const std::vector<std::string> texts = reports();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), kNoSeats), c.seats ? 0 : 1);
        const auto missing = std::count_if(texts.begin(), texts.end(),
                                           [](const std::string& text) { return text.starts_with("Did not find model "); });
        if (!c.crowd) {
            // Without a crowd no model is even looked for.
            EXPECT_EQ(missing, 0);
        } else {
            // Each missing model once: the bodies' levels with room, three levels of sixteen heads
            // and of both hands.
            EXPECT_GE(missing, 16 * 3 + 16 * 3 + 6);
            // One text each for a body, a head and a hand. Heads count from 0, so 15 with LOD2 is
            // the last of the sixteen at the last of their three levels, which shows that the
            // loading ran to its end.
            for (const char* text : {"Did not find model harvo/media/characters/export/Crowd/Crowd_Body_01_LOD0.DAE#Body_01_LOD0\n",
                                     "Did not find model CrowdHead_15_LOD2\n",
                                     "Did not find model harvo/media/characters/export/Crowd/Crowd_HandR_LOD2.DAE#HandR_LOD2\n"})
                EXPECT_EQ(std::count(texts.begin(), texts.end(), text), 1) << text;
            EXPECT_EQ(crowd.getBodyModel(0, 0), nullptr);
        }

        // The match comes; the voice's channels move, silent or not.
        frame();
        // A frame without a match leaves the crowd waiting. After startMatch one more frame is
        // enough to set it up.
        EXPECT_FALSE(crowd.isSetUp());
        startMatch();
        frame();
        EXPECT_TRUE(crowd.isSetUp());
        post(StrikeRuled());
        // One strike's target for B, unscaled as no human plays. It is reached in all three cases,
        // so the audio state does not depend on members or seats.
        EXPECT_FLOAT_EQ(crowd.getAudioState().mChannelB.mTarget, 0.25f);
    }
}

TEST_F(CrowdLogicTest, OnceAMatchRunsTheCrowdHearsItAndItsMembersTakeTheMood)
{
    addSeats(200);
    // Seating and colouring the crowd leaves the game's counter alone.
    resetGlobalRandomState(5);
    BaseballCrowd& crowd = startCrowd();
    EXPECT_EQ(getGlobalRandomState().mCounter, 5u);
    ASSERT_NE(crowd.getMembers(), nullptr);
    ASSERT_NE(crowd.getRenderable(), nullptr);
    size_t seated = 0;
    // Adds up the seats over all meshes, so a seat that was dropped or handed out twice would
    // change the total.
    for (uint32_t body = 0; body < kCrowdBodyTypeCount; ++body)
        for (uint32_t mesh = 0; mesh < kCrowdMeshesPerBodyType; ++mesh)
            seated += crowd.getMembers()->getMesh(body, mesh).mSeats.size();
    EXPECT_EQ(seated, 200u);

    // Events before the match reaches the crowd change nothing.
    frame();
    startMatch();
    // The match runs, but no frame has passed since it started, so the crowd does not hear this
    // event and A stays at 0. The same event after the next frame sets 0.1.
    post(AtBatStarting());
    EXPECT_EQ(crowd.getAudioState().mChannelA.mTarget, 0.0f);
    frame();
    EXPECT_TRUE(crowd.isSetUp());
    post(AtBatStarting());
    EXPECT_FLOAT_EQ(crowd.getAudioState().mChannelA.mTarget, 0.1f);
    // A rises at 0.25 per second: past 0.05 after a quarter second, mood 2.
    for (int i = 0; i < 15; ++i)
        frame();
    // 15 frames are 0.25 seconds, and 0.25 x 0.25 = 0.0625: above the 0.05 limit for mood 2, and
    // still short of the target of 0.1.
    EXPECT_EQ(crowd.getMembers()->getMesh(3, 1).mMember->getMood(), 2);

    // Released, the crowd hears no more.
    crowd.release();
    post(StrikeRuled());
    EXPECT_EQ(crowd.getAudioState().mStrikes, 0u);
    // Already released above, so TearDown must not release it a second time.
    mCrowd = nullptr;
}

} // namespace
} // namespace Vornak::dov
