/*
 * Turns the match's events into two team boxes and a line score, and answers queries that combine
 * them with season totals loaded from the database. Handlers find the credited side through
 * battingTeam, which reads the newest line score entry, so a half-inning has to be opened before
 * its plays are counted. They mostly write to the newest pitcher and plate appearance, while runs,
 * steals and runner changes look the runner up. The query methods derive their lines from the
 * records on each call, so totals are not stored twice. Season totals stay in mSeasonHolders,
 * apart from the live records, which is what makes live-only answers possible.
 */
#include "game/match/stats/GameStateStatistics.h"

#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/RunnerTable.h"
#include "game/match/stats/BoxScoreRules.h"
#include "game/season/statistics/SeasonStatistics.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

namespace {

// Any number other than kHomeTeam gives the away side, so the range must be checked before the
// call. Null when that side of the setup is not there.
Lineup* lineupOf(uint32_t team)
{
    MatchSetup& setup = getMatchSetup();
    MatchTeam* side = (team == kHomeTeam ? setup.mHomeTeam : setup.mAwayTeam).get();
    return side ? &side->mLineup : nullptr;
}

// Null as long as there is no root state; the callers then fall back on zeros or skip the check.
const GameStateSituation* situation()
{
    const GameStateRoot* root = getGameStateRoot();
    return root ? &root->getSituation() : nullptr;
}

// Events carry the team as a signed number. It is tested before the cast to an index, since -1
// would turn into a huge unsigned value.
bool isTeam(int32_t team) { return team == int32_t(kHomeTeam) || team == int32_t(kAwayTeam); }

} // namespace

// A new handler needs its own line here, as subscribing is what ties it to its event; the event
// type follows from the handler's parameter.
GameStateStatistics::GameStateStatistics(Game::SimulationComponent& rootComponent)
{
    rootComponent.subscribe(&GameStateStatistics::onGameStarting, this);
    rootComponent.subscribe(&GameStateStatistics::onHalfInningStarting, this);
    rootComponent.subscribe(&GameStateStatistics::onAtBatStarting, this);
    rootComponent.subscribe(&GameStateStatistics::onAtBatEnding, this);
    rootComponent.subscribe(&GameStateStatistics::onGameEnding, this);
    rootComponent.subscribe(&GameStateStatistics::onSubstitutionMade, this);
    rootComponent.subscribe(&GameStateStatistics::onPlayEndScheduled, this);
    rootComponent.subscribe(&GameStateStatistics::onPitchStarted, this);
    rootComponent.subscribe(&GameStateStatistics::onBatterSwung, this);
    rootComponent.subscribe(&GameStateStatistics::onStrikeRuled, this);
    rootComponent.subscribe(&GameStateStatistics::onBallRuled, this);
    rootComponent.subscribe(&GameStateStatistics::onBaseOnBallsRuled, this);
    rootComponent.subscribe(&GameStateStatistics::onHitByPitchRuled, this);
    rootComponent.subscribe(&GameStateStatistics::onBallHit, this);
    rootComponent.subscribe(&GameStateStatistics::onBaserunnerAdded, this);
    rootComponent.subscribe(&GameStateStatistics::onHitRuled, this);
    rootComponent.subscribe(&GameStateStatistics::onReachedOnErrorRuled, this);
    rootComponent.subscribe(&GameStateStatistics::onReachedOnFieldersChoiceRuled, this);
    rootComponent.subscribe(&GameStateStatistics::onOutRuled, this);
    rootComponent.subscribe(&GameStateStatistics::onRunScoredRuled, this);
    rootComponent.subscribe(&GameStateStatistics::onStolenBaseRuled, this);
    rootComponent.subscribe(&GameStateStatistics::onCaughtStealingRuled, this);
}

