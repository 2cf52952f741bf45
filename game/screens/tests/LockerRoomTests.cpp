// The locker room in the test application's world: the shared logics it makes, the default sides it
// gives the game's set-up, and the previews of the shared menu data's players standing at their
// lockers; and the previews themselves, each with his own ball.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "application/ApplicationAccess.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ReflectionTestSupport.h"
#include "game/CharacterComponent.h"
#include "game/GameClassRegistration.h"
#include "game/characters/face/FaceExpression.h"
#include "game/match/MatchClassRegistration.h"
#include "game/match/ball/PreviewBall.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateRoot.h"
#include "game/menus/MenuClassRegistration.h"
#include "game/menus/ScreenEntityBuilder.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/physics/CharacterController.h"
#include "game/players/PlayerClassRegistration.h"
#include "game/players/preview/BaseballPlayerPreview.h"
#include "game/players/preview/PlayerPreviewActors.h"
#include "game/screens/CustomizeTeamInfo.h"
#include "game/screens/ScreenClassRegistration.h"
#include "game/screens/locker/LockerRoom.h"

namespace Vornak::dov {
namespace {

using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

constexpr ScreenEntityRow kLockerRoomRow{.mEntityName = LockerRoom::kEntityName, .mActiveOnAdd = true};

class LockerRoomTest : public Plinth::Testing::ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        ASSERT_TRUE(Game::registerGameClasses());
        ASSERT_TRUE(registerMatchClasses());
        ASSERT_TRUE(registerPlayerClasses());
        ASSERT_TRUE(registerMenuClasses());
        ASSERT_TRUE(registerScreenClasses());
        Plinth::PNamespace::initialiseClasses();
        resetMatchSetup();
    }
    void TearDown() override
    {
        // As a level goes: its logics are released before their objects are destroyed.
        EXPECT_EQ(mApplication.getGameWorld().unloadLevel(), Plinth::PE_OK);
        setSharedMenuData(nullptr);
        resetMatchSetup();
        ReflectionTest::TearDown();
    }

    // The shared team of that many players, numbered from 1.
    static void shareTeam(uint32_t players)
    {
        CustomizeTeamInfoRef data(new CustomizeTeamInfo(MatchTeamRef(new MatchTeam()), 1, 7, 3));
        std::vector<LineupEntry>& entries = data->mLineup.getEntries();
        entries.assign(players, LineupEntry());
        for (uint32_t i = 0; i < players; ++i)
            entries[i].mPlayerID = int32_t(i + 1);
        setSharedMenuData(data);
    }
    static LockerRoom* buildLockerRoom()
    {
        return static_cast<LockerRoom*>(buildScreenEntity(
            kLockerRoomRow, Plinth::getClassDescriptorFor<LockerRoom>(),
            [](void* place) -> Game::SimulationLogic* { return new (place) LockerRoom(); }));
    }

    Testing::TestMenuApplication mApplication;
};

TEST_F(LockerRoomTest, FivePlayersStandAtTheFirstFiveLockersFacingTheMiddleOfTheRoom)
{
    shareTeam(5);
    Gui::Testing::ErrorSink errors;
    LockerRoom* room = buildLockerRoom();
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->getPreviews().size(), 5u);
    const Vector3 expected[] = {{-10.072f, 3.35f, 0.0f},
                                {-8.699f, 4.982f, 0.0f},
                                {-6.992f, 6.923f, 0.0f},
                                {-5.266f, 8.35f, 0.0f},
                                {-3.025f, 9.203f, 0.0f}};
    for (uint32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const BaseballPlayerPreview& preview = *room->getPreviews()[i];
        EXPECT_EQ(preview.rosterEntry().mPlayerID, int32_t(i + 1));
        EXPECT_EQ(preview.getOwner()->getParent(), room->getOwner());
        const Physics::CharacterController* controller = preview.getController();
        ASSERT_NE(controller, nullptr);
        const Vector3 foot = controller->getFootPosition();
        EXPECT_NEAR(foot.getX(), expected[i].getX(), 1e-3f);
        EXPECT_NEAR(foot.getY(), expected[i].getY(), 1e-3f);
        // Facing the middle: the forward points from the locker to the origin.
        const Vector2 forward = controller->getForward2d();
        const float distance = std::sqrt(foot.getX() * foot.getX() + foot.getY() * foot.getY());
        EXPECT_NEAR(forward.getX(), -foot.getX() / distance, 1e-3f);
        EXPECT_NEAR(forward.getY(), -foot.getY() / distance, 1e-3f);
    }
    // Both sides of the set-up hold one default record of the shared team.
    const MatchSetup& setup = getMatchSetup();
    ASSERT_TRUE(setup.mHomeTeam);
    EXPECT_EQ(setup.mHomeTeam, setup.mAwayTeam);
    EXPECT_EQ(setup.mHomeTeam->getTeamID(), 3);
    EXPECT_EQ(setup.mHomeTeam->getTeamConfigurationID(), 7);
    EXPECT_EQ(setup.mHomeTeam->getUserIndex(), 1u);
    EXPECT_NE(getGameStateRoot(), nullptr);
}

