// The locker room in the test application's world: the shared logics it makes, the default sides it
// gives the game's set-up, and the previews of the shared menu data's players standing at their
// lockers with their looks from the save; the previews themselves, each with his own ball; and the
// season's record of the shared team.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "application/ApplicationAccess.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "engine/postprocessing/PPostEffectManager.h"
#include "engine/postprocessing/PUtilityPostProcessing.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ReflectionTestSupport.h"
#include "game/CharacterComponent.h"
#include "game/GameClassRegistration.h"
#include "game/characters/appearance/CharacterAppearance.h"
#include "game/characters/face/FaceExpression.h"
#include "game/graphics/ColorCorrection.h"
#include "game/match/MatchClassRegistration.h"
#include "game/match/ball/PreviewBall.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateRoot.h"
#include "game/menus/MenuClassRegistration.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/physics/CharacterController.h"
#include "game/players/PlayerClassRegistration.h"
#include "game/players/preview/BaseballPlayerPreview.h"
#include "game/players/preview/PlayerPreviewActors.h"
#include "game/screens/ScreenClassRegistration.h"
#include "game/screens/locker/LockerRoom.h"
#include "game/screens/shared/CustomizeTeamInfo.h"
#include "game/screens/testsupport/ScreenClassesTest.h"
#include "game/sql/DatabaseThread.h"
#include "game/testsupport/DbTestSupport.h"

namespace Vornak::dov {
namespace {

using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

struct SaveFile : Game::DbDescriptor {
    const char* getDatabasePath() const override { return mPath.c_str(); }
    std::string mPath;
};

constexpr ScreenEntityRow kLockerRoomRow{.mEntityName = LockerRoom::kEntityName, .mActiveOnAdd = true};

class LockerRoomTest : public Testing::ScreenClassesTest {
protected:
    void SetUp() override
    {
        ScreenClassesTest::SetUp();
        if (HasFatalFailure())
            return;
    }
    void TearDown() override
    {
        // As a level goes: its logics are released before their objects are destroyed.
        EXPECT_EQ(mApplication.getGameWorld().unloadLevel(), Plinth::PE_OK);
        setSharedMenuData(nullptr);
        resetMatchSetup();
        ReflectionTest::TearDown();
    }