// Prepares the team's holder from its line-up and then asks for batting and pitching totals in two
// separate queries. The totals are added later, in onSeasonTotalsLoaded, so a holder may be
// without them when it is first read.
void GameStateStatistics::loadSeasonStatistics(uint32_t team, Game::DbComponent& database,
                                               const Game::DbDescriptor& save, const Lineup& lineup, bool anyTeam,
                                               int32_t seasonID, bool isPlayoffs)
{
    if (team >= kTeamCount)
        return;
    CumulativeStatistics& holder = mSeasonHolders[team];
    // Comes before the queries, which take their team id from the holder.
    lineup.initStatistics(holder, anyTeam);
    const bool home = team == kHomeTeam;
    // The callback receives only the result, so the team and the kind of totals are fixed as
    // template arguments.
    database.query(save, teamBattingStatsQuery(seasonID, isPlayoffs, holder.mTeamID),
                   home ? &GameStateStatistics::onSeasonTotalsLoaded<kHomeTeam, false>
                        : &GameStateStatistics::onSeasonTotalsLoaded<kAwayTeam, false>,
                   this);
    database.query(save, teamPitchingStatsQuery(seasonID, isPlayoffs, holder.mTeamID),
                   home ? &GameStateStatistics::onSeasonTotalsLoaded<kHomeTeam, true>
                        : &GameStateStatistics::onSeasonTotalsLoaded<kAwayTeam, true>,
                   this);
}

// Reads the rows into a blank set that carries the holder's team id and any-team flag, then folds
// that set into the holder. The batting and pitching callbacks each bring their own set, so
// neither relies on the other having run.
template <uint32_t Team, bool Pitching>
void GameStateStatistics::onSeasonTotalsLoaded(const Game::DbQueryResult* result)
{
    // A query without a result leaves the holder as the line-up prepared it.
    if (!result)
        return;
    CumulativeStatistics& holder = mSeasonHolders[Team];
    CumulativeStatistics season;
    season.mTeamID = holder.mTeamID;
    season.mAnyTeam = holder.mAnyTeam;
    if constexpr (Pitching)
        readTeamPitchingStats(*result, season);
    else
        readTeamBattingStats(*result, season);
    CumulativeStatistics::accumulate(holder, season);
}

// Computes the line from the plate appearances and runners on each call, then adds the season's
// line unless only the live one is wanted.
void GameStateStatistics::offensiveStatistics(uint32_t team, const PlayerKey& player, OffensiveStatistics& line,
                                              bool liveOnly) const
{
    // Clearing comes first because addGameBatting only adds. It also means that a team out of
    // range yields an empty line with the player's identity rather than old values.
    line = OffensiveStatistics();
    line.mIdentity = identityOf(player);
    if (team >= kTeamCount)
        return;
    addGameBatting(mBoxes[team], player, line);
    if (liveOnly)
        return;
    // A player without a season line keeps just the numbers of this game.
    if (const OffensiveStatistics* season =
            findBatting(player.scopeId, player.playerId, player.unscoped, mSeasonHolders[team]))
        addStatistics(line, *season);
}

// Works like offensiveStatistics, but from the pitcher records. Wins, losses, saves and complete
// games are missing from the live part until onGameEnding has run.
void GameStateStatistics::pitchingStatistics(uint32_t team, const PlayerKey& player, PitchingStatistics& line,
                                             bool liveOnly) const
{
    line = PitchingStatistics();
    line.mIdentity = identityOf(player);
    if (team >= kTeamCount)
        return;
    addGamePitching(mBoxes[team], player, line);
    if (liveOnly)
        return;
    if (const PitchingStatistics* season =
            findPitching(player.scopeId, player.playerId, player.unscoped, mSeasonHolders[team]))
        addStatistics(line, *season);
}

// The result has exactly kRosterSize places whatever the line-up holds: missing entries stay blank
// and entries beyond that size are dropped.
void GameStateStatistics::collectLineup(uint32_t team, std::vector<PlayerStatisticsIdentity>& lineup) const
{
    lineup.assign(kRosterSize, PlayerStatisticsIdentity());
    const Lineup* side = team < kTeamCount ? lineupOf(team) : nullptr;
    if (!side)
        return;
    const std::vector<LineupEntry>& entries = side->getEntries();
    for (uint32_t index = 0; index < kRosterSize && index < entries.size(); ++index)
        lineup[index] = identityOf(entries[index].getKey());
}

// batting[i] belongs to the player at place i of collectLineup, blank places included, so both
// lists can be read side by side.
void GameStateStatistics::collectBatting(uint32_t team, std::vector<OffensiveStatistics>& batting) const
{
    std::vector<PlayerStatisticsIdentity> lineup;
    collectLineup(team, lineup);
    batting.assign(kRosterSize, OffensiveStatistics());
    for (uint32_t index = 0; index < kRosterSize; ++index) {
        const PlayerStatisticsIdentity& id = lineup[index];
        // Rebuilds the key from the identity, in the same field order that identityOf used to take
        // it apart.
        liveOffensiveStatistics(team, {id.mTeamID, id.mPlayerID, id.mAnyTeam}, batting[index]);
    }
}

