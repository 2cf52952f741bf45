/*
 * Enters the match's reflected classes with the engine from one constant table and then looks each
 * of them up again to confirm the result. Both passes walk the same table, so a class added to it
 * is registered and checked without further code. Entities that name their logic by a string, as
 * createLogicEntity does with "GameStateRoot" or "BallFlightPath", rely on such names being found.
 * The answer is therefore worth testing before the first match entity is made.
 */
#include "game/match/MatchClassRegistration.h"

#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PNamespace.h"
#include "game/match/computer/AIPitching.h"
#include "game/match/ball/Ball.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/ball/BallImpacts.h"
#include "game/match/ball/BallPhysics.h"
#include "game/match/ball/Bat.h"
#include "game/match/ball/PreviewBall.h"
#include "game/characters/BaseballCharacter.h"
#include "game/match/flow/BaseballGameBase.h"
#include "game/match/controls/BattingPitchingControls.h"
#include "game/match/flow/BaseballGameLoader.h"
#include "game/match/flow/BaseballGameSim.h"
#include "game/match/Controller.h"
#include "game/match/setup/DebugBallThrower.h"
#include "game/match/camera/GameCamera.h"
#include "game/match/crowd/BaseballCrowd.h"
#include "game/match/camera/LockerRoomCamera.h"
#include "game/match/flow/GameFlowMonitor.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/starpoints/PlayerStarpointSystem.h"
#include "game/match/stats/GlobalStatsGatherUtility.h"
#include "game/match/stats/TrophyUnlocker.h"
#include "game/match/stats/PerPlayerStatsGatherUtility.h"
#include "game/match/flow/PlayEndingMonitor.h"
#include "game/match/ball/Strikezone.h"
#include "game/match/stadium/Stadium.h"
#include "game/match/stadium/StadiumCrow.h"
#include "game/match/stadium/StadiumLoudspeaker.h"
#include "game/characters/UmpireBase.h"
#include "game/match/umpires/UmpireCrew.h"
#include "game/match/umpires/UmpireSim.h"

namespace Vornak::dov {

namespace {

using Plinth::registration;

// Registered in the order of the game's class list.
constexpr Plinth::PClassRegistration MatchClasses[] = {
    registration<GlobalStatsGatherUtility>,
    registration<TrophyUnlocker>,
    registration<PerPlayerStatsGatherUtility>,
    registration<Strikezone>,
    registration<PlayEndingMonitor>,
    registration<GameFlowMonitor>,
    registration<GameCamera>,
    registration<LockerRoomCamera>,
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
    // The stadium level's own logics.
    registration<Stadium>,
    registration<Stadium01>,
    registration<Stadium02>,
    registration<Stadium03>,
    registration<Stadium04>,
    registration<StadiumCrow>,
    registration<StadiumLoudspeaker>,
    registration<BaseballCrowd>,
    registration<UmpireCrew>,
    registration<PreviewBall>,
    registration<BattingPitchingControls>,
    registration<PlayerStarpointSystem>,
};

} // namespace

bool registerMatchClasses()
{
    // The whole table goes in before the first lookup, so the check below sees the final state of
    // the namespace and not a half-filled one.
    Plinth::registerClasses(MatchClasses);
    const Plinth::PNamespace& global = Plinth::PNamespace::GetGlobalNamespace();
    for (const Plinth::PClassRegistration& row : MatchClasses) {
        const Plinth::PType& type = row.getType();
        // Descriptors are compared by address, so a name that is absent and a name that leads to
        // some other descriptor both fail. If two rows shared a name, at most one could match and
        // the answer would be false. The first mismatch ends the check, and the registrations
        // already made stay in place.
        if (global.getClassDescriptor(type.getName()) != &type)
            return false;
    }
    return true;
}

} // namespace Vornak::dov
