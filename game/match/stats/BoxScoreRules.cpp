/*
 * Reads and updates the record vectors of a TeamBox and keeps no state of its own. During play the
 * lookups hand out pointers into those vectors, while changePitchers and creditSacrifice rewrite
 * the newest records. assignPitchingDecisions belongs at the end of the game, since it closes the
 * last pitchers' records and then picks win, loss and save from the leads at entry and exit.
 * addGameBatting and addGamePitching turn the records into counters; games finished, complete
 * games and shutouts show up there only after that closing step.
 */
#include "game/match/stats/BoxScoreRules.h"

#include <algorithm>

namespace Vornak::dov {

namespace {

constexpr float kSacrificeFlyDistance = 50.0f;

// The pointer goes into the vector itself, so it must not be kept across an append, which may move
// the records.
template <typename Record>
Record* lastOf(std::vector<Record>& records)
{
    return records.empty() ? nullptr : &records.back();
}

// A pitcher who was not relieved still has the default exit lead of 0, so the final margin has to
// be filled in before the decisions are searched.
void finishGame(TeamBox& box, int32_t margin)
{
    if (PitcherRecord* last = currentPitcher(box)) {
        last->mLeadOnExit = margin;
        last->mFinishedGame = true;
    }
}

// From the last pitcher back, the first whose time on the mound held the turn of the game.
template <typename Turned>
void decideFromTheEnd(TeamBox& box, PitchingDecision decision, Turned turned)
{
    // Example for a win: the starter leaves 2 ahead, the second man enters at 2 and leaves tied at
    // 0, the third enters at 0 and ends 1 ahead. From the back the third man is found first,
    // although the starter also went from 0 to 2. With no match nobody gets the decision.
    const auto found = std::find_if(box.mPitchers.rbegin(), box.mPitchers.rend(), turned);
    if (found != box.mPitchers.rend())
        found->mDecision = decision;
}

bool earnedSave(const PitcherRecord& closer)
{
    if (closer.mDecision == PitchingDecision::Win || closer.mOutsRecorded == 0)
        return false;
    // Signed 64 bits let a negative lead compare correctly with the unsigned runner count.
    // Entering 4 ahead with 2 on base needs a single out, as 4 <= 2 + 2; entering 4 ahead with
    // nobody on needs 9 outs.
    const int64_t lead = closer.mLeadOnEntry;
    return (lead <= 3 && closer.mOutsRecorded >= 3) || lead <= int64_t(closer.mRunnersOnEntry) + 2 ||
           closer.mOutsRecorded >= 9;
}

} // namespace

PlayerStatisticsIdentity identityOf(const PlayerKey& key)
{
    return {key.scopeId, key.playerId, key.unscoped};
}

RunnerBoxRecord* findRunner(TeamBox& box, const PlayerKey& runner)
{
    const auto found = std::find_if(box.mRunners.rbegin(), box.mRunners.rend(),
                                    [&](const RunnerBoxRecord& record) { return record.mRunner.denotesSamePlayer(runner); });
    return found == box.mRunners.rend() ? nullptr : &*found;
}

PitcherRecord* findPitcher(TeamBox& box, const PlayerKey& pitcher)
{
    const auto found = std::find_if(box.mPitchers.begin(), box.mPitchers.end(), [&](const PitcherRecord& record) {
        return record.mPitcher.denotesSamePlayer(pitcher);
    });
    return found == box.mPitchers.end() ? currentPitcher(box) : &*found;
}

PitcherRecord* currentPitcher(TeamBox& box) { return lastOf(box.mPitchers); }

PlateAppearanceRecord* currentPlateAppearance(TeamBox& box) { return lastOf(box.mPlateAppearances); }

void changePitchers(TeamBox& box, const PlayerKey& pitcher, int32_t lead, uint32_t runnersOnBase)
{
    PitcherRecord* current = currentPitcher(box);
    // Lead, runners on entry and starter flag stay as they were, so a man who replaces the starter
    // before the first pitch counts as the starter himself.
    if (current && current->mPitches == 0) {
        current->mPitcher = pitcher;
        return;
    }
    // The old record is closed before emplace_back, which may move the vector and leave current
    // dangling.
    if (current) {
        current->mLeadOnExit = lead;
        current->mFinishedGame = false;
    }
    PitcherRecord& entering = box.mPitchers.emplace_back();
    entering.mPitcher = pitcher;
    entering.mRunnersOnEntry = runnersOnBase;
    entering.mLeadOnEntry = lead;
}

void creditSacrifice(PlateAppearanceRecord& plateAppearance, const SacrificeFacts& play)
{
    const bool outInPlay = plateAppearance.mResult == PlateAppearanceResult::OutInPlay;
    if (outInPlay && play.mPredictionValid && play.mContactDistance > kSacrificeFlyDistance && play.mRunsThisPlay > 0) {
        plateAppearance.mResult = PlateAppearanceResult::SacrificeFly;
        return;
    }
    // An error can become a bunt sacrifice but not a fly. With 2 outs now and 1 of them on this
    // play, 2 < 1 + 2 holds, as one was out before; with 3 and 1, 3 < 3 fails.
    const bool onError = plateAppearance.mResult == PlateAppearanceResult::ReachedOnError;
    // Outs before the play, counted without going below zero.
    const bool underTwoOutsBefore = play.mOuts < play.mOutsThisPlay + 2;
    if ((outInPlay || onError) && play.mBuntContact && underTwoOutsBefore &&
        (play.mRunsThisPlay > 0 || play.mRunnerChangedBase))
        plateAppearance.mResult = PlateAppearanceResult::SacrificeBunt;
}

void assignPitchingDecisions(TeamBox& home, TeamBox& away, uint32_t homeRuns, uint32_t awayRuns)
{
    // The unsigned difference wraps and the cast restores its sign: 3 to 5 gives -2 for home and 2
    // for away.
    const int32_t homeMargin = int32_t(homeRuns - awayRuns);
    finishGame(home, homeMargin);
    finishGame(away, -homeMargin);

    const bool awayWon = awayRuns > homeRuns;
    TeamBox& winner = awayWon ? away : home;
    TeamBox& loser = awayWon ? home : away;
    decideFromTheEnd(winner, PitchingDecision::Win,
                     [](const PitcherRecord& record) { return record.mLeadOnEntry <= 0 && record.mLeadOnExit > 0; });
    decideFromTheEnd(loser, PitchingDecision::Loss,
                     [](const PitcherRecord& record) { return record.mLeadOnEntry >= 0 && record.mLeadOnExit < 0; });
    // Has to follow the win, because earnedSave turns down a closer who already holds it.
    if (PitcherRecord* closer = currentPitcher(winner); closer && earnedSave(*closer))
        closer->mDecision = PitchingDecision::Save;
}

// Adds to the line without clearing it, so the caller resets it first. A single, a walk, a
// strikeout and a sacrifice fly give 2 at-bats, 1 hit and 1 game.
void addGameBatting(const TeamBox& box, const PlayerKey& player, OffensiveStatistics& line)
{
    bool played = false;
    for (const PlateAppearanceRecord& record : box.mPlateAppearances) {
        if (!record.mBatter.denotesSamePlayer(player))
            continue;
        const uint32_t result = uint32_t(record.mResult);
        // Several finished appearances still make one game, and one that is only in progress makes
        // none.
        played |= result != 0;
        line.mRbi += record.mRunsBattedIn;
        switch (record.mResult) {
        case PlateAppearanceResult::Single:
        case PlateAppearanceResult::Double:
        case PlateAppearanceResult::Triple:
        case PlateAppearanceResult::HomeRun:
            ++line.mAtBats;
            ++line.mHits;
            line.mDoubles += record.mResult == PlateAppearanceResult::Double;
            line.mTriples += record.mResult == PlateAppearanceResult::Triple;
            line.mHomeruns += record.mResult == PlateAppearanceResult::HomeRun;
            break;
        case PlateAppearanceResult::Walk: ++line.mBaseOnBalls; break;
        case PlateAppearanceResult::HitByPitch: ++line.mHitByPitch; break;
        case PlateAppearanceResult::Strikeout:
            ++line.mAtBats;
            ++line.mStrikeOuts;
            break;
        case PlateAppearanceResult::OutInPlay:
        case PlateAppearanceResult::ReachedOnError:
        case PlateAppearanceResult::FieldersChoice: ++line.mAtBats; break;
        case PlateAppearanceResult::SacrificeFly: ++line.mSacrificeFlies; break;
        case PlateAppearanceResult::SacrificeBunt: ++line.mSacrificeHits; break;
        case PlateAppearanceResult::InProgress: break;
        }
    }
    line.mGamesBatting += played;
    // A player gets a new record each time he is put on base, so his runs and steals are summed
    // over all of them.
    for (const RunnerBoxRecord& record : box.mRunners) {
        if (!record.mRunner.denotesSamePlayer(player))
            continue;
        line.mRuns += record.mScored;
        line.mCaughtStealing += record.mCaughtStealing;
        line.mStolenBases += record.mStolenBases;
    }
}

void addGamePitching(const TeamBox& box, const PlayerKey& player, PitchingStatistics& line)
{
    for (const PitcherRecord& record : box.mPitchers) {
        if (!record.mPitcher.denotesSamePlayer(player))
            continue;
        // mFinishedGame is set when the decisions are assigned, so a starter still pitching has no
        // complete game or shutout yet.
        const bool complete = record.mStarter && record.mFinishedGame;
        ++line.mGames;
        line.mGamesStarted += record.mStarter;
        line.mGamesFinished += record.mFinishedGame;
        line.mCompleteGames += complete;
        line.mShutouts += complete && record.mRunsAllowed == 0;
        line.mOutsPitched += record.mOutsRecorded;
        line.mWins += record.mDecision == PitchingDecision::Win;
        line.mLosses += record.mDecision == PitchingDecision::Loss;
        line.mSaves += record.mDecision == PitchingDecision::Save;
        line.mHits += record.mHitsAllowed;
        line.mRunsAllowed += record.mRunsAllowed;
        line.mEarnedRuns += record.mEarnedRuns;
        line.mHomeRuns += record.mHomeRunsAllowed;
        line.mBaseOnBalls += record.mWalks;
        line.mStrikeOuts += record.mStrikeouts;
        line.mBattersHitByPitch += record.mHitBatsmen;
        line.mBattersFaced += record.mBattersFaced;
        line.mTotalPitches += record.mPitches;
    }
}

} // namespace Vornak::dov
