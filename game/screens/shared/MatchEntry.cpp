/*
 * Turns the match set-up's stadium number into a level path and gives that path to the
 * black-screen transition. The work runs in two gated steps, the path first and the transition
 * second, so a failure in either returns its error before a fade is asked for. The stadium table
 * is searched by ID, not indexed, so its order matters only if an ID repeats, when the first entry
 * wins.
 */
#include "game/screens/shared/MatchEntry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/match/setup/MatchSetup.h"
#include "game/menus/framework/BlackScreenTransition.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/screens/shared/session/QuitImpl.h"

namespace Vornak::dov {

namespace {

// A level of the media folder: letters, digits and underscores, nothing that leaves the folder.
bool isLevelName(const char* scene)
{
    // A null scene is read as an empty name. The emptiness test is needed because all_of is true
    // for an empty range.
    const std::string_view name = scene ? scene : "";
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        // isalnum takes an unsigned char's value; a negative plain char would be undefined.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

} // namespace

Plinth::PResult stadiumLevelPath(int32_t stadiumID, Plinth::PString& path, std::span<const StadiumEntry> stadiums)
{
    const auto found = std::find_if(stadiums.begin(), stadiums.end(),
                                    [stadiumID](const StadiumEntry& entry) { return entry.mStadiumID == stadiumID; });
    if (found == stadiums.end()) {
        Plinth::PError::report(Plinth::PChannel::Error, "There is no stadium %d to play in\n", int(stadiumID));
        return Plinth::PE_NOT_FOUND;
    }
    if (!isLevelName(found->mScene)) {
        Plinth::PError::report(Plinth::PChannel::Error, "Stadium %d has no level: '%s'\n", int(stadiumID),
                               found->mScene ? found->mScene : "");
        return Plinth::PE_INVALID_ARGUMENT;
    }
    char level[96];
    // The fixed text takes 19 characters, so the buffer has room for a scene of 76 and the
    // terminator.
    std::snprintf(level, sizeof level, "harvo/media/%s.plv.qz", found->mScene);
    path.set(level);
    return Plinth::PE_OK;
}

Plinth::PResult enterMatchStadium()
{
    Plinth::PString level;
    if (const Plinth::PResult result = stadiumLevelPath(int32_t(getMatchSetup().mStadiumNumber), level))
        return result;
    BlackScreenTransition* transition = findBlackScreenTransition();
    if (!transition)
        return reportMissingScreen(BlackScreenTransition::kEntityName);
    transition->fadeToLevel(level.getText(), QuitImpl::kLoadingScreenLevel, kMatchEntryFade_s);
    return Plinth::PE_OK;
}

} // namespace Vornak::dov
