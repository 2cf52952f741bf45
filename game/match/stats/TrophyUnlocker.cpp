/*
 * Listens to match and season events and turns them into trophies and platform statistics. Most
 * handlers check that the human side is the one the event concerns, then unlock or count at once.
 * The game's end is judged from the situation, this game's box score and the season context; a
 * championship also starts a database query whose answer comes back to onSeasonAverageEgo. The
 * playoffs event instead runs its league leader queries directly and compares the leading team
 * with the user's. Statistics changed along the way are stored as at-bats start.
 */
#include "game/match/stats/TrophyUnlocker.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationComponent.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/starpoints/PlayerStarpointSystem.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/HumanSides.h"
#include "game/match/stats/BoxScoreRecords.h"
#include "game/match/stats/GameStateStatistics.h"
#include "game/season/platform/PlatformNetwork.h"
#include "game/season/platform/SteamStats.h"
#include "game/season/records/SeasonGameSetup.h"
#include "game/season/records/SeasonRecords.h"
#include "game/sql/DbComponent.h"
#include "game/sql/DbConnection.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sTrophyUnlockerClass,
                        Plinth::PCompiledClassDescriptor<TrophyUnlocker, Game::SimulationLogic>(TrophyUnlocker::kEntityName));

namespace {

constexpr int32_t kGreatSwingScore = 98;
constexpr int32_t kGrandSlamRuns = 4;
constexpr float kFeetPerMetre = 3.28084f;
constexpr int32_t kWallCatchKind = 3;
constexpr int32_t kDoublePlayOuts = 2;
constexpr int32_t kBasesLoadedStrikeoutCinematic = 4;
constexpr uint32_t kMasterEgo = 80;
// Given by lowestEgo() for a side with no occupied slot.
constexpr uint32_t kNoEgo = 99;

// Rows without an average or below 3.1 plate appearances per game are left out. The limit of one
// row means that, when players tie, one team alone is taken as the leader.
constexpr const char* kBattingTitleQuery =
    "select      battingAverage,      teamID, playerID from v_season_stats_batting stats where seasonID = :1 and "
    "isPlayoffs = 0 and battingAverage NOT NULL and plateAppearancesPerGame >= 3.1 order by battingAverage desc "
    "limit 1;";
// The test for more than 0 leaves no row in a season without home runs, so nobody is named leader
// on a total of 0.
constexpr const char* kHomerunTitleQuery =
    "select      homeruns,      teamID, playerID from v_season_stats_batting stats where seasonID = :1 and "
    "isPlayoffs = 0 and homeruns > 0 order by homeruns desc limit 1;";
constexpr const char* kRbiTitleQuery =
    "select      rbi,      teamID, playerID from v_season_stats_batting stats where seasonID = :1 and isPlayoffs = 0 "
    "and rbi > 0 order by rbi desc limit 1;";

SteamStats& stats() { return SteamStats::instance(); }

// The human side won: the home team leads unless the humans play the away side.
bool humanSideWon(const MatchSetup& setup, const GameStateSituation& situation)
{
    // With users on both sides the result is judged for the away team. It relies on the game
    // having a winner, since level scores leave homeLeads false.
    const bool awayHuman = setup.mAwayTeam && setup.mAwayTeam->hasUser();
    const bool homeLeads = situation.mHomeRuns > situation.mAwayRuns;
    return awayHuman ? !homeLeads : homeLeads;
}

uint32_t lowestEgo(const MatchTeam& side)
{
    uint32_t lowest = kNoEgo;
    bool any = false;
    for (const UserSlot* slot : side.occupiedSlots()) {
        const uint32_t smallest = smallestEgo(slot->mEgos);
        // The first slot's value replaces the starting 99 outright instead of being compared with
        // it, so the placeholder cannot affect the result once a slot is occupied.
        lowest = any ? std::min(lowest, smallest) : smallest;
        any = true;
    }
    return lowest;
}

// Once for each user seated with the season's player holder.
void unlockForPlayers(const char* trophy)
{
    const MatchTeamRef& holder = getSeasonGameContext().mPlayerHolder;
    if (!holder)
        return;
    for (const UserSlot& slot : holder->mSlots)
        if (!slot.isEmpty())
            unlockTrophy(trophy);
}

// The leader's team, or 0 without a leader.
int32_t leaderTeam(Game::DbConnection& database, const char* query, int32_t seasonID)
{
    Game::DbQueryResult answer;
    // A failed query and an empty answer both give 0, so callers can compare the result with a
    // team id as long as 0 is not a real team's id.
    if (database.runQuery(Game::DbQuery(query, seasonID), answer) != Plinth::PE_OK || answer.getRowCount() == 0)
        return 0;
    return int32_t(answer.getValue(0u, "teamID").getInt64());
}

} // namespace

