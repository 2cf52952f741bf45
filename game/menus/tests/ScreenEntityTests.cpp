// Screen entities built at run time in the application's world from their class's row, with and
// without their published sets, and the stories a menu finds by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/testsupport/ReflectionTestSupport.h"
#include "game/GameClassRegistration.h"
#include "engine/scene/PNameComponent.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/AnimationStoryInstanceSet.h"
#include "game/menus/BackgroundCycle.h"
#include "game/menus/BlackScreenTransition.h"
#include "game/menus/ConfirmationDialog.h"
#include "game/menus/ControllerDisconnectedOverlay.h"
#include "game/menus/LoadingTransition.h"
#include "game/menus/MenuClassRegistration.h"
#include "game/menus/MenuEntity.h"
#include "game/menus/MenuShowcase.h"
#include "game/menus/SaveSimulationState.h"
#include "game/menus/ScreenEntityBuilder.h"
#include "game/menus/ShowNamedDialog.h"
#include "game/menus/SlotUsers.h"
#include "game/menus/SteamKeyboardEntryDialog.h"
#include "game/menus/dialogs/JoinCoopGameDialog.h"
#include "game/menus/dialogs/SeasonModeEgoAdjustOverlay.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/menus/testsupport/TestScreens.h"
#include "game/season/teams/MatchTeam.h"
#include "game/sql/DbComponent.h"

namespace Vornak::dov {
namespace {

using Testing::layoutFile;
using Testing::window;

constexpr const char* kMainLayouts = "harvo/media/gui/MenuTests.ags#MainLayouts";
constexpr const char* kMissingStories = "harvo/media/gui/animations/MenuTests.ags#Nothing_anim_stories";

// A screen whose row names a published layout set and a story set that is not there; it comes on
// when it is added.
class BuiltScreen final : public StateMachineMenu {
public:
    PLINTH_REFLECTED_CLASS(BuiltScreen);
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = "BuiltScreen",
        .mLayouts = kMainLayouts,
        .mStories = kMissingStories,
        .mDatabase = true,
        .mHideOnPause = true,
        .mActiveOnAdd = true,
    };

    BuiltScreen() { mCurrentState = &mMain; }
    void onInputAction(NavigationDirection, Game::Actor*) override {}

    Testing::TestState mMain{"MainState", "Main"};
};

PLINTH_CLASS_DESCRIPTOR(sBuiltScreenClass,
                        Plinth::PCompiledClassDescriptor<BuiltScreen, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>("BuiltScreen"));

// Layout sets published as the media publish them: one asset per set, its layouts loaded.
class PublishedLayouts {
public:
    void publish(const char* path, const std::string& file, const std::string& text)
    {
        mFiles.publish(file, text);
        Gui::Layout& layout = *mLayouts.emplace_back(std::make_unique<Gui::Layout>());
        layout.mLayoutName.set(file.c_str());
        EXPECT_EQ(layout.load(), Plinth::PE_OK);
        Gui::LayoutCollection& set = *mSets.emplace_back(std::make_unique<Gui::LayoutCollection>());
        EXPECT_EQ(set.mLayouts.resize(1), Plinth::PE_OK);
        set.mLayouts[0] = &layout;
        Plinth::PAssetReference::create(path, &set, Plinth::getClassDescriptorFor<Gui::LayoutCollection>(), mCluster);
    }

private:
    Gui::Testing::GuiFiles mFiles;
    std::vector<std::unique_ptr<Gui::Layout>> mLayouts;
    std::vector<std::unique_ptr<Gui::LayoutCollection>> mSets;
    // Before the sets go, so that the references leave the table first.
    Plinth::PCluster mCluster;
};

TEST(ScreenEntities, TheLoadingTransitionsEntityIsBuiltFromItsRowNamedAndOff)
{
    PublishedLayouts layouts;
    layouts.publish(LoadingTransition::kEntityRow.mLayouts, "LoadingTransition.layout",
                    layoutFile(window("LoadingTransition")));
    Testing::TestMenuApplication application;
    LoadingTransition* transition = createEntity<LoadingTransition>();
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(findLoadingTransition(), transition);
    EXPECT_STREQ(entityName(entityOf(*transition)), "LoadingTransition");
    ASSERT_NE(transition->getOwner(), nullptr);
    EXPECT_TRUE(transition->getOwner()->isInitialised());
    const Game::GuiComponent* gui = componentOf<Game::GuiComponent>(*transition);
    ASSERT_NE(gui, nullptr);
    EXPECT_NE(gui->getLayout(LoadingTransition::kLayoutName), nullptr);
    EXPECT_EQ(gui->mAnimationStoryInstances, nullptr);
    EXPECT_FALSE(gui->mHideOnPause);
    EXPECT_NE(componentOf<Game::InputComponent>(*transition), nullptr);
    EXPECT_EQ(componentOf<Game::DbComponent>(*transition), nullptr);
    Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*transition);
    ASSERT_NE(activateable, nullptr);
    EXPECT_FALSE(activateable->mActiveOnAdd);
    EXPECT_FALSE(activateable->isActive());
    EXPECT_EQ(transition->start(nullptr, nullptr, 0.0f, nullptr), Plinth::PE_OK);
    EXPECT_TRUE(activateable->isActive());
}

