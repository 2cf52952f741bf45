#include "game/screens/frontend/OpenFrontEndEntry.h"

#include "application/ApplicationAccess.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/input/InputOwner.h"
#include "game/menus/framework/BlackScreenTransition.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/screens/advancement/OpenTeamAdvancementMyTeamMenu.h"
#include "game/screens/frontend/MainMenu.h"
#include "game/screens/season/progress/OpenSeasonProgress.h"
#include "game/screens/shared/FrontEndMoves.h"
#include "game/screens/shared/FrontEndMusic.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/season/records/SeasonGameSetup.h"

namespace Vornak::dov {

namespace {

struct EntryRow {
    FrontEndReturn mValue;
    // The screen's entity.
    const char* mScreen;
    bool mReleaseSideUsers;
    // The music asked for first; -1 for none.
    int32_t mMusicTrack;
};

constexpr float kEntryMusicFade_s = 0.5f;
constexpr float kEntryFade_s = 0.5f;

constexpr EntryRow kEntries[] = {
    {FrontEndReturn::MainMenu, MainMenu::kEntityName, true, -1},
    {FrontEndReturn::MyTeam, kTeamAdvancementMyTeamEntity, true, -1},
    {FrontEndReturn::SeasonStandings, kSeasonProgressEntityName, true, -1},
    {kReturnToMyTeamWithMusic, kTeamAdvancementMyTeamEntity, true, 1},
    {FrontEndReturn::CharacterEditor, "CharacterEditorMenu", false, -1},
};

void releaseSideUsers(const MatchSetup& setup)
{
    for (const MatchTeam* side : {setup.mHomeTeam.get(), setup.mAwayTeam.get()}) {
        if (!side)
            continue;
        for (const UserSlot& slot : side->mSlots) {
            if (Input::InputOwner* user = findSlotUser(slot.mUser))
                setMenuClaimed(*user, false);
        }
    }
}

} // namespace

Plinth::PResult openFrontEndEntry(FrontEndReturn value)
{
    const EntryRow* row = nullptr;
    for (const EntryRow& entry : kEntries) {
        if (entry.mValue == value)
            row = &entry;
    }
    if (!row) {
        Plinth::PError::report(Plinth::PChannel::Error, "Unknown front end entry %u: opening the main menu\n",
                               uint32_t(value));
        return openMainMenu(nullptr);
    }
    if (row->mReleaseSideUsers)
        releaseSideUsers(getMatchSetup());
    if (row->mMusicTrack >= 0)
        requestFrontEndMusic(row->mMusicTrack, kEntryMusicFade_s);
    // After a season game the hub opens for its season; a screen that is missing, or the hub
    // refusing its season, leaves the main menu standing in.
    if (row->mValue == FrontEndReturn::SeasonStandings) {
        const SeasonGameContext& game = getSeasonGameContext();
        if (openSeasonProgress({.mSeasonID = game.mSeasonID, .mHolder = game.mPlayerHolder}) == Plinth::PE_OK)
            return Plinth::PE_OK;
    } else if (row->mValue == FrontEndReturn::MyTeam || row->mValue == kReturnToMyTeamWithMusic) {
        // The team screens go on with the team the run last handed on; with the screen missing, or
        // no team to show, the main menu stands in.
        if (openTeamAdvancementMyTeam(nullptr, getSharedMenuData()) == Plinth::PE_OK)
            return Plinth::PE_OK;
    } else if (row->mValue == FrontEndReturn::CharacterEditor) {
        // The locker room has loaded: the editor comes in through a fade of its own.
        Game::SimulationLogic* editor = Application::findLogicOfEntityName(row->mScreen);
        if (editor && fadeToScreen(nullptr, entityOf(*editor), kEntryFade_s))
            return Plinth::PE_OK;
        reportMissingScreen(row->mScreen);
    } else if (row->mValue != FrontEndReturn::MainMenu) {
        reportMissingScreen(row->mScreen);
    }
    return openMainMenu(nullptr);
}

} // namespace Vornak::dov