// Unlike the batting list, this one has no fixed length: it gets one line per line-up entry at the
// pitcher's position, in entry order.
void GameStateStatistics::collectPitching(uint32_t team, std::vector<PitchingStatistics>& pitching) const
{
    pitching.clear();
    // Only sets memory aside; more pitchers than this still fit.
    pitching.reserve(kSeasonPitchers);
    const Lineup* side = team < kTeamCount ? lineupOf(team) : nullptr;
    if (!side)
        return;
    for (const LineupEntry& entry : side->getEntries())
        if (entry.mPosition == kPitcherPosition)
            livePitchingStatistics(team, entry.getKey(), pitching.emplace_back());
}

// Everything is gathered in a local set and moved out at the end, so nothing that boxScore held
// before is mixed in. The season is added last, on top of the live lines.
void GameStateStatistics::buildBoxScore(uint32_t team, CumulativeStatistics& boxScore, bool liveOnly) const
{
    CumulativeStatistics built;
    collectLineup(team, built.mPlayers);
    collectBatting(team, built.mBatting);
    collectPitching(team, built.mPitching);
    if (!liveOnly && team < kTeamCount)
        CumulativeStatistics::accumulate(built, mSeasonHolders[team]);
    boxScore = std::move(built);
}

// Appends to totals without clearing them, so the caller passes a fresh object. Runs by
// half-inning come from the line score, while the run total counts the runner records that scored.
void GameStateStatistics::lineScoreTotals(uint32_t team, LineScoreTotals& totals) const
{
    if (team >= kTeamCount)
        return;
    const bool batsInTheTop = team == kAwayTeam;
    for (const LineScoreEntry& entry : mLineScore)
        if (entry.mTop == batsInTheTop)
            totals.mRuns.push_back(entry.mRuns);
    for (const PlateAppearanceRecord& record : mBoxes[team].mPlateAppearances) {
        // Relies on the enum's order: Single to HomeRun are 1 to 4, so a Walk at 5 or an
        // appearance in progress at 0 is no hit.
        const uint32_t result = uint32_t(record.mResult);
        totals.mHitsTotal += result >= uint32_t(PlateAppearanceResult::Single) &&
                             result <= uint32_t(PlateAppearanceResult::HomeRun);
    }
    for (const RunnerBoxRecord& record : mBoxes[team].mRunners)
        totals.mRunsTotal += record.mScored;
}

// The side is not stored but read from the newest half-inning, so it switches the moment
// onHalfInningStarting appends one.
uint32_t GameStateStatistics::battingTeam() const
{
    // The match starts in the top half.
    const bool top = mLineScore.empty() || mLineScore.back().mTop;
    return top ? kAwayTeam : kHomeTeam;
}

PitcherRecord* GameStateStatistics::pitcherOnTheMound() { return currentPitcher(pitchingBox()); }

PlateAppearanceRecord* GameStateStatistics::plateAppearanceAtBat() { return currentPlateAppearance(battingBox()); }

// Overwrites whatever was ruled before, so the last ruling of a play stands. Handlers that must
// not replace an earlier result check for InProgress themselves.
void GameStateStatistics::setResult(PlateAppearanceResult result)
{
    if (PlateAppearanceRecord* plateAppearance = plateAppearanceAtBat())
        plateAppearance->mResult = result;
}

// Hands the score and the runners to changePitchers as the given team sees them. At 2 to 5 the
// home lead is -3, and the away team's is 3. Without a situation both values stay 0.
void GameStateStatistics::changeTeamPitcher(uint32_t team, const PlayerKey& pitcher)
{
    int32_t lead = 0;
    uint32_t runnersOnBase = 0;
    if (const GameStateSituation* now = situation()) {
        const int32_t homeLead = int32_t(now->mHomeRuns - now->mAwayRuns);
        lead = team == kHomeTeam ? homeLead : -homeLead;
        runnersOnBase = now->mRunnerCount;
    }
    changePitchers(mBoxes[team], pitcher, lead, runnersOnBase);
}