TEST(ScreenEntities, MissingSetsAreReportedAndLeaveTheEntityWithoutLayoutsOrStories)
{
    PublishedLayouts layouts;
    layouts.publish(kMainLayouts, "Main.layout", layoutFile(window("Main", "", false)));
    Testing::TestMenuApplication application;
    {
        SCOPED_TRACE("no layout set");
        Gui::Testing::ErrorSink errors;
        LoadingTransition* transition = createEntity<LoadingTransition>();
        ASSERT_NE(transition, nullptr);
        EXPECT_EQ(errors.errorLines(),
                  std::vector<std::string>{"Layout harvo/media/gui/SharedUIScreens.ags#LoadingTransitionLayouts "
                                           "not found.\n"});
        const Game::GuiComponent* gui = componentOf<Game::GuiComponent>(*transition);
        ASSERT_NE(gui, nullptr);
        EXPECT_EQ(gui->getLayouts().mLayouts.getCount(), 0u);
        // The entity still switches on and off.
        EXPECT_EQ(transition->start(nullptr, nullptr, 0.0f, nullptr), Plinth::PE_OK);
        Game::ActivateableComponent& activateable = *componentOf<Game::ActivateableComponent>(*transition);
        EXPECT_TRUE(activateable.isActive());
        EXPECT_EQ(activateable.deactivate(), Plinth::PE_OK);
        EXPECT_FALSE(activateable.isActive());
    }
    {
        SCOPED_TRACE("no story set");
        Gui::Testing::ErrorSink errors;
        BuiltScreen* screen = createEntity<BuiltScreen>();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(errors.errorLines(),
                  std::vector<std::string>{std::string("AnimationStoryInstanceSet ") + kMissingStories +
                                           " not found.\n"});
        const Game::GuiComponent* gui = componentOf<Game::GuiComponent>(*screen);
        ASSERT_NE(gui, nullptr);
        EXPECT_EQ(gui->mAnimationStoryInstances, nullptr);
        EXPECT_TRUE(gui->mHideOnPause);
        EXPECT_NE(componentOf<Game::DbComponent>(*screen), nullptr);
        EXPECT_EQ(componentOf<Game::InputComponent>(*screen), nullptr);
        // Active on add: the state shows at once, without animation, and is live at once.
        EXPECT_TRUE(componentOf<Game::ActivateableComponent>(*screen)->isActive());
        EXPECT_TRUE(gui->getLayout("Main")->isVisible());
        Testing::Probe probe;
        screen->mMain.mStateConnections.add(probe.mSource.connect(&Testing::Probe::onEvent, &probe));
        EXPECT_TRUE(probe.isLive());
    }
}

