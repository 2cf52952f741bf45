// The match session's dialogs, its controller overlay and its save, built at run time from their
// class's rows and by the class names levels give, and the ego dialogs reached by entity name.
#include <gtest/gtest.h>

#include "engine/testsupport/ReflectionTestSupport.h"
#include "game/GameClassRegistration.h"
#include "game/menus/MenuClassRegistration.h"
#include "game/menus/dialogs/ShowNamedDialog.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/menus/testsupport/ScreenEntityChecks.h"
#include "game/screens/ScreenClassRegistration.h"
#include "game/screens/debug/MenuShowcase.h"
#include "game/screens/shared/session/ControllerDisconnectedOverlay.h"
#include "game/screens/shared/session/JoinCoopGameDialog.h"
#include "game/screens/shared/session/SaveSimulationState.h"
#include "game/screens/shared/session/SeasonModeEgoAdjustOverlay.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/season/teams/MatchTeam.h"

namespace Vornak::dov {
namespace {

TEST(SessionEntities, TheEgoDialogsTheControllerOverlayAndTheMatchSaveAreBuiltFromTheirRows)
{
    const Testing::EntityRowCase cases[] = {
        {[]() -> Game::SimulationLogic* { return createEntity<SeasonModeEgoAdjustOverlay>(); },
         SeasonModeEgoAdjustOverlay::kEntityRow, "SeasonEgoAdjust.layout", "EgoAdjust"},
        {[]() -> Game::SimulationLogic* { return createEntity<JoinCoopGameDialog>(); },
         JoinCoopGameDialog::kEntityRow, "JoinCoopGameOverlay.layout", "JoinCoopGame"},
        {[]() -> Game::SimulationLogic* { return createEntity<ControllerDisconnectedOverlay>(); },
         ControllerDisconnectedOverlay::kEntityRow, "ControllerDisconnected.layout", "ControllerDisconnected"},
        {[]() -> Game::SimulationLogic* { return createEntity<SaveSimulationState>(); },
         SaveSimulationState::kEntityRow, nullptr, nullptr},
    };
    Testing::expectEntitiesBuiltFromTheirRows(cases);
}

// Callers reach the ego dialogs through their entities' names.
TEST(SessionEntities, TheEgoDialogsAreShownByTheirEntityNames)
{
    Testing::TestMenuApplication application;
    // Their layouts and stories are not published here.
    Gui::Testing::ErrorSink errors;
    SeasonModeEgoAdjustOverlay* adjustment = createEntity<SeasonModeEgoAdjustOverlay>();
    JoinCoopGameDialog* join = createEntity<JoinCoopGameDialog>();
    ASSERT_NE(adjustment, nullptr);
    ASSERT_NE(join, nullptr);
    struct Caller {
        void onOutcome(Input::InputOwner*) {}
    } caller;
    Input::InputOwner user;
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

class SessionClasses : public Plinth::Testing::ReflectionTest {};

// Levels name the ego dialogs, the controller overlay, the match save and the showcase by class, as
// the game registers them.
TEST_F(SessionClasses, LevelsMakeTheSessionLogicsByTheirClassNames)
{
    ASSERT_TRUE(Game::registerGameClasses());
    ASSERT_TRUE(registerMenuClasses());
    ASSERT_TRUE(registerScreenClasses());
    Plinth::PNamespace::initialiseClasses();
    using Testing::logicClass;
    const Testing::LogicClassCase cases[] = {
        logicClass<SeasonModeEgoAdjustOverlay>("SeasonModeEgoAdjustOverlay"),
        logicClass<JoinCoopGameDialog>("JoinCoopGameDialog"),
        logicClass<ControllerDisconnectedOverlay>("ControllerDisconnectedOverlay"),
        logicClass<SaveSimulationState>("SaveSimulationState"),
        logicClass<MenuShowcase>("MenuShowcase"),
    };
    Testing::expectLogicsMadeByClassName(cases);
}

} // namespace
} // namespace Vornak::dov