void GameStateStatistics::onGameStarting(GameStarting)
{
    for (uint32_t team = 0; team < kTeamCount; ++team) {
        Lineup* lineup = lineupOf(team);
        if (!lineup)
            continue;
        // The batting table must be current before battingTableEntry is read below.
        lineup->rebuildBattingTable();
        TeamBox& box = mBoxes[team];
        // The starter keeps the default lead of 0 and no runners, which leaves him open to both
        // the win and the loss.
        if (const LineupEntry* starter = lineup->findAtPosition(kPitcherPosition)) {
            PitcherRecord& record = box.mPitchers.emplace_back();
            record.mPitcher = starter->getKey();
            record.mStarter = true;
        }
        // Batting orders count from 1; a place without a batter gets no slot.
        for (uint32_t order = 1; order <= Lineup::kBattingOrderSize; ++order)
            if (const LineupEntry* batter = lineup->battingTableEntry(int32_t(order)))
                box.mLineupSlots.push_back({batter->getKey(), order, false});
    }
}

// From here on battingTeam answers for the new half, and onRunScoredRuled adds its runs to this
// entry.
void GameStateStatistics::onHalfInningStarting(HalfInningStarting event)
{
    mLineScore.push_back({uint32_t(event.inning), event.top, 0});
}

// Compares the line-up's pitcher with the newest record before the batter comes up. A change that
// reached only the line-up is picked up here, while one already recorded by onSubstitutionMade
// matches and opens no second record.
void GameStateStatistics::onAtBatStarting(AtBatStarting event)
{
    const uint32_t fielding = pitchingTeam();
    if (Lineup* lineup = lineupOf(fielding)) {
        if (const LineupEntry* onTheMound = lineup->findAtPosition(kPitcherPosition)) {
            const PlayerKey pitcher = onTheMound->getKey();
            const PitcherRecord* current = currentPitcher(mBoxes[fielding]);
            if (!current || !current->mPitcher.denotesSamePlayer(pitcher))
                changeTeamPitcher(fielding, pitcher);
        }
    }
    // The remaining fields take their defaults, so the appearance starts InProgress with all
    // counts at 0.
    battingBox().mPlateAppearances.push_back({event.batter});
}

// A batter counts as faced only when the batting order moves on. Otherwise his appearance is
// removed with the pitches and swings on it, while the pitcher keeps his own counts: after 3
// pitches the batter loses them and the pitcher still has 3.
void GameStateStatistics::onAtBatEnding(AtBatEnding event)
{
    if (event.advanceBattingOrder) {
        // The empty check matters because pop_back on an empty vector is undefined.
        if (PitcherRecord* pitcher = pitcherOnTheMound())
            ++pitcher->mBattersFaced;
    } else if (!battingBox().mPlateAppearances.empty()) {
        // The half ended with the batter still up: he leads off the next one, and this did not count.
        battingBox().mPlateAppearances.pop_back();
    }
}

// Besides the count itself, the first pitch decides how changePitchers acts: from then on a new
// pitcher gets his own record instead of taking over this one.
void GameStateStatistics::onPitchStarted(PitchStarted)
{
    if (PitcherRecord* pitcher = pitcherOnTheMound())
        ++pitcher->mPitches;
    if (PlateAppearanceRecord* plateAppearance = plateAppearanceAtBat())
        ++plateAppearance->mPitchesSeen;
}

// Counts the swing whatever comes of it; a miss is added to mSwingingStrikes by onStrikeRuled.
void GameStateStatistics::onBatterSwung(BatterSwung)
{
    if (PlateAppearanceRecord* plateAppearance = plateAppearanceAtBat())
        ++plateAppearance->mSwings;
}

void GameStateStatistics::onStrikeRuled(StrikeRuled event)
{
    if (event.kind == int32_t(StrikeKind::Swinging))
        if (PlateAppearanceRecord* plateAppearance = plateAppearanceAtBat())
            ++plateAppearance->mSwingingStrikes;
    // A foul is the batter's strike, not one the pitcher threw.
    if (event.kind == int32_t(StrikeKind::Called) || event.kind == int32_t(StrikeKind::Swinging))
        if (PitcherRecord* pitcher = pitcherOnTheMound())
            ++pitcher->mStrikes;
}

void GameStateStatistics::onBallRuled(BallRuled)
{
    if (PitcherRecord* pitcher = pitcherOnTheMound())
        ++pitcher->mBalls;
}

// Contact counts as a strike for the pitcher here, because onStrikeRuled credits him with called
// and swinging strikes only.
void GameStateStatistics::onBallHit(BallHit)
{
    if (PitcherRecord* pitcher = pitcherOnTheMound())
        ++pitcher->mStrikes;
}