TEST(ScreenEntities, TheDialogsOverlaysAndTheMatchSaveAreBuiltFromTheirRows)
{
    using Build = Game::SimulationLogic* (*)();
    const struct {
        Build build;
        const ScreenEntityRow& row;
        const char* layoutFile;
        const char* layoutName;
    } cases[] = {
        {[]() -> Game::SimulationLogic* { return createEntity<ConfirmationDialog>(); }, ConfirmationDialog::kEntityRow,
         "ConfirmationDialog.layout", "ConfirmationDialog_Container"},
        {[]() -> Game::SimulationLogic* { return createEntity<SteamKeyboardEntryDialog>(); },
         SteamKeyboardEntryDialog::kEntityRow, "SteamKBInput.layout", "SteamKBInput"},
        {[]() -> Game::SimulationLogic* { return createEntity<SeasonModeEgoAdjustOverlay>(); },
         SeasonModeEgoAdjustOverlay::kEntityRow, "SeasonEgoAdjust.layout", "EgoAdjust"},
        {[]() -> Game::SimulationLogic* { return createEntity<JoinCoopGameDialog>(); },
         JoinCoopGameDialog::kEntityRow, "JoinCoopGameOverlay.layout", "JoinCoopGame"},
        {[]() -> Game::SimulationLogic* { return createEntity<ControllerDisconnectedOverlay>(); },
         ControllerDisconnectedOverlay::kEntityRow, "ControllerDisconnected.layout", "ControllerDisconnected"},
        {[]() -> Game::SimulationLogic* { return createEntity<SaveSimulationState>(); },
         SaveSimulationState::kEntityRow, nullptr, nullptr},
    };
    Testing::TestMenuApplication application;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.mEntityName);
        PublishedLayouts layouts;
        if (c.layoutFile)
            layouts.publish(c.row.mLayouts, c.layoutFile, layoutFile(window(c.layoutName)));
        Game::SimulationLogic* logic = c.build();
        ASSERT_NE(logic, nullptr);
        EXPECT_EQ(Application::findLogicOfEntityName(c.row.mEntityName), logic);
        EXPECT_TRUE(logic->getOwner()->isInitialised());
        const Game::GuiComponent* gui = componentOf<Game::GuiComponent>(*logic);
        EXPECT_EQ(gui ? gui->getLayouts().mLayouts.getCount() : 0u, c.layoutFile ? 1u : 0u);
        EXPECT_EQ(componentOf<Game::InputComponent>(*logic) != nullptr, c.row.mInput);
        EXPECT_EQ(componentOf<Game::DbComponent>(*logic) != nullptr, c.row.mDatabase);
        EXPECT_FALSE(componentOf<Game::ActivateableComponent>(*logic)->isActive());
    }
}

// Callers reach the ego dialogs through their entities' names.
TEST(ScreenEntities, TheEgoDialogsAreShownByTheirEntityNames)
{
    Testing::TestMenuApplication application;
    // Their layouts and stories are not published here.
    Gui::Testing::ErrorSink errors;
    SeasonModeEgoAdjustOverlay* adjustment = createEntity<SeasonModeEgoAdjustOverlay>();
    JoinCoopGameDialog* join = createEntity<JoinCoopGameDialog>();
    ASSERT_NE(adjustment, nullptr);
    ASSERT_NE(join, nullptr);
    struct Caller {
        void onOutcome(Game::Actor*) {}
    } caller;
    Game::Actor user;
    user.mPadIndex = 1;
    MatchTeamRef record(new MatchTeam());
    Event::ConnectionHandle outcome;
    EXPECT_EQ(showNamedDialog<SeasonModeEgoAdjustOverlay>(outcome, &Caller::onOutcome, &caller, &user, nullptr, record,
                                                          85u),
              Plinth::PE_OK);
    EXPECT_TRUE(outcome);
    EXPECT_EQ(adjustment->getPhase(), DialogOverlay::Phase::Opening);
    EXPECT_EQ(showNamedDialog<JoinCoopGameDialog>(&Caller::onOutcome, &caller, &user, nullptr, record), Plinth::PE_OK);
    EXPECT_EQ(join->getPhase(), DialogOverlay::Phase::Opening);
    EXPECT_EQ(record->mSlots[0].mUser, slotUserWord(&user));
}

class MenuClasses : public Plinth::Testing::ReflectionTest {};

