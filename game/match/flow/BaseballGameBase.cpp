/*
 * Builds the match in one pass and leaves the teams' data to the database. loadResources makes the
 * entities in order, hangs them below the game's component and stops at the first step that fails;
 * its last act is to queue the reads whose handlers fill in the statistics, players and names.
 * Those handlers find everything they need through mRoot, so the root has to exist before a query
 * is queued. Every failure, early or late, goes through fail(), and hasFailed() then keeps the
 * flow from starting.
 */
#include "game/match/flow/BaseballGameBase.h"

#include "base/ClusterObjectFactory.h"
#include "engine/animation/PTimeController.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PEntity.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/match/ball/Ball.h"
#include "game/match/ball/StadiumPhysics.h"
#include "game/match/camera/GameCamera.h"
#include "game/match/field/FieldSpotTable.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/setup/MatchEntities.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/starpoints/PlayerStarpointSystem.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/stats/GameStateStatistics.h"
#include "game/match/stats/GlobalStatsGatherUtility.h"
#include "game/match/stats/PerPlayerStatsGatherUtility.h"
#include "game/match/stats/TrophyUnlocker.h"
#include "game/match/umpires/UmpireCrew.h"
#include "game/season/records/SeasonGameSetup.h"
#include "game/sql/DbComponent.h"
#include "game/world/World.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sBaseballGameBaseClass,
                        Plinth::PCompiledClassDescriptor<BaseballGameBase, Game::SimulationLogic>("BaseballGameBase"));

namespace {

// The join with teams means that an ID without a row in teams gives no players, even if some
// player carries that teamID. The query sets no ORDER BY, so nothing may depend on the order of
// the rows.
constexpr const char* kPlayersQuery =
    "SELECT baseball_players.ID FROM baseball_players, teams WHERE TEAMS.ID=:1 AND baseball_players.teamID = teams.ID";
// The computer's and the humans' controllers of batting, pitching, fielding and baserunning.
constexpr const char* kControllerClasses[] = {"AIBatting",    "AIPitching",    "AIFielding",    "AIBaserunning",
                                              "HumanBatting", "HumanPitching", "HumanFielding", "HumanBaserunning"};
// readName fetches its value by the column name "name", so the two must change together.
constexpr const char* kNameQuery = "SELECT ID, name FROM teams WHERE teams.[ID] == :1";

} // namespace

// Only the first failure is printed, since later ones may merely follow from it: if both teams'
// reads fail, the one answered first is named. This does not stop the caller, which has to return
// by itself; being void, it can stand in the return statement of the void methods here.
void BaseballGameBase::fail(const char* what, Plinth::PResult result)
{
    if (!mFailed)
        Plinth::PError::report(Plinth::PChannel::Error, "The match cannot start: %s (%s)\n", what,
                               Plinth::PError::getErrorString(result));
    mFailed = true;
}

Game::SimulationLogic* BaseballGameBase::createMatchEntity(const char* className, bool named)
{
    Game::SimulationLogic* logic = named ? createNamedLogicEntity(*mServices.mFactory, *mServices.mWorld, className)
                                         : createLogicEntity(*mServices.mFactory, *mServices.mWorld, className);
    // The null test comes first because the owner is reached through the logic. A logic that was
    // made but could not join the tree counts as a failure too, so a non-null result is always
    // below the game.
    if (!logic || getOwner()->addChild(*logic->getOwner()) != Plinth::PE_OK)
        return nullptr;
    return logic;
}