void GameStateStatistics::onBaseOnBallsRuled(BaseOnBallsRuled)
{
    setResult(PlateAppearanceResult::Walk);
    if (PitcherRecord* pitcher = pitcherOnTheMound())
        ++pitcher->mWalks;
}

// The pitch that hits the batter goes into the pitcher's balls as well as his hit batsmen.
void GameStateStatistics::onHitByPitchRuled(HitByPitchRuled)
{
    setResult(PlateAppearanceResult::HitByPitch);
    if (PitcherRecord* pitcher = pitcherOnTheMound()) {
        ++pitcher->mHitBatsmen;
        ++pitcher->mBalls;
    }
}

void GameStateStatistics::onHitRuled(HitRuled event)
{
    PitcherRecord* pitcher = pitcherOnTheMound();
    // The number of bases doubles as the enum value, 1 for Single up to 4 for HomeRun; the range
    // check keeps other numbers from being cast. A double ruled as 1 and then 2 ends as Double.
    if (event.bases >= 1 && event.bases <= 4) {
        setResult(PlateAppearanceResult(event.bases));
        if (pitcher && event.bases == 4)
            ++pitcher->mHomeRunsAllowed;
    }
    // A play posts a ruling at every base the batter reaches; it is one hit.
    if (pitcher && event.firstHitOfPlay)
        ++pitcher->mHitsAllowed;
}

void GameStateStatistics::onReachedOnErrorRuled(ReachedOnErrorRuled)
{
    setResult(PlateAppearanceResult::ReachedOnError);
}

void GameStateStatistics::onReachedOnFieldersChoiceRuled(ReachedOnFieldersChoiceRuled)
{
    setResult(PlateAppearanceResult::FieldersChoice);
}

// Counts the out for the pitcher whatever its kind, but lets it decide the plate appearance only
// in some cases. A strikeout always sets the result; the other kinds handled here fill it only if
// nothing was ruled yet, so a batter who singled keeps his hit when a runner is put out later in
// the play.
void GameStateStatistics::onOutRuled(OutRuled event)
{
    PlateAppearanceRecord* plateAppearance = plateAppearanceAtBat();
    const bool undecided = plateAppearance && plateAppearance->mResult == PlateAppearanceResult::InProgress;
    PitcherRecord* pitcher = pitcherOnTheMound();
    const GameStateSituation* now = situation();
    switch (event.kind) {
    case int32_t(OutKind::Strikeout):
        setResult(PlateAppearanceResult::Strikeout);
        if (pitcher)
            ++pitcher->mStrikeouts;
        break;
    case int32_t(OutKind::ForceOut):
    case int32_t(OutKind::BattedBallCaught):
    case int32_t(OutKind::InfieldFly):
        if (undecided)
            plateAppearance->mResult = PlateAppearanceResult::OutInPlay;
        break;
    case int32_t(OutKind::TaggedBetweenBases):
    // Without a situation the play is taken to be the batter's.
    case int32_t(OutKind::PassedPrecedingRunner):
        // A runner put out while the play goes on after the pitch is not the batter's doing.
        if (undecided && !(now && now->mPlayAfterPitch))
            plateAppearance->mResult = PlateAppearanceResult::OutInPlay;
        break;
    default: break;
    }
    if (pitcher)
        ++pitcher->mOutsRecorded;
}

// One run is entered in up to four places: the current half-inning, the batter's runs batted in,
// the runner's record and the responsible pitcher's line. If one pitcher put the runner on and
// another is now on the mound, the first is charged.
void GameStateStatistics::onRunScoredRuled(RunScoredRuled event)
{
    if (!mLineScore.empty())
        ++mLineScore.back().mRuns;
    if (PlateAppearanceRecord* plateAppearance = plateAppearanceAtBat())
        ++plateAppearance->mRunsBattedIn;
    RunnerBoxRecord* runner = findRunner(battingBox(), event.player);
    // findRunner returns the latest time on base, so a player who scored earlier in the game does
    // not have his old record marked again.
    if (runner)
        runner->mScored = true;
    // Without the runner's record the run is charged to the pitcher on the mound.
    PitcherRecord* pitcher = runner ? findPitcher(pitchingBox(), runner->mResponsiblePitcher) : pitcherOnTheMound();
    if (pitcher) {
        ++pitcher->mRunsAllowed;
        ++pitcher->mEarnedRuns;
    }
}

