/*
 * Publishes the game's screen classes to the reflection system from one constant table, then
 * proves the result by looking each one up again. The table is both the input of the registration
 * and the list for the check, so a row added to it is registered and verified with no further
 * code. Control runs straight through: the whole table goes in first, then the rows are read back
 * in table order until one fails or the end is reached.
 */
#include "game/screens/ScreenClassRegistration.h"

#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PNamespace.h"
#include "game/screens/credits/CreditsScreen.h"
#include "game/screens/customize/CharacterEditorMenu.h"
#include "game/screens/customize/CustomizeTeamMenu.h"
#include "game/screens/debug/DebugAnimationEventsOverlay.h"
#include "game/screens/debug/DebugMenu.h"
#include "game/screens/debug/DebugPanelOverlay.h"
#include "game/screens/debug/FakeGame.h"
#include "game/screens/debug/InputTestMenu.h"
#include "game/screens/debug/MenuShowcase.h"
#include "game/screens/debug/ParticleTest.h"
#include "game/screens/exhibition/ExhibitionMenu.h"
#include "game/screens/frontend/IntroScreen.h"
#include "game/screens/frontend/MainMenu.h"
#include "game/screens/frontend/TitleMenu.h"
#include "game/screens/help/InGameHelpOverlay.h"
#include "game/screens/leaderboards/LeaderboardsOverlay.h"
#include "game/screens/lineup/PreGameLineupMenu.h"
#include "game/screens/locker/LockerRoom.h"
#include "game/screens/locker/ProgressMenu.h"
#include "game/screens/options/OptionsMenu.h"
#include "game/screens/overlays/PreGameOverlay.h"
#include "game/screens/overlays/SubstitutionOverlay.h"
#include "game/screens/pause/PauseMenu.h"
#include "game/screens/postgame/PostGameMenu.h"
#include "game/screens/season/progress/SeasonProgressMenu.h"
#include "game/screens/season/setup/SeasonSetupMenu.h"
#include "game/screens/season/stats/SeasonStatsMenu.h"
#include "game/screens/shared/session/ControllerDisconnectedOverlay.h"
#include "game/screens/shared/session/JoinCoopGameDialog.h"
#include "game/screens/shared/session/SaveSimulationState.h"
#include "game/screens/shared/session/SeasonModeEgoAdjustOverlay.h"
// team advancement: the staff screens
#include "game/screens/advancement/TeamAdvancementAssignStaff.h"
#include "game/screens/advancement/TeamAdvancementFireStaff.h"
#include "game/screens/advancement/TeamAdvancementHireStaff.h"
// team advancement: the my-team screen and the modifiers overview
#include "game/screens/advancement/TeamAdvacementModifiersOverview.h"
#include "game/screens/advancement/TeamAdvancementMyTeamMenu.h"

namespace Vornak::dov {

namespace {

using Plinth::registration;

// Bases before the classes that derive from them.
constexpr Plinth::PClassRegistration kScreenClasses[] = {
    // the match session's dialogs, overlay and save, over the menus' dialog base
    registration<EgoSlotDialog>,
    registration<SeasonModeEgoAdjustOverlay>,
    registration<JoinCoopGameDialog>,
    registration<ControllerDisconnectedOverlay>,
    registration<SaveSimulationState>,
    registration<MenuShowcase>,
    registration<LockerRoom>,
    registration<ProgressMenu>,
    registration<DebugMenu>,
    registration<InputTestMenu>,
    registration<FakeGame>,
    registration<ParticleTest>,
    registration<DebugPanelOverlay>,
    // the animation-events overlay over a previewed player
    registration<DebugAnimationEventsOverlay>,
    registration<IntroScreen>,
    registration<TitleMenu>,
    registration<MainMenu>,
    registration<ExhibitionMenu>,
    registration<SeasonSetupMenu>,
    registration<CreditsScreen>,
    registration<OptionsMenu>,
    registration<InGameHelpOverlay>,
    registration<PauseMenu>,
    registration<PreGameLineupMenu>,
    registration<PreGameOverlay>,
    registration<SubstitutionOverlay>,
    registration<PostGameMenu>,
    registration<SeasonProgressMenu>,
    registration<SeasonStatsMenu>,
    // team advancement: the staff screens
    registration<TeamAdvancementHireStaff>,
    registration<TeamAdvancementFireStaff>,
    registration<TeamAdvancementAssignStaff>,
    // team advancement: the my-team screen and the modifiers overview
    registration<TeamAdvancementMyTeamMenu>,
    registration<TeamAdvacementModifiersOverview>,
    // the customise-team screen
    registration<CustomizeTeamMenu>,
    // the character editor
    registration<CharacterEditorMenu>,
    // the leaderboards overlay
    registration<LeaderboardsOverlay>,
};

} // namespace

// The result reports the lookups and nothing else: the first row that fails ends the check, and
// the caller is not told which class it was.
bool registerScreenClasses()
{
    // This has to come before the lookups, which read what it enters. A later false return undoes
    // nothing, so the rows it registered stay registered.
    Plinth::registerClasses(kScreenClasses);
    const Plinth::PNamespace& global = Plinth::PNamespace::GetGlobalNamespace();
    for (const Plinth::PClassRegistration& row : kScreenClasses) {
        // The type comes from the row itself, so the name looked up below is the one the type
        // reports, not a second spelling kept here.
        const Plinth::PType& type = row.getType();
        // Addresses are compared, not names. A name that finds nothing gives a pointer unequal to
        // the row's type, and so does a name held by another type. If two rows shared a name, one
        // lookup could return only one of their two types, so the other row would fail.
        if (global.getClassDescriptor(type.getName()) != &type)
            return false;
    }
    return true;
}

} // namespace Vornak::dov