// Each step returns on failure, so the code after it can use what was made without testing again.
// The services are checked first because everything below dereferences them.
void BaseballGameBase::loadResources()
{
    if (!mServices.mWorld || !mServices.mFactory || !mServices.mSave)
        return fail("it was given no world, factory or save", Plinth::PE_NOT_INITIALISED);
    // The animation clock is a float that loses precision as it grows: each match starts it from
    // zero, so that a match plays the same whatever the process played before it.
    Plinth::PAnimation::PTimeController::resetGlobalTime();
    // mRoot may be set even though the match failed, for instance when the game's component cannot
    // be added below it. Ask hasFailed(), not getRoot(), whether the match was built.
    mRoot = createGameStateRootEntity(*mServices.mFactory, *mServices.mWorld);
    if (!mRoot || mRoot->getComponent().addChild(*getOwner()) != Plinth::PE_OK)
        return fail("the game state root could not be made", Plinth::PE_OUT_OF_MEMORY);

    // The ball lands on the level's own stadium, whose surfaces rule where it landed.
    if (const Plinth::PResult result = prepareLevelStadium(*mServices.mWorld))
        return fail("the stadium's bodies could not join the physics world", result);
    Ball* ball = createBallEntity(*mServices.mFactory, *mServices.mWorld);
    // The path is made only once the ball exists and is in the tree; otherwise it is null. The
    // single test below therefore covers a ball not made, a ball not attached and a path not made,
    // and then the attaching of the path itself.
    BallFlightPath* path = ball && getOwner()->addChild(*ball->getOwner()) == Plinth::PE_OK
                               ? createFlightPathEntity(*mServices.mFactory, *mServices.mWorld, *ball)
                               : nullptr;
    if (!path || getOwner()->addChild(*path->getOwner()) != Plinth::PE_OK)
        return fail("the ball could not be made", Plinth::PE_OUT_OF_MEMORY);
    // Published only after both are in the tree, so the ball state never points at an entity left
    // outside it by a failed step. BaseballGameSim reads mBall from here to place the umpire's
    // signal.
    GameStateBall& ballState = mRoot->getBall();
    ballState.mBall = ball;
    ballState.mFlightPath = path;

    // A stadium without spots is reported by the table, which keeps the spots it had.
    getFieldSpotTable().loadStadiumSpots(getMatchSetup().mStadiumNumber);

    GameCamera* camera = createGameCameraEntity(mServices);
    if (!camera || getOwner()->addChild(*camera->getOwner()) != Plinth::PE_OK)
        return fail("the camera could not be made", Plinth::PE_OUT_OF_MEMORY);
    for (const char* watcher : {"Strikezone", "PlayEndingMonitor", "GameFlowMonitor"}) {
        if (!createMatchEntity(watcher))
            return fail("the strike zone or a monitor could not be made", Plinth::PE_OUT_OF_MEMORY);
    }
    // The humans' controls drawn in the strike zone's plane.
    if (!createMatchEntity("BattingPitchingControls"))
        return fail("the controls display could not be made", Plinth::PE_OUT_OF_MEMORY);
    // The crew's query goes before the teams': its umpires are made, and its voice set drawn,
    // before the players'.
    UmpireCrew* crew = createUmpireCrewEntity(mServices, getMatchSetup().mUmpireCrewNumber);
    if (!crew || getOwner()->addChild(*crew->getOwner()) != Plinth::PE_OK)
        return fail("the umpire crew could not be made", Plinth::PE_OUT_OF_MEMORY);
    // The controllers act through the players, so they take part only with them.
    if (hasPlayerSetup()) {
        // All eight are made whichever side a human plays; this loop does not choose between the
        // computer's and the human's.
        for (const char* controller : kControllerClasses) {
            Game::SimulationLogic* logic = createControllerEntity(*mServices.mFactory, *mServices.mWorld, controller);
            if (!logic || getOwner()->addChild(*logic->getOwner()) != Plinth::PE_OK)
                return fail("a controller could not be made", Plinth::PE_OUT_OF_MEMORY);
        }
    }
    // The after-game save and pages find the gatherers and the star points by their names.
    for (const char* gatherer : {kGlobalStatsGatherUtilityName, kPerPlayerStatsGatherUtilityName}) {
        if (!createMatchEntity(gatherer, true))
            return fail("a statistics gatherer could not be made", Plinth::PE_OUT_OF_MEMORY);
    }
    if (!createMatchEntity(PlayerStarpointSystem::kEntityName, true))
        return fail("the star points could not be made", Plinth::PE_OUT_OF_MEMORY);
    // The cast is unchecked: it holds only while the class created under kEntityName is
    // TrophyUnlocker. A null result stays null through it, so the test below still works.
    auto* trophies = static_cast<TrophyUnlocker*>(createMatchEntity(TrophyUnlocker::kEntityName, true));
    if (!trophies)
        return fail("the trophy unlocker could not be made", Plinth::PE_OUT_OF_MEMORY);

    // The component sits on the game's own entity, where BaseballGameLoader adds it before the
    // entity is wired.
    Game::DbComponent* database = Game::findComponent<Game::DbComponent>(*getOwner()->getEntity());
    if (!database)
        return fail("the game has no database component", Plinth::PE_NOT_FOUND);
    trophies->setSaveDatabase(database, mServices.mSave);
    GameStateTeams& teams = mRoot->getTeams();
    const int32_t homeID = teams.getHome().mTeam->getTeamID();
    const int32_t awayID = teams.getAway().mTeam->getTeamID();
    // Answered after everything queued before it, such as the line-ups' own reads.
    database->query(*mServices.mSave, Game::DbQuery("SELECT 0"), &BaseballGameBase::onSeasonStatisticsDue, this);
    // The handler, not the result, tells which side an answer belongs to, which is why each
    // statement is queued once per side. With a home ID of 3, :1 is bound to 3 and the rows reach
    // onHomePlayers, which calls readPlayers with home set to true.
    database->query(*mServices.mSave, kPlayersQuery, Game::DbValue(uint32_t(homeID)), &BaseballGameBase::onHomePlayers, this);
    database->query(*mServices.mSave, kPlayersQuery, Game::DbValue(uint32_t(awayID)), &BaseballGameBase::onAwayPlayers, this);
    database->query(*mServices.mSave, kNameQuery, Game::DbValue(uint32_t(homeID)), &BaseballGameBase::onHomeName, this);
    database->query(*mServices.mSave, kNameQuery, Game::DbValue(uint32_t(awayID)), &BaseballGameBase::onAwayName, this);
}

