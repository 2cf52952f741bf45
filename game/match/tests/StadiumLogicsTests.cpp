// The stadium level's own logics: the collision groups its bodies take, the crow's flights and
// caws, and the loudspeaker's calls over a match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/PAnimatableComponent.h"
#include "engine/core/reflection/PClassDataMemberDynamic.h"
#include "engine/core/reflection/PClassDescriptorDynamic.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/audio/testsupport/AudioTestSupport.h"
#include "game/match/ball/MatchPhysics.h"
#include "game/match/stadium/StadiumCrow.h"
#include "game/match/stadium/StadiumLoudspeaker.h"
#include "game/presentation/CrowdCounters.h"
#include "game/testsupport/MatchDriver.h"

namespace Vornak::dov {
namespace {

using Plinth::PE_OK;
using Plinth::Testing::CapturingSink;

// Events "e0" to "e324", positioned: every index a stadium prop plays.
FMOD::BankFormat::ProjectDescription stadiumProject()
{
    std::vector<FMOD::BankFormat::EventDescription> events;
    for (int i = 0; i <= StadiumLoudspeaker::kSeventhInningMusic; ++i)
        events.push_back(Audio::Testing::soundEvent("e" + std::to_string(i), true));
    return Audio::Testing::projectOf(std::move(events));
}

std::vector<std::string> reportsStartingWith(const CapturingSink& sink, const std::string& prefix)
{
    std::vector<std::string> lines;
    for (const Plinth::Testing::ReportedLine& line : sink.m_lines) {
        if (line.text.starts_with(prefix))
            lines.push_back(line.text);
    }
    return lines;
}

// Every surface identifier's collision group, as the stadium's bodies take them.
TEST(StadiumCollisionGroups, EachSurfaceTakesItsGroup)
{
    struct Row {
        std::vector<int32_t> surfaces;
        int32_t group;
    };
    const Row rows[] = {
        {{0, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18}, 3},
        {{1}, 7},
        {{2}, 10},
        {{3}, 9},
        {{4}, 5},
        {{9}, 6},
        {{19, 30, 31, 32, 34, 35, 36, 37}, 4},
        {{33}, 8},
        {{5, 6, 7, 20, 29, 38, -1}, 1},
    };
    for (const Row& row : rows) {
        for (const int32_t surface : row.surfaces)
            EXPECT_EQ(collisionGroupOfSurface(surface), row.group) << "surface " << surface;
    }
}

// A stadium entity of the test's cluster whose logic is made by name, with the members given (a
// name and a whole number or a text) and a place; its logic initialised.
class StadiumPropTest : public Testing::MatchDriver {
protected:
    void SetUp() override
    {
        MatchDriver::SetUp();
        registerFramework({&Plinth::getClassDescriptorFor<Plinth::PClassDescriptorDynamic>(),
                           &Plinth::getClassDescriptorFor<Plinth::PClassDataMemberDynamic>(),
                           &Plinth::getClassDescriptorFor<Plinth::PAssetReference>(),
                           &Plinth::getClassDescriptorFor<Plinth::PAnimation::PAnimatableComponent>()});
        ASSERT_EQ(mAudio.start(stadiumProject()), PE_OK);
        mHost->setAudioSystem(&mAudio.mSystem);
    }
    void TearDown() override
    {
        mHost->setAudioSystem(nullptr);
        MatchDriver::TearDown();
        mAudio.stop();
    }

    // Props stand where the stadium's first crow perches.
    Game::SimulationComponent& makeProp(const char* logic, std::initializer_list<PropMember> members)
    {
        Vectormath::Scalar::Aos::Matrix4 placement = Vectormath::Scalar::Aos::Matrix4::identity();
        placement.setTranslation(Vectormath::Scalar::Aos::Vector3(-12.0f, -12.0f, 10.0f));
        return MatchDriver::makeProp(logic, members, placement);
    }

    // Frames of `dt` for the prop's timers and the stand-in's clock; what was heard, as log text.
    std::vector<std::string> tick(Game::SimulationComponent& prop, float dt, uint32_t frames)
    {
        for (uint32_t frame = 0; frame < frames; ++frame) {
            FMOD::Testing::advanceClock(dt);
            prop.tickTimers(dt);
        }
        return Audio::Testing::takeLogText();
    }