void TrophyUnlocker::initialise()
{
    Game::SimulationComponent& component = *getOwner();
    component.subscribe(&TrophyUnlocker::onHomerunRuled, this);
    component.subscribe(&TrophyUnlocker::onGameEnding, this);
    component.subscribe(&TrophyUnlocker::onDivingCatchMade, this);
    component.subscribe(&TrophyUnlocker::onCinematicStarting, this);
    component.subscribe(&TrophyUnlocker::onPlayoffsStarting, this);
    component.subscribe(&TrophyUnlocker::onAtBatStarting, this);
    component.subscribe(&TrophyUnlocker::onStrikeoutRuled, this);
    component.subscribe(&TrophyUnlocker::onOutRuled, this);
    component.subscribe(&TrophyUnlocker::onBallHit, this);
    requestTrophyStats();
}

void TrophyUnlocker::setSaveDatabase(Game::DbComponent* database, const Game::DbDescriptor* save)
{
    // The pointers are kept as given, so both objects must outlive this unlocker or be replaced by
    // another call. Null for either one skips the average ego query.
    mDatabase = database;
    mSave = save;
}

void TrophyUnlocker::requestTrophyStats()
{
    // With no user online the flag stays false, so a later call can still make the request.
    if (mStatsRequested || !isPlatformUserOnline())
        return;
    mStatsRequest = stats().request();
    mStatsRequested = true;
}

void TrophyUnlocker::onBallHit(BallHit)
{
    const GameStateRoot* root = getGameStateRoot();
    // The product is cut to a whole number and must exceed 98, so it has to reach 99. A quality of
    // 0.99 gives 98.99, cut to 98, and fails; 1.0 gives 99.99, cut to 99, and passes.
    if (root && isBattingSideHuman() && int32_t(root->getControls().mSwingQuality * 99.99f) > kGreatSwingScore)
        unlockTrophy("TROPHY_GREAT_SWING");
}

void TrophyUnlocker::onHomerunRuled(HomerunRuled event)
{
    if (!isBattingSideHuman())
        return;
    unlockTrophy("TROPHY_HOMERUN");
    if (event.runs == kGrandSlamRuns)
        unlockTrophy("TROPHY_GRAND_SALAMI");
    stats().add(SteamStats::kHomeruns, 1);
    // Converted from metres and cut to whole feet: 120 m is 393.7 feet and is passed on as 393.
    stats().raiseTo(SteamStats::kLongestHomerun, int32_t(event.distance * kFeetPerMetre));
}

void TrophyUnlocker::onStrikeoutRuled(StrikeoutRuled)
{
    if (isFieldingSideHuman())
        stats().add(SteamStats::kStrikeouts, 1);
}

void TrophyUnlocker::onDivingCatchMade(DivingCatchMade event)
{
    if (event.catchKind == kWallCatchKind && isFieldingSideHuman())
        unlockTrophy("TROPHY_WALLCATCH");
}

void TrophyUnlocker::onOutRuled(OutRuled event)
{
    if (event.outsOnPlay == kDoublePlayOuts && isFieldingSideHuman())
        unlockTrophy("TROPHY_DOUBLE_PLAY");
}

void TrophyUnlocker::onCinematicStarting(CinematicStarting event)
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root || event.kind != kBasesLoadedStrikeoutCinematic || !isFieldingSideHuman() ||
        !root->getSituation().mTwoOutsBasesLoaded)
        return;
    const MatchSetup& setup = getMatchSetup();
    const bool homeHuman = setup.mHomeTeam && setup.mHomeTeam->hasUser();
    const bool awayHuman = setup.mAwayTeam && setup.mAwayTeam->hasUser();
    // True when exactly one side has users, so a game between humans on both sides does not unlock
    // it.
    if (homeHuman != awayHuman)
        unlockTrophy("TROPHY_DEMORALIZED");
}

// The handlers that change statistics during play do not store them; their changes are handed over
// together here.
void TrophyUnlocker::onAtBatStarting(AtBatStarting) { stats().store(); }

