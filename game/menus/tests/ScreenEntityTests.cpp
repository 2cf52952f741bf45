// Screen entities built at run time in the application's world from their class's row, with and
// without their published sets, and the stories a menu finds by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/reflection/PNamespace.h"
#include "engine/scene/PNameComponent.h"
#include "engine/testsupport/ReflectionTestSupport.h"
#include "game/GameClassRegistration.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/AnimationStoryInstanceSet.h"
#include "game/menus/MenuClassRegistration.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/dialogs/SteamKeyboardEntryDialog.h"
#include "game/menus/framework/BackgroundCycle.h"
#include "game/menus/framework/BlackScreenTransition.h"
#include "game/menus/framework/LoadingTransition.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/menus/testsupport/ScreenEntityChecks.h"
#include "game/menus/testsupport/TestScreens.h"
#include "game/sql/DbComponent.h"

namespace Vornak::dov {
namespace {

using Testing::layoutFile;
using Testing::window;

constexpr const char* kMainLayouts = "harvo/media/gui/MenuTests.ags#MainLayouts";
// No test publishes this set, so building a BuiltScreen reports it missing.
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

    // The entity comes on while it is being added, so the state to show has to be set by then.
    BuiltScreen() { mCurrentState = &mMain; }
    void onInputAction(NavigationDirection, Input::InputOwner*) override {}

