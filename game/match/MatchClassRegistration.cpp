#include "game/match/MatchClassRegistration.h"

#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PNamespace.h"
#include "game/match/AIPitching.h"
#include "game/match/Ball.h"
#include "game/match/BallFlightPath.h"
#include "game/match/BallImpacts.h"
#include "game/match/BallPhysics.h"
#include "game/match/Bat.h"
#include "game/characters/BaseballCharacter.h"
#include "game/match/BaseballGameBase.h"
#include "game/match/BaseballGameLoader.h"
#include "game/match/BaseballGameSim.h"
#include "game/match/Controller.h"
#include "game/match/DebugBallThrower.h"
#include "game/match/GameCamera.h"
#include "game/match/GameFlowMonitor.h"
#include "game/match/GameStateRoot.h"
#include "game/match/GlobalStatsGatherUtility.h"
#include "game/match/PerPlayerStatsGatherUtility.h"
#include "game/match/PlayEndingMonitor.h"
#include "game/match/Strikezone.h"
#include "game/characters/UmpireBase.h"
#include "game/match/UmpireSim.h"

namespace Vornak::dov {

namespace {

using Plinth::registration;

// Registered in the order of the game's class list.
constexpr Plinth::PClassRegistration MatchClasses[] = {
    registration<GlobalStatsGatherUtility>,
    registration<PerPlayerStatsGatherUtility>,
    registration<Strikezone>,
    registration<PlayEndingMonitor>,
    registration<GameFlowMonitor>,
    registration<GameCamera>,
    registration<BaseballGameBase>,
    registration<BaseballGameSim>,
    registration<BallPhysics>,
    registration<Ball>,
    registration<BallFlightPath>,
    registration<Bat>,
    registration<CollisionMatrixDefault>,
    registration<GameStateRoot>,
    registration<Controller>,
    registration<AIPitching>,
    registration<BaseballGameLoader>,
    registration<DebugBallThrower>,
    registration<BaseballCharacter>,
    registration<UmpireBase>,
    registration<UmpireSim>,
};

} // namespace

bool registerMatchClasses()
{
    Plinth::registerClasses(MatchClasses);
    const Plinth::PNamespace& global = Plinth::PNamespace::GetGlobalNamespace();
    for (const Plinth::PClassRegistration& row : MatchClasses) {
        const Plinth::PType& type = row.getType();
        if (global.getClassDescriptor(type.getName()) != &type)
            return false;
    }
    return true;
}

} // namespace Vornak::dov