void TrophyUnlocker::onGameEnding(GameEnding)
{
    const SeasonGameContext& context = getSeasonGameContext();
    const GameStateRoot* root = getGameStateRoot();
    const MatchTeamRef human = getHumanSideHolder();
    if (!context.mIsSeasonGame || !root || !human)
        return;
    const MatchSetup& setup = getMatchSetup();
    // Judged once and used twice: for the win statistics here and for the championship test below.
    const bool won = humanSideWon(setup, root->getSituation());
    if (won) {
        stats().add(SteamStats::kSeasonGamesWon, 1);
        stats().raiseTo(SteamStats::kMaxEgoWin, int32_t(lowestEgo(*human)));
    }

    // Selects the box by comparing the human side's holder with the home team; a holder that is
    // not the home team is read as the away team.
    const uint32_t team = human == setup.mHomeTeam ? kHomeTeam : kAwayTeam;
    const GameStateStatistics& statistics = root->getStatistics();
    std::vector<PitchingStatistics> pitching;
    statistics.collectPitching(team, pitching);
    // One pitcher must have both started and finished with no runs allowed. A second pitching line
    // rules it out, even if neither pitcher gave up a run.
    if (pitching.size() == 1 && pitching[0].mGamesStarted && pitching[0].mGamesFinished && pitching[0].mRunsAllowed == 0)
        unlockForPlayers("TROPHY_SHUTOUT");
    std::vector<OffensiveStatistics> batting;
    statistics.collectBatting(team, batting);
    for (const OffensiveStatistics& line : batting) {
        const uint32_t extraBases = line.mDoubles + line.mTriples + line.mHomeruns;
        // A hit total that differs from the extra-base hits means there was a single too. One of
        // each kind gives 4 hits against 3 and passes; a double, a triple and two home runs give 4
        // against 4 and fail.
        if (line.mHits != extraBases && line.mDoubles && line.mTriples && line.mHomeruns)
            unlockForPlayers("TROPHY_THECYCLE");
    }

    const SeriesStanding& series = context.mSeries;
    // The added 1 stands for the game just won, which mPlayerWins does not yet include. In a best
    // of seven the target is 7 / 2 + 1 = 4, so three earlier wins are enough.
    if (context.mIsPlayoffs && series.mIsFinal && won && series.mPlayerWins + 1 >= series.mSeriesLength / 2 + 1) {
        if (context.mPlayerHolder && !context.mPlayerHolder->mSlots[0].isEmpty())
            unlockTrophy("TROPHY_CHAMPIONS");
        // The answer arrives later in onSeasonAverageEgo, so the master trophy is decided there
        // and not before this handler returns.
        if (mDatabase && mSave)
            mDatabase->query(*mSave, seasonAverageEgoQuery(human->getTeamID(), context.mSeasonID),
                             &TrophyUnlocker::onSeasonAverageEgo, this);
        stats().add(SteamStats::kNumSeasonsWon, 1);
    }
}

void TrophyUnlocker::onSeasonAverageEgo(const Game::DbQueryResult* answer)
{
    const Game::DbValue& ego = answer->getValue(0u, "ego");
    // No row or a null average unlocks nothing; an average of exactly 80 is enough.
    if (answer->getRowCount() != 0 && !ego.isNull() && uint32_t(ego.getInt64()) >= kMasterEgo)
        unlockTrophy("TROPHY_DOV_MASTER");
}

void TrophyUnlocker::onPlayoffsStarting(PlayoffsStarting event)
{
    // Cleared first because one unlocker can hear this event for more than one season. A flag left
    // from an earlier season could otherwise grant the crown without this season's batting title.
    mTripleCrownPending = false;
    if (!event.database)
        return;
    mTeamID = event.teamId;
    if (event.madePlayoffs)
        unlockTrophy("TROPHY_MADEPLAYOFFS");
    // In this order: the triple crown needs the batting title first and the home-run title next.
    if (leaderTeam(*event.database, kBattingTitleQuery, event.seasonId) == mTeamID) {
        unlockTrophy("TROPHY_BATTING_TITLE");
        mTripleCrownPending = true;
    }
    if (leaderTeam(*event.database, kHomerunTitleQuery, event.seasonId) == mTeamID)
        unlockTrophy("TROPHY_HOMERUN_TITLE");
    else
        mTripleCrownPending = false;
    if (leaderTeam(*event.database, kRbiTitleQuery, event.seasonId) == mTeamID && mTripleCrownPending)
        unlockTrophy("TROPHY_TRIPLE_CROWN");
}

} // namespace Vornak::dov
