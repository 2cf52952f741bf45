#pragma once
// Unlocks the achievements a local user earns in a game and in a season, and keeps the platform
// statistics mirror counting the game's home runs, strikeouts, wins and titles. It hears the
// match's events beside the statistics gatherers; the main menu keeps one too, which hears the
// season's PlayoffsStarting. The season-end checks run the league leader queries on the database
// the event names; the championship reads the season's average ego through the database the
// game gives it (none: that trophy waits for a game that has one).
#include <cstdint>

#include "events/GameEvents.h"
#include "game/SimulationLogic.h"

namespace Vornak::Game {
class DbComponent;
class DbDescriptor;
struct DbQueryResult;
} // namespace Vornak::Game

namespace Vornak::dov {

class TrophyUnlocker : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(TrophyUnlocker);

    static constexpr const char* kEntityName = "TrophyUnlocker";

    // Subscribes (home run, game end, diving catch, cinematic, playoffs, at-bat, strikeout, out,
    // ball hit) and asks for the platform statistics.
    void initialise() override;
    // The save the championship's average ego is read from.
    void setSaveDatabase(Game::DbComponent* database, const Game::DbDescriptor* save);
    // Once per unlocker, while a user is signed in: the statistics mirror's read.
    void requestTrophyStats();

    void onPlayoffsStarting(PlayoffsStarting event);

private:
    void onHomerunRuled(HomerunRuled event);
    void onGameEnding(GameEnding event);
    void onDivingCatchMade(DivingCatchMade event);
    void onCinematicStarting(CinematicStarting event);
    void onAtBatStarting(AtBatStarting event);
    void onStrikeoutRuled(StrikeoutRuled event);
    void onOutRuled(OutRuled event);
    void onBallHit(BallHit event);
    void onSeasonAverageEgo(const Game::DbQueryResult* answer);

    int32_t mTeamID = 0;
    bool mTripleCrownPending = false;
    bool mStatsRequested = false;
    uint32_t mStatsRequest = 0;
    Game::DbComponent* mDatabase = nullptr;
    const Game::DbDescriptor* mSave = nullptr;
};

} // namespace Vornak::dov