// The query behind this is only a marker in the queue, so its result is ignored. The line-ups are
// taken from the root at this moment, not when the query was queued, and so include what the
// earlier reads put there.
void BaseballGameBase::onSeasonStatisticsDue(const Game::DbQueryResult*)
{
    auto* database = Game::findComponent<Game::DbComponent>(*getOwner()->getEntity());
    const SeasonGameContext& season = getSeasonGameContext();
    const GameStateTeams& teams = mRoot->getTeams();
    GameStateStatistics& statistics = mRoot->getStatistics();
    statistics.loadSeasonStatistics(kHomeTeam, *database, *mServices.mSave, teams.getHome().mTeam->mLineup, true,
                                    season.mSeasonID, season.mIsPlayoffs);
    statistics.loadSeasonStatistics(kAwayTeam, *database, *mServices.mSave, teams.getAway().mTeam->mLineup, true,
                                    season.mSeasonID, season.mIsPlayoffs);
}

// Fills one side from its rows. The spawn result is tested before the count, so a player that
// could not be made reports its own error, and only a clean run over no players reports an empty
// team.
void BaseballGameBase::readPlayers(const Game::DbQueryResult& result, bool home)
{
    if (result.mResult != Plinth::PE_OK)
        return fail(home ? "the home team's players could not be read" : "the away team's players could not be read",
                    result.mResult);
    GameStateTeams& teams = mRoot->getTeams();
    const SpawnedPlayers spawned =
        spawnTeamPlayers(mServices, *getOwner(), home ? teams.getHome() : teams.getAway(), result);
    if (spawned.mResult != Plinth::PE_OK)
        return fail("a player could not be made", spawned.mResult);
    if (spawned.mFound == 0)
        fail(home ? "the home team has no players" : "the away team has no players", Plinth::PE_NOT_FOUND);
}

void BaseballGameBase::readName(const Game::DbQueryResult& result, bool home)
{
    // Two causes share one message but not one code. A failed query passes on its own error; a
    // query that worked but found no row would carry PE_OK, so PE_NOT_FOUND is reported in its
    // place.
    if (result.mResult != Plinth::PE_OK || result.getRowCount() == 0)
        return fail(home ? "the home team's name could not be read" : "the away team's name could not be read",
                    result.mResult != Plinth::PE_OK ? result.mResult : Plinth::PE_NOT_FOUND);
    // Only the first row is read, and the name goes into the root's team record.
    GameStateTeams& teams = mRoot->getTeams();
    (home ? teams.getHome() : teams.getAway()).mName = result.getValue(0, "name").getText();
}

} // namespace Vornak::dov
