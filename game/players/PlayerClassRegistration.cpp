/*
 * Registers the player classes for reflection and gives the match the callback that ties a new
 * player to his roster entry and team. It then looks each class up again by name to confirm the
 * result.
 */
#include "game/players/PlayerClassRegistration.h"

#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PNamespace.h"
#include "game/match/setup/MatchEntities.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/players/computer/AIBaserunning.h"
#include "game/players/computer/AIBatting.h"
#include "game/players/computer/AIFielding.h"
#include "game/players/computer/DebugBatting.h"
#include "game/players/human/HumanBaserunning.h"
#include "game/players/human/HumanBatting.h"
#include "game/players/human/HumanFielding.h"
#include "game/players/human/HumanPitching.h"
#include "game/players/preview/BaseballPlayerPreview.h"

namespace Vornak::dov {

namespace {

using Plinth::registration;

// Both the registration and the check below walk this table, so a new reflected player class needs
// a row here.
constexpr Plinth::PClassRegistration PlayerClasses[] = {
    registration<BaseballPlayerBase>,
    registration<BaseballPlayerSim>,
    registration<BaseballPlayerPreview>,
    registration<AIBatting>,
    registration<AIFielding>,
    registration<AIBaserunning>,
    registration<HumanBaserunning>,
    registration<HumanBatting>,
    registration<HumanFielding>,
    registration<HumanPitching>,
    registration<DebugBatting>,
};

void setUpPlayer(Game::SimulationLogic& player, LineupEntry& entry, GameStateTeamRecord& team)
{
    // The cast is unchecked: the entity passed in must really be a BaseballPlayerSim.
    static_cast<BaseballPlayerSim&>(player).setRosterEntry(entry, team);
}

} // namespace

bool registerPlayerClasses()
{
    Plinth::registerClasses(PlayerClasses);
    installPlayerSetup(&setUpPlayer);
    const Plinth::PNamespace& global = Plinth::PNamespace::GetGlobalNamespace();
    for (const Plinth::PClassRegistration& row : PlayerClasses) {
        const Plinth::PType& type = row.getType();
        // Compares addresses, so a different class found under the same name also fails. Classes
        // registered so far and the installed set-up stay in place on failure.
        if (global.getClassDescriptor(type.getName()) != &type)
            return false;
    }
    return true;
}

} // namespace Vornak::dov