    // The shared team of that many players, numbered from 1, of configuration 7 of team 3.
    static void shareTeam(uint32_t players) { sharePlayers(7, 3, std::vector<int32_t>(players)); }
    // The shared team of those players (0: numbered from 1 by place) of one configuration.
    static void sharePlayers(int32_t configuration, int32_t team, std::vector<int32_t> playerIDs)
    {
        CustomizeTeamInfoRef data(new CustomizeTeamInfo(MatchTeamRef(new MatchTeam()), 1, configuration, team));
        std::vector<LineupEntry>& entries = data->mLineup.getEntries();
        entries.assign(playerIDs.size(), LineupEntry());
        for (uint32_t i = 0; i < playerIDs.size(); ++i)
            entries[i].mPlayerID = playerIDs[i] ? playerIDs[i] : int32_t(i + 1);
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
    // Both sides of the set-up hold one default record of the shared team: no users, default
    // egos, flagged as a season's side.
    const MatchSetup& setup = getMatchSetup();
    ASSERT_TRUE(setup.mHomeTeam);
    EXPECT_EQ(setup.mHomeTeam, setup.mAwayTeam);
    EXPECT_FALSE(setup.mHomeTeam->hasUser());
    EXPECT_EQ(setup.mHomeTeam->mSlots[1].mEgos, (Egos{15, 15, 15, 15}));
    EXPECT_TRUE(setup.mHomeTeam->mSeasonSide);
    EXPECT_EQ(setup.mHomeTeam->getTeamID(), 3);
    EXPECT_EQ(setup.mHomeTeam->getTeamConfigurationID(), 7);
    EXPECT_EQ(setup.mHomeTeam->getUserIndex(), 1u);
    EXPECT_NE(getGameStateRoot(), nullptr);
}

// The template's configuration 1 of team 1: its players 1 and 3 stand in the room with their own
// looks, read from the save the game has loaded.
TEST_F(LockerRoomTest, ThePreviewsReadTheirLooksFromTheLoadedSave)
{
    Game::Testing::DatabaseFolder folder;
    SaveFile save;
    save.mPath = folder / "save.sqlite";
    std::filesystem::copy_file(HARVO_TEMPLATE_DATABASE, save.mPath);
    Game::DatabaseThread& thread = mApplication.getGameWorld().getDatabaseThread();
    ASSERT_EQ(thread.start(folder.path().c_str()), Plinth::PE_OK);
    Testing::MenuTestHost host;
    host.mSaveDatabase = &save;
    sharePlayers(1, 1, {1, 3});
    Gui::Testing::ErrorSink errors;
    LockerRoom* room = buildLockerRoom();
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(thread.waitUntilIdle(), Plinth::PE_OK);
    ASSERT_EQ(thread.dispatchFinished(), Plinth::PE_OK);
    ASSERT_EQ(room->getPreviews().size(), 2u);
    const char* bodies[] = {"body_athletic", "body_tall"};
    for (uint32_t i = 0; i < 2; ++i) {
        const CharacterAppearance& looks = room->getPreviews()[i]->appearance();
        EXPECT_STREQ(attributeText(looks.getEntry(AppearanceKind::Body).mMeshName), bodies[i]) << i;
    }
    EXPECT_EQ(thread.stop(), Plinth::PE_OK);
}

// The season's record of the team keeps the season's side while the record lives.
TEST(CustomizeTeamInfo, TheSeasonsRecordHoldsTheSeasonsSideUntilItGoes)
{
    const MatchTeamRef team(new MatchTeam());
    const MatchTeamRef seasonSide(new MatchTeam());
    {
        const CustomizeTeamInfoRef data(new CustomizeTeamInfo(team, seasonSide));
        EXPECT_EQ(data->mMode, CustomizeTeamInfo::kModeSeason);
        EXPECT_EQ(data->mTeam, team);
        EXPECT_EQ(data->mSeasonSide, seasonSide);
        EXPECT_EQ(seasonSide->mReferenceCount, 2);
    }
    EXPECT_EQ(seasonSide->mReferenceCount, 1);
    const CustomizeTeamInfoRef configuration(new CustomizeTeamInfo(team, 1, 7, 3));
    EXPECT_EQ(configuration->mMode, CustomizeTeamInfo::kModeConfiguration);
    EXPECT_FALSE(configuration->mSeasonSide);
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

// The room's grade: in the world's post-effect manager the plain colour correction comes on and the
// FXAA one goes off.
TEST_F(LockerRoomTest, TheRoomGradesItsSceneWithThePlainColourCorrection)
{
    // The engine's start registers the module before the world is made; here the world lays its
    // class slots out again once it is.
    ASSERT_EQ(Plinth::PPostProcessing::PUtilityPostProcessing::instance().initialize(), Plinth::PE_OK);
    Plinth::PNamespace::initialiseClasses();
    ASSERT_EQ(Plinth::PNamespace::computeHierarchyIndices(), Plinth::PE_OK);
    Plinth::PCluster& cluster = mApplication.getGameWorld().getWorldCluster();
    auto make = [&cluster]<class T>() {
        return static_cast<T*>(static_cast<Plinth::PBase*>(cluster.create(1, Plinth::getClassDescriptorFor<T>())));
    };
    auto* manager = make.operator()<Plinth::PPostProcessing::PPostEffectManager>();
    auto* plain = make.operator()<Graphics::PostProcessing::ColorCorrection>();
    auto* fxaa = make.operator()<Graphics::PostProcessing::ColorCorrectionFXAA>();
    ASSERT_TRUE(manager && plain && fxaa);
    plain->m_enabled = false;
    Plinth::PPostProcessing::PPostEffectBase* entries[] = {fxaa, plain};
    ASSERT_EQ(manager->m_postEffects.setBorrowedStorage(entries, 2), Plinth::PE_OK);
    Plinth::PWorld& world = mApplication.getGameWorld().getEngineWorld();
    world.removeCluster(cluster);
    ASSERT_EQ(world.initialiseSlots(), Plinth::PE_OK);
    world.addCluster(cluster);
    Gui::Testing::ErrorSink errors;
    ASSERT_NE(buildLockerRoom(), nullptr);
    EXPECT_TRUE(plain->m_enabled);
    EXPECT_FALSE(fxaa->m_enabled);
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