    Testing::TestState mMain{"MainState", "Main"};
};

PLINTH_CLASS_DESCRIPTOR(sBuiltScreenClass,
                        Plinth::PCompiledClassDescriptor<BuiltScreen, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>("BuiltScreen"));

// Builds the entity from the row of LoadingTransition and checks its parts: layouts, input and
// activation are there, stories and the database component are not. It stays off until start, here
// with null arguments, switches it on.
TEST(ScreenEntities, TheLoadingTransitionsEntityIsBuiltFromItsRowNamedAndOff)
{
    // The set is published before createEntity, which looks it up while building; without it an
    // error is reported, as the next test shows.
    Testing::PublishedLayouts layouts;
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

// A missing set costs one error line and the part it would have filled, not the entity:
// createEntity still returns the logic with its components in place.
TEST(ScreenEntities, MissingSetsAreReportedAndLeaveTheEntityWithoutLayoutsOrStories)
{
    Testing::PublishedLayouts layouts;
    // This is BuiltScreen's set; LoadingTransition's is left unpublished for the first block.
    layouts.publish(kMainLayouts, "Main.layout", layoutFile(window("Main", "", false)));
    Testing::TestMenuApplication application;
    {
        SCOPED_TRACE("no layout set");
        // A sink for each block keeps the two lists of errors apart.
        Gui::Testing::ErrorSink errors;
        LoadingTransition* transition = createEntity<LoadingTransition>();
        ASSERT_NE(transition, nullptr);
        EXPECT_EQ(errors.errorLines(),
                  std::vector<std::string>{"Layout harvo/media/gui/SharedUIScreens.ags#LoadingTransitionLayouts "
                                           "not found.\n"});
        const Game::GuiComponent* gui = componentOf<Game::GuiComponent>(*transition);
        ASSERT_NE(gui, nullptr);
        // The component is there and its set is empty, so code walking the layouts sees a count of
        // 0, while a missing story set shows as a null pointer.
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
        // The row asks for a database and gets the component; it does not mention input and gets
        // none.
        EXPECT_EQ(componentOf<Game::InputComponent>(*screen), nullptr);
        // Active on add: the state shows at once, without animation, and is live at once.
        EXPECT_TRUE(componentOf<Game::ActivateableComponent>(*screen)->isActive());
        EXPECT_TRUE(gui->getLayout("Main")->isVisible());
        Testing::Probe probe;
        // Connecting through the state's own connections shows whether the state lets events
        // through; right after adding it does.
        screen->mMain.mStateConnections.add(probe.mSource.connect(&Testing::Probe::onEvent, &probe));
        EXPECT_TRUE(probe.isLive());
    }
}

// A case gives a function that creates the entity, the row it is built from, its layout file and a
// window name. The lambdas name Game::SimulationLogic* as return type, so that two different
// dialog classes fit one function type.
TEST(ScreenEntities, TheDialogsAreBuiltFromTheirRows)
{
    const Testing::EntityRowCase cases[] = {
        {[]() -> Game::SimulationLogic* { return createEntity<ConfirmationDialog>(); }, ConfirmationDialog::kEntityRow,
         "ConfirmationDialog.layout", "ConfirmationDialog_Container"},
        {[]() -> Game::SimulationLogic* { return createEntity<SteamKeyboardEntryDialog>(); },
         SteamKeyboardEntryDialog::kEntityRow, "SteamKBInput.layout", "SteamKBInput"},
    };
    Testing::expectEntitiesBuiltFromTheirRows(cases);
}

class MenuClasses : public Plinth::Testing::ReflectionTest {};

// Levels name the background, the transitions and the dialogs by class, as the game registers them.
TEST_F(MenuClasses, LevelsMakeTheMenusLogicsByTheirClassNames)
{
    // The game's classes are registered before the menus', and both before initialiseClasses, so
    // the class names can be resolved below.
    ASSERT_TRUE(Game::registerGameClasses());
    ASSERT_TRUE(registerMenuClasses());
    Plinth::PNamespace::initialiseClasses();
    using Testing::logicClass;
    const Testing::LogicClassCase cases[] = {
        logicClass<BackgroundCycle>("BackgroundCycle"),
        logicClass<LoadingTransition>("LoadingTransition"),
        logicClass<BlackScreenTransition>("BlackScreenTransition"),
        logicClass<ConfirmationDialog>("ConfirmationDialog"),
        logicClass<SteamKeyboardEntryDialog>("SteamKeyboardEntryDialog"),
    };
    Testing::expectLogicsMadeByClassName(cases);
    Gui::Testing::ErrorSink errors;
    // StateMachineMenu cannot be made on its own, so attachLogic leaves the component without
    // logic and reports one error.
    Game::SimulationComponent abstractMenu;
    Plinth::PCluster cluster;
    abstractMenu.mLogicClassDescName.set("StateMachineMenu");
    abstractMenu.attachLogic(cluster, nullptr);
    EXPECT_EQ(abstractMenu.getLogic(), nullptr);
    EXPECT_EQ(errors.count("Failed to allocate native game logic component StateMachineMenu"), 1u);
}

// A lookup hands out the entity's own instance, bound to the layout passed in and not yet playing.
// An unknown name is reported on each lookup, twice here, and answered with one and the same
// instance instead of null, so callers can use the result without a check.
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
    // The shared instance accepts a layout and a play call and stays inactive with a length of 0,
    // so one caller's play does not show up at another.
    missing.setLayout(main);
    missing.play(true, true);
    EXPECT_FALSE(missing.isActive());
    EXPECT_EQ(missing.getEffectiveTotalTime(true), 0.0f);
}

// A part of the menu (a state) hears the end of the story it played; a missing story ends at the
// entity's next step, never at once, and a second play for the same handler cancels that end.
TEST(StoryLookup, AStoryEndsIntoAHandlerOfAnotherObjectAndAMissingOneAtTheNextStep)
{
    // Stands for a part of a menu; the handler is named as template arguments, its class and
    // member function, and the object is passed apart.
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
    // Declared after part, so the handle is gone before the object its handler runs on.
    Event::ConnectionHandle played = screen.playStoryThen<Part, &Part::onEnded>("Flash", main, &part);
    // After 20 frames the half-second story is still running; after 40 it is over, and the handler
    // has run once.
    Testing::playFrames(20, {&entity});
    EXPECT_EQ(part.mEnded, 0);
    Testing::playFrames(20, {&entity});
    EXPECT_EQ(part.mEnded, 1);

    Gui::Testing::ErrorSink errors;
    // Both plays are for the same handler, so the second takes the place of the first: the count
    // goes from 1 to 2 and not to 3. It is still 1 right after the calls, because the end waits
    // for the entity's step.
    played = screen.playStoryThen<Part, &Part::onEnded>("Nope", main, &part);
    played = screen.playStoryThen<Part, &Part::onEnded>("Nope", main, &part);
    EXPECT_EQ(part.mEnded, 1);
    Testing::playFrames(3, {&entity});
    EXPECT_EQ(part.mEnded, 2);
}

} // namespace
} // namespace Vornak::dov