// The pitcher is noted now, because by the time the run scores another one may be on the mound.
void GameStateStatistics::onBaserunnerAdded(BaserunnerAdded event)
{
    RunnerBoxRecord& runner = battingBox().mRunners.emplace_back();
    runner.mRunner = event.runner;
    if (const PitcherRecord* pitcher = pitcherOnTheMound())
        runner.mResponsiblePitcher = pitcher->mPitcher;
}

// A runner without a record is passed over, as there is nothing to count the base on.
void GameStateStatistics::onStolenBaseRuled(StolenBaseRuled event)
{
    if (RunnerBoxRecord* runner = findRunner(battingBox(), event.player))
        ++runner->mStolenBases;
}

void GameStateStatistics::onCaughtStealingRuled(CaughtStealingRuled event)
{
    if (RunnerBoxRecord* runner = findRunner(battingBox(), event.runner))
        runner->mCaughtStealing = true;
}

// Uses the team named by the event rather than the batting side, as either team may make a change.
// The role decides which live record is touched; whatever the role, the incoming player gets a
// line-up slot.
void GameStateStatistics::onSubstitutionMade(SubstitutionMade event)
{
    if (!isTeam(event.team))
        return;
    const uint32_t team = uint32_t(event.team);
    TeamBox& box = mBoxes[team];
    const PlayerKey& incoming = event.change.incoming;
    switch (SubstitutionRole(event.role)) {
    // The appearance passes to the new batter together with the pitches and swings already on it.
    case SubstitutionRole::Batter:
        if (PlateAppearanceRecord* plateAppearance = currentPlateAppearance(box))
            plateAppearance->mBatter = incoming;
        break;
    case SubstitutionRole::Baserunner:
        // The new runner inherits the responsible pitcher, so a run he scores is charged to the
        // one who let the first man on. The outgoing runner's record stays with his steals.
        if (const RunnerBoxRecord* outgoing = findRunner(box, event.change.outgoing)) {
            // A copy, because push_back may move the vector that outgoing points into.
            const PlayerKey responsible = outgoing->mResponsiblePitcher;
            box.mRunners.push_back({incoming, responsible});
        }
        break;
    case SubstitutionRole::Pitcher: changeTeamPitcher(team, incoming); break;
    default: break;
    }
    // Stays 0 if the line-up has no entry for the incoming player.
    uint32_t battingOrder = 0;
    if (const Lineup* lineup = lineupOf(team))
        for (const LineupEntry& entry : lineup->getEntries())
            if (entry.getKey().denotesSamePlayer(incoming)) {
                battingOrder = uint32_t(entry.mBattingOrder);
                break;
            }
    box.mLineupSlots.push_back({incoming, battingOrder, true});
}

// Runs after the play's rulings, since creditSacrifice only changes an appearance already marked
// as an out in play or reached on an error. It gathers what the ball, the situation and the runner
// table say about this play, and does nothing without a batter's record or the root state.
void GameStateStatistics::onPlayEndScheduled(PlayEndScheduled)
{
    PlateAppearanceRecord* plateAppearance = plateAppearanceAtBat();
    const GameStateRoot* root = getGameStateRoot();
    if (!plateAppearance || !root)
        return;
    const GameStateSituation& now = root->getSituation();
    const GameStateBall& ball = root->getBall();
    SacrificeFacts play;
    play.mPredictionValid = ball.mHitPrediction.valid;
    play.mContactDistance = ball.mHitPrediction.contactDistance;
    play.mRunsThisPlay = now.mRunsThisPlay;
    play.mOuts = now.mOuts;
    play.mOutsThisPlay = now.mOutsThisPlay;
    play.mBuntContact = ball.mBuntContact;
    play.mRunnerChangedBase = root->getRunnerTable().hasRunnerChangedBase();
    creditSacrifice(*plateAppearance, play);
}

// Until this has run, pitchers have no decisions and none is marked as having finished the game.
// Without a situation the score is taken as 0 to 0.
void GameStateStatistics::onGameEnding(GameEnding)
{
    const GameStateSituation* now = situation();
    assignPitchingDecisions(mBoxes[kHomeTeam], mBoxes[kAwayTeam], now ? now->mHomeRuns : 0, now ? now->mAwayRuns : 0);
}

} // namespace Vornak::dov