    Audio::Testing::AudioWorld mAudio;
};

// Crow 7 starts with its third path and flies them in turn, 03, 04, 05, 01, 02, each from a sit of
// five seconds or a little more; the paths it lacks are reported by name. It caws within 16 s. Each
// flight is cued from the crows' counter, one draw a flight.
TEST_F(StadiumPropTest, ACrowFliesItsPathsInTurnAndCaws)
{
    // Without an animation set: every path it is asked to play is missing.
    Plinth::PInstanceList* list = mCluster.allocateInstanceList(
        1, Plinth::getClassDescriptorFor<Plinth::PAnimation::PAnimatableComponent>(), 0);
    ASSERT_NE(list, nullptr);
    auto* paths = new (list->m_storage) Plinth::PAnimation::PAnimatableComponent();
    ASSERT_NE(Plinth::PAssetReference::create("Crow07Path", static_cast<Plinth::PBase*>(paths),
                                              Plinth::getClassDescriptorFor<Plinth::PAnimation::PAnimatableComponent>(),
                                              mCluster),
              nullptr);
    CapturingSink sink;
    resetCrowdCounters();
    Game::SimulationComponent& prop = makeProp("StadiumCrow", {{"CrowIndex", 7}, {"NodeAnimatable", "Crow07Path"}});
    auto& crow = *static_cast<StadiumCrow*>(prop.getLogic());
    ASSERT_TRUE(crow.isFlying());
    EXPECT_EQ(crow.getPathVariant(), 2);
    EXPECT_GE(crow.getCawInterval(), 0.0f);
    EXPECT_LE(crow.getCawInterval(), StadiumCrow::kLongestCawInterval_s);

    // Thirty seconds: a flight lasts 1 to 1.5 s and a sit 5 to 5.2 s, so five flights begin.
    const std::vector<std::string> heard = tick(prop, 0.1f, 300);
    EXPECT_EQ(reportsStartingWith(sink, "Crow 7 has no path "),
              (std::vector<std::string>{"Crow 7 has no path Crow07_Fly03\n", "Crow 7 has no path Crow07_Fly04\n",
                                        "Crow 7 has no path Crow07_Fly05\n", "Crow 7 has no path Crow07_Fly01\n",
                                        "Crow 7 has no path Crow07_Fly02\n"}));
    EXPECT_EQ(getCrowCounter().mValue, 5u);
    EXPECT_NE(std::find(heard.begin(), heard.end(), "start e132"), heard.end());
}

// Without its path animation a crow says so once and stays on its perch, silent.
TEST_F(StadiumPropTest, ACrowWithoutItsPathStaysStillAndSilent)
{
    CapturingSink sink;
    Game::SimulationComponent& prop = makeProp("StadiumCrow", {{"CrowIndex", 1}, {"NodeAnimatable", "Crow01Path"}});
    const auto& crow = *static_cast<const StadiumCrow*>(prop.getLogic());
    EXPECT_FALSE(crow.isFlying());
    EXPECT_EQ(tick(prop, 0.5f, 100), std::vector<std::string>{});
    EXPECT_EQ(crow.getPhase(), StadiumCrow::Phase::Fly);
    EXPECT_EQ(reportsStartingWith(sink, "Crow 1"),
              std::vector<std::string>{"Crow 1 has no path animation \"Crow01Path\": it stays on its perch\n"});
}

// The loudspeaker connects to the match on the first frame in which one runs. The seventh-inning
// music starts only with the bottom of the seventh, a batter's call with his at-bat, and each ends
// with its cinematic.
TEST_F(StadiumPropTest, TheLoudspeakerPlaysTheSeventhInningMusicAndTheBatterCalls)
{
    Game::SimulationComponent& prop = makeProp("StadiumLoudspeaker", {});
    auto& speaker = *static_cast<StadiumLoudspeaker*>(prop.getLogic());
    tick(prop, 1.0f / 60.0f, 1);
    EXPECT_FALSE(speaker.isSetUp());
    placeGame({mWorld.get(), &mFactory, &mSave}, 9);
    tick(prop, 1.0f / 60.0f, 2);
    ASSERT_TRUE(speaker.isSetUp());

    struct Case {
        uint32_t inning;
        bool top;
        CinematicKind kind;
        std::vector<std::string> heard;
    };
    const std::string call = "e" + std::to_string(StadiumLoudspeaker::kBatterCalls[0]);
    const Case cases[] = {
        {7, false, CinematicKind::HalfInningStart, {"start e324", "stop e324", "end e324"}},
        {7, true, CinematicKind::HalfInningStart, {}},
        {6, false, CinematicKind::HalfInningStart, {}},
        {8, false, CinematicKind::HalfInningStart, {}},
        {1, true, CinematicKind::HomeRun, {}},
    };
    GameStateSituation& situation = mRoot->getSituation();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.inning) + (c.top ? " top" : " bottom"));
        situation.mInning = c.inning;
        situation.mTopHalf = c.top;
        mRoot->post(CinematicStarting(int32_t(c.kind), false));
        mRoot->post(CinematicEnding(int32_t(c.kind), false));
        mWorld->getGameEventQueue().dispatchAll();
        EXPECT_EQ(tick(prop, 1.0f / 60.0f, 1), c.heard);
    }
    // The away side's lead-off man, first in its roster, at bat in the first.
    situation.mInning = 1;
    situation.mTopHalf = true;
    mRoot->post(CinematicStarting(int32_t(CinematicKind::NewBatter), false));
    mWorld->getGameEventQueue().dispatchAll();
    const std::vector<std::string> heard = tick(prop, 1.0f / 60.0f, 1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].starts_with("start e30")) << heard[0];
}

} // namespace
} // namespace Vornak::dov
