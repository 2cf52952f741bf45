/*
 * Decides whether a computer-run side changes its batter, a runner or its pitcher, and carries out
 * such a change. Each decision gathers candidates from a roster built over the side's line-up,
 * turns ratings and game state into a chance, and compares that with a draw from the global random
 * state. Success posts an AISubstitution with the two players' entries and does not itself swap
 * them. carryOutSubstitution takes that event, checks the entries against its own side's line-up
 * and makes the exchange.
 */
#include "game/match/computer/ComputerSubstitutions.h"

#include <algorithm>
#include <array>
#include <span>

#include "base/GlobalRandomState.h"
#include "game/match/computer/GamePressure.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/Roster.h"
#include "game/match/state/RunnerTable.h"
#include "game/season/teams/PlayerRatings.h"

namespace Vornak::dov {

namespace {

// The runner table never holds more than the batter-runner and three runners, and one scoring.
constexpr uint32_t kMaxRunners = 5;

// Returns a pointer into the line-up itself, or null when no entry matches. Entries with player ID
// 0 are passed over before their key is compared.
LineupEntry* findEntry(Lineup& lineup, const PlayerKey& key)
{
    for (LineupEntry& entry : lineup.getEntries()) {
        if (entry.mPlayerID != 0 && entry.getKey().denotesSamePlayer(key))
            return &entry;
    }
    return nullptr;
}

float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

float drawChance() { return randomFloat01(getGlobalRandomState()); }

// Stays 0 up to the halfway point and is 1 from 80% of the game, so no pinch hitter or runner
// appears in the first half; progress 0.65 gives 0.5.
float lateFactor(const GameStateSituation& situation) { return clamp01((gameProgress(situation) - 0.5f) / 0.3f); }

// What a substitute adds, scaled down and shifted by the batting side's count pressure.
float substituteValue(float gain, const GameStateSituation& situation)
{
    // A gain of 0.5 at pressure 0.8 is worth 0.05 + 0.03 = 0.08. The result can be negative, which
    // then means no change, as it cannot exceed a draw of 0 or more.
    return gain * 0.1f + (battingPressure(situation) - 0.5f) * 0.1f;
}

struct BestCandidate {
    LineupEntry* mEntry = nullptr;
    // Low enough that a candidate worse than the current player still fills the entry, so a
    // non-empty bench yields a non-null one.
    float mGain = -1000.0f;
};

// Only a strictly larger gain replaces the best so far: ties keep the earlier candidate.
template <typename Gain>
BestCandidate findBest(const Roster::EntryList& candidates, Gain gain)
{
    BestCandidate best;
    for (LineupEntry* candidate : candidates) {
        const float value = gain(*candidate);
        if (value > best.mGain)
            best = {candidate, value};
    }
    return best;
}

bool isOnLineup(Lineup& lineup, const LineupEntry* entry)
{
    // Comparing addresses turns away an entry of another line-up that has the same index. The
    // index is read through the pointer first, so the entry must still exist.
    const auto& entries = lineup.getEntries();
    return entry && entry->mRosterIndex < entries.size() && &entries[entry->mRosterIndex] == entry;
}

} // namespace

int32_t sideOf(const GameStateTeamRecord& record) { return record.mIsHome ? 0 : 1; }

bool decidePinchHitter(GameStateRoot& root)
{
    const GameStateTeams& teams = root.getTeams();
    const GameStateTeamRecord& batting = teams.getBattingRecord();
    if (!teams.mPlayStarted || !batting.mTeam)
        return false;
    Lineup& lineup = batting.mTeam->mLineup;
    Roster roster(lineup);
    const Roster::EntryList& bench = roster.collectAvailablePositionPlayers();
    LineupEntry* batter = lineup.currentBatter();
    if (bench.empty() || !batter)
        return false;

    const PlayerRatings current = currentRatings(*batter);
    const BestCandidate best = findBest(bench, [&](const LineupEntry& candidate) {
        const PlayerRatings ratings = currentRatings(candidate);
        return (ratings.mPower - current.mPower) + (ratings.mContact - current.mContact);
    });
    const GameStateSituation& situation = root.getSituation();
    float chance = lateFactor(situation) * substituteValue(best.mGain, situation);
    if (batter->isPitcher())
        chance = 0.0f;
    // The draw is taken even when the chance was set to 0 for a pitcher at bat.
    if (!(chance > drawChance()))
        return false;
    root.post(AISubstitution(sideOf(batting), best.mEntry, batter));
    return true;
}

bool decidePinchRunner(GameStateRoot& root, std::span<LineupEntry* const> runners)
{
    const GameStateTeams& teams = root.getTeams();
    const GameStateTeamRecord& batting = teams.getBattingRecord();
    if (!teams.mPlayStarted || !batting.mTeam)
        return false;
    Lineup& lineup = batting.mTeam->mLineup;
    Roster roster(lineup);
    const Roster::EntryList& bench = roster.collectAvailablePositionPlayers();
    if (bench.empty() || runners.empty())
        return false;

    const GameStateSituation& situation = root.getSituation();
    const int32_t battingRuns = int32_t(situation.mTopHalf ? situation.mAwayRuns : situation.mHomeRuns);
    const int32_t fieldingRuns = int32_t(situation.mTopHalf ? situation.mHomeRuns : situation.mAwayRuns);
    const int32_t lead = battingRuns - fieldingRuns;
    // Starts at the batter-runner's end and posts at most one change per call. A runner costs a
    // draw only if the bench has someone fast enough to replace him.
    for (uint32_t i = 0; i < runners.size(); ++i) {
        LineupEntry* runner = runners[i];
        if (!runner)
            continue;
        const float speed = currentRatings(*runner).mSpeed;
        const BestCandidate best = findBest(
            bench, [speed](const LineupEntry& candidate) { return currentRatings(candidate).mSpeed - speed; });
        if (best.mGain < 0.2f)
            continue;
        float chance = lateFactor(situation) * substituteValue(best.mGain, situation);
        // Runs still needed behind this runner: he is the tying run at 0, the winning run at 1.
        const int32_t k = int32_t(situation.mRunnerCount) - int32_t(i) + lead;
        // With three runners and the side one run down, the lead runner (i = 2) gives 3 - 2 - 1 =
        // 0 and the one behind him 1. The span must match the situation's runner count, or the
        // boosts land on the wrong runner.
        if (k == 0)
            chance *= 4.0f;
        else if (k == 1)
            chance *= 2.5f;
        if (runner->isPitcher())
            chance = 0.0f;
        if (chance > drawChance()) {
            root.post(AISubstitution(sideOf(batting), best.mEntry, runner));
            return true;
        }
    }
    return false;
}

bool decidePinchRunner(GameStateRoot& root)
{
    const GameStateTeamRecord& batting = root.getTeams().getBattingRecord();
    if (!batting.mTeam)
        return false;
    const RunnerTable& table = root.getRunnerTable();
    std::array<LineupEntry*, kMaxRunners> runners{};
    const uint32_t count = std::min(table.getCount(), kMaxRunners);
    // A runner who is not found stays in the array as null, so the others keep their table
    // positions, which the tying-run sum depends on.
    for (uint32_t i = 0; i < count; ++i)
        runners[i] = findEntry(batting.mTeam->mLineup, table[i].key);
    return decidePinchRunner(root, std::span<LineupEntry* const>(runners.data(), count));
}

bool decidePitchingChange(GameStateRoot& root)
{
    const GameStateTeams& teams = root.getTeams();
    const GameStateTeamRecord& fielding = teams.getFieldingRecord();
    if (!teams.mPlayStarted || !fielding.mTeam)
        return false;
    Lineup& lineup = fielding.mTeam->mLineup;
    LineupEntry* pitcher = lineup.findAtPosition(kPitcherPosition);
    if (!pitcher)
        return false;
    Roster roster(lineup);
    const Roster::EntryList& relievers = roster.collectAvailablePitchers(PitcherRole::Reliever);
    const Roster::EntryList& closers = roster.collectAvailablePitchers(PitcherRole::Closer);
    const Roster::EntryList& starters = roster.collectAvailablePitchers(PitcherRole::Starter);

    const GameStateSituation& situation = root.getSituation();
    const float pressure = pitchingPressure(situation);
    float chance = 0.0f;
    if (!relievers.empty() || !closers.empty() || !starters.empty()) {
        const float fatigue = pitcher->mSkills.mFatigue;
        const float mojo = currentRatings(*pitcher).mMojo;
        // Tiredness alone (from 0.6), or poor form once somewhat tired and under pressure.
        const float tired = clamp01((fatigue - 0.6f) / 0.32f);
        const float outOfForm = clamp01((mojo - 0.25f) / -0.25f);
        const float wearing = clamp01((fatigue - 0.3f) / 0.3f);
        const float pressed = clamp01((pressure - 0.3f) / 0.3f);
        // Fatigue 0.76 alone gives 0.5 * 0.5 = 0.25, and 0.92 or more gives 1. Poor form adds at
        // most 0.3, and nothing unless mojo is under 0.25 and both fatigue and pressure are over
        // 0.3.
        chance = tired * tired + pressed * (outOfForm * outOfForm * 0.3f * wearing);
    }
    if (!(chance > drawChance()))
        return false;

    LineupEntry* reliever = nullptr;
    // The closer's chance runs from 0 at pressure 0.5 to 1 at full pressure, so 0.75 gives 0.5.
    // This second draw is skipped when there is no closer.
    if (!closers.empty() && clamp01((pressure - 0.5f) * 2.0f) > drawChance())
        reliever = closers.front();
    if (!reliever) {
        // A closer who lost that draw can still be picked here if there is no reliever.
        const Roster::EntryList& pool = !relievers.empty() ? relievers : !closers.empty() ? closers : starters;
        if (pool.empty())
            return false;
        reliever = pool[randomChoice(getGlobalRandomState(), uint32_t(pool.size()))];
    }
    root.post(AISubstitution(sideOf(fielding), reliever, pitcher));
    return true;
}

bool carryOutSubstitution(GameStateTeams& teams, int32_t controllerSide, const AISubstitution& event)
{
    if (event.team != controllerSide)
        return false;
    GameStateTeamRecord& record = controllerSide == 0 ? teams.getHome() : teams.getAway();
    if (!record.mTeam)
        return false;
    Lineup& lineup = record.mTeam->mLineup;
    // Both entries must belong to this side before their indices are used, because an index alone
    // does not tell which line-up it came from.
    if (!isOnLineup(lineup, event.incoming) || !isOnLineup(lineup, event.outgoing))
        return false;
    return lineup.substitute(event.incoming->mRosterIndex, event.outgoing->mRosterIndex, true);
}

} // namespace Vornak::dov