TEST_F(LockerRoomTest, PlayersBeyondTheEighteenthLockerGetNoPreviewAndAreCountedOnce)
{
    shareTeam(20);
    Plinth::Testing::CapturingSink reports;
    LockerRoom* room = buildLockerRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->getPreviews().size(), size_t(LockerRoom::kLockerCount));
    std::vector<std::string> warnings;
    for (const Plinth::Testing::ReportedLine& line : reports.m_lines)
        if (line.channel == 1)
            warnings.push_back(line.text);
    EXPECT_EQ(warnings,
              std::vector<std::string>{"The locker room has 18 lockers: 2 of its 20 players are not shown\n"});
    // The last locker's preview stands at the last entry.
    const Vector3 last = room->getPreviews().back()->getController()->getFootPosition();
    EXPECT_NEAR(last.getX(), -7.779f, 1e-3f);
    EXPECT_NEAR(last.getY(), -7.628f, 1e-3f);
}

TEST_F(LockerRoomTest, WithoutSharedMenuDataTheRoomMakesItsSharedLogicsButNoPreviews)
{
    Gui::Testing::ErrorSink errors;
    LockerRoom* room = buildLockerRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->getPreviews().empty());
    for (const char* name : {"LoadingTransition", "LockerRoomCamera", "ConfirmationDialog",
                             "ControllerDisconnectedOverlay", "SaveSimulationState", "SteamKeyboardEntryDialog"}) {
        SCOPED_TRACE(name);
        Game::SimulationLogic* logic = Application::findLogicOfEntityName(name);
        ASSERT_NE(logic, nullptr);
        EXPECT_EQ(logic->getOwner()->getParent(), room->getOwner());
    }
    EXPECT_TRUE(getMatchSetup().mHomeTeam);
}

TEST_F(LockerRoomTest, EachPreviewHasABallOfItsOwnHiddenBelowHisActorAndStandsNeutral)
{
    Game::World& world = mApplication.getGameWorld();
    ClusterObjectFactory factory;
    ASSERT_EQ(factory.setCluster(&world.getWorldCluster()), Plinth::PE_OK);
    const MatchServices services{&world, &factory, nullptr, nullptr};
    Gui::Testing::ErrorSink errors;
    BaseballPlayerPreview* first = createPlayerPreviewActor(services, nullptr, nullptr);
    BaseballPlayerPreview* second = createPlayerPreviewActor(services, nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (BaseballPlayerPreview* preview : {first, second}) {
        PreviewBall* ball = preview->getPreviewBall();
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(ball->getOwner()->getParent(), preview->getOwner());
        EXPECT_FALSE(ball->getModel().isShown());
        EXPECT_TRUE(preview->getOwner()->isInitialised());
        EXPECT_EQ(preview->face().mMood, 0);
    }
    EXPECT_NE(first->getPreviewBall(), second->getPreviewBall());
    factory.terminate();
}

// A preview that could have no ball (none is made without a world) still initialises: the rest of
// its steps run.
TEST_F(LockerRoomTest, APreviewWithoutABallInitialisesWithoutTheBallsSteps)
{
    Testing::MenuEntity entity("Preview");
    BaseballPlayerPreview preview;
    preview.face().mMood = Mood::kUnderPressure;
    entity.start(preview);
    EXPECT_TRUE(entity.simulation().isInitialised());
    EXPECT_EQ(preview.getPreviewBall(), nullptr);
    EXPECT_EQ(preview.face().mMood, 0);
    preview.release();
}

} // namespace
} // namespace Vornak::dov