// Levels name the background, the transitions, the dialogs, the overlay, the match save and the
// showcase by class, as the game registers them.
TEST_F(MenuClasses, LevelsMakeTheMenusLogicsByTheirClassNames)
{
    ASSERT_TRUE(Game::registerGameClasses());
    ASSERT_TRUE(registerMenuClasses());
    Plinth::PNamespace::initialiseClasses();
    const struct {
        const char* name;
        bool (*isOfClass)(Game::SimulationLogic*);
    } cases[] = {
        {"BackgroundCycle", [](Game::SimulationLogic* logic) { return dynamic_cast<BackgroundCycle*>(logic) != nullptr; }},
        {"LoadingTransition",
         [](Game::SimulationLogic* logic) { return dynamic_cast<LoadingTransition*>(logic) != nullptr; }},
        {"BlackScreenTransition",
         [](Game::SimulationLogic* logic) { return dynamic_cast<BlackScreenTransition*>(logic) != nullptr; }},
        {"ConfirmationDialog",
         [](Game::SimulationLogic* logic) { return dynamic_cast<ConfirmationDialog*>(logic) != nullptr; }},
        {"SteamKeyboardEntryDialog",
         [](Game::SimulationLogic* logic) { return dynamic_cast<SteamKeyboardEntryDialog*>(logic) != nullptr; }},
        {"SeasonModeEgoAdjustOverlay",
         [](Game::SimulationLogic* logic) { return dynamic_cast<SeasonModeEgoAdjustOverlay*>(logic) != nullptr; }},
        {"JoinCoopGameDialog",
         [](Game::SimulationLogic* logic) { return dynamic_cast<JoinCoopGameDialog*>(logic) != nullptr; }},
        {"ControllerDisconnectedOverlay",
         [](Game::SimulationLogic* logic) { return dynamic_cast<ControllerDisconnectedOverlay*>(logic) != nullptr; }},
        {"SaveSimulationState",
         [](Game::SimulationLogic* logic) { return dynamic_cast<SaveSimulationState*>(logic) != nullptr; }},
        {"MenuShowcase", [](Game::SimulationLogic* logic) { return dynamic_cast<MenuShowcase*>(logic) != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Plinth::PCluster cluster;
        Event::PendingDispatchQueue queue;
        Game::SimulationComponent simulation;
        simulation.mLogicClassDescName.set(c.name);
        simulation.attachLogic(cluster, &queue);
        EXPECT_TRUE(c.isOfClass(simulation.getLogic()));
        simulation.release(cluster);
    }
    Gui::Testing::ErrorSink errors;
    Game::SimulationComponent abstractMenu;
    Plinth::PCluster cluster;
    abstractMenu.mLogicClassDescName.set("StateMachineMenu");
    abstractMenu.attachLogic(cluster, nullptr);
    EXPECT_EQ(abstractMenu.getLogic(), nullptr);
    EXPECT_EQ(errors.count("Failed to allocate native game logic component StateMachineMenu"), 1u);
}

TEST(StoryLookup, AMenuFindsItsStoryBoundToTheLayoutOrReportsAndAnswersOneSharedEmptyInstance)
{
    Testing::MenuEntity entity("Screen", {{"Main.layout", layoutFile(window("Main"))}});
    Gui::AnimationStoryInstance& flash = entity.addTimedStory("Flash", "Main", 0.5f);
    Testing::TestScreen screen;
    entity.start(screen);
    Gui::Layout* main = entity.layout("Main");
    EXPECT_EQ(&screen.findAnimationStory("Flash", main), &flash);
    EXPECT_EQ(flash.getLayout(), main);
    EXPECT_FALSE(flash.isActive());

    Gui::Testing::ErrorSink errors;
    Gui::AnimationStoryInstance& missing = screen.findAnimationStory("Nope", main);
    EXPECT_EQ(&screen.findAnimationStory("Nope", nullptr), &missing);
    EXPECT_EQ(errors.errorLines(), (std::vector<std::string>{"Unable to find animation story 'Nope'\n",
                                                             "Unable to find animation story 'Nope'\n"}));
    missing.setLayout(main);
    missing.play(true, true);
    EXPECT_FALSE(missing.isActive());
    EXPECT_EQ(missing.getEffectiveTotalTime(true), 0.0f);
}

// A part of the menu (a state) hears the end of the story it played; a missing story ends at the
// entity's next step, never at once, and a second play for the same handler cancels that end.
TEST(StoryLookup, AStoryEndsIntoAHandlerOfAnotherObjectAndAMissingOneAtTheNextStep)
{
    struct Part {
        void onEnded() { ++mEnded; }
        int mEnded = 0;
    };
    Testing::MenuEntity entity("Screen", {{"Main.layout", layoutFile(window("Main"))}});
    entity.addTimedStory("Flash", "Main", 0.5f);
    Testing::TestScreen screen;
    entity.start(screen);
    Gui::Layout* main = entity.layout("Main");
    Part part;
    Event::ConnectionHandle played = screen.playStoryThen<Part, &Part::onEnded>("Flash", main, &part);
    Testing::playFrames(20, {&entity});
    EXPECT_EQ(part.mEnded, 0);
    Testing::playFrames(20, {&entity});
    EXPECT_EQ(part.mEnded, 1);

    Gui::Testing::ErrorSink errors;
    played = screen.playStoryThen<Part, &Part::onEnded>("Nope", main, &part);
    played = screen.playStoryThen<Part, &Part::onEnded>("Nope", main, &part);
    EXPECT_EQ(part.mEnded, 1);
    Testing::playFrames(3, {&entity});
    EXPECT_EQ(part.mEnded, 2);
}

} // namespace
} // namespace Vornak::dov
