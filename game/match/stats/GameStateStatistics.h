#pragma once
// The live box score of the match: the line score by half-inning and, for each team, its plate
// appearances, runners, pitchers and line-up slots, kept up to date from the match events; the
// pitching decisions are given when the game ends. Each team's season totals are loaded as the
// match starts, so a player's line can be given for this game alone or added to his season.
// Team index 0 is the home team, 1 the away team; the side that bats follows the top-half byte of
// the newest line-score entry (top half: the away team bats).
#include <array>
#include <cstdint>
#include <vector>

#include "events/GameEvents.h"
#include "game/SimulationComponent.h"
#include "game/match/stats/BoxScoreRecords.h"
#include "game/season/statistics/PerformanceStatistics.h"
#include "game/sql/DbComponent.h"

namespace Vornak::dov {

class Lineup;

class GameStateStatistics {
public:
    static constexpr uint32_t kTeamCount = 2;
    static constexpr uint32_t kRosterSize = 18;
    static constexpr uint32_t kSeasonPitchers = 6;

    // Subscribes to the match events at the root's component.
    explicit GameStateStatistics(Game::SimulationComponent& rootComponent);
    GameStateStatistics(const GameStateStatistics&) = delete;
    GameStateStatistics& operator=(const GameStateStatistics&) = delete;

    // Readies the team's season holder from its line-up (a record per roster entry, a pitching
    // record per pitcher, keyed with `anyTeam`) and queries its season batting and pitching totals
    // (pitchers only) through the database thread; each answer is added to the holder.
    void loadSeasonStatistics(uint32_t team, Game::DbComponent& database, const Game::DbDescriptor& save,
                              const Lineup& lineup, bool anyTeam, int32_t seasonID, bool isPlayoffs);

    // The player's line of this game on that team, with his season totals added unless `liveOnly`.
    void offensiveStatistics(uint32_t team, const PlayerKey& player, OffensiveStatistics& line, bool liveOnly) const;
    void pitchingStatistics(uint32_t team, const PlayerKey& player, PitchingStatistics& line, bool liveOnly) const;
    void liveOffensiveStatistics(uint32_t team, const PlayerKey& player, OffensiveStatistics& line) const
    {
        offensiveStatistics(team, player, line, true);
    }
    void livePitchingStatistics(uint32_t team, const PlayerKey& player, PitchingStatistics& line) const
    {
        pitchingStatistics(team, player, line, true);
    }

    // The keys of the team's 18 roster entries in roster order.
    void collectLineup(uint32_t team, std::vector<PlayerStatisticsIdentity>& lineup) const;
    // This game's line of each of the 18 roster entries.
    void collectBatting(uint32_t team, std::vector<OffensiveStatistics>& batting) const;
    // This game's line of each roster entry at the pitcher's position.
    void collectPitching(uint32_t team, std::vector<PitchingStatistics>& pitching) const;
    // The three above, with the season totals added unless `liveOnly`.
    void buildBoxScore(uint32_t team, CumulativeStatistics& boxScore, bool liveOnly) const;
    // Appends the team's runs of each of its half-innings, and adds its hits and runs.
    void lineScoreTotals(uint32_t team, LineScoreTotals& totals) const;

    const std::vector<LineScoreEntry>& getLineScore() const { return mLineScore; }
    const TeamBox& getBox(uint32_t team) const { return mBoxes[team]; }
    const CumulativeStatistics& getSeasonHolder(uint32_t team) const { return mSeasonHolders[team]; }

private:
    void onGameStarting(GameStarting event);
    void onHalfInningStarting(HalfInningStarting event);
    void onAtBatStarting(AtBatStarting event);
    void onAtBatEnding(AtBatEnding event);
    void onGameEnding(GameEnding event);
    void onSubstitutionMade(SubstitutionMade event);
    void onPlayEndScheduled(PlayEndScheduled event);
    void onPitchStarted(PitchStarted event);
    void onBatterSwung(BatterSwung event);
    void onStrikeRuled(StrikeRuled event);
    void onBallRuled(BallRuled event);
    void onBaseOnBallsRuled(BaseOnBallsRuled event);
    void onHitByPitchRuled(HitByPitchRuled event);
    void onBallHit(BallHit event);
    void onBaserunnerAdded(BaserunnerAdded event);
    void onHitRuled(HitRuled event);
    void onReachedOnErrorRuled(ReachedOnErrorRuled event);
    void onReachedOnFieldersChoiceRuled(ReachedOnFieldersChoiceRuled event);
    void onOutRuled(OutRuled event);
    void onRunScoredRuled(RunScoredRuled event);
    void onStolenBaseRuled(StolenBaseRuled event);
    void onCaughtStealingRuled(CaughtStealingRuled event);
    // Adds one season answer (batting, or pitching) to the team's holder.
    template <uint32_t Team, bool Pitching>
    void onSeasonTotalsLoaded(const Game::DbQueryResult* result);

    uint32_t battingTeam() const;
    uint32_t pitchingTeam() const { return 1 - battingTeam(); }
    TeamBox& battingBox() { return mBoxes[battingTeam()]; }
    TeamBox& pitchingBox() { return mBoxes[pitchingTeam()]; }
    PitcherRecord* pitcherOnTheMound();
    PlateAppearanceRecord* plateAppearanceAtBat();
    void setResult(PlateAppearanceResult result);
    // Changes the team's pitcher at the current score and runners on base.
    void changeTeamPitcher(uint32_t team, const PlayerKey& pitcher);

    std::vector<LineScoreEntry> mLineScore;
    std::array<TeamBox, kTeamCount> mBoxes;
    std::array<CumulativeStatistics, kTeamCount> mSeasonHolders;
};

} // namespace Vornak::dov
