/*
 * Plays a game between computer teams by random draws and gathers the line-ups it needs first.
 * Reads are answered step by step into the two line-ups; the last stage then rebuilds the state,
 * creates the statistics records and hands everything to the simulator, which plays half after
 * half and credits the pitchers' decisions at the end. Line-ups, score and counters live in one
 * shared state, and the simulator keeps pointers into its records, so the records must stay in
 * place during play. Since the random state is advanced draw by draw, adding, dropping or
 * reordering a draw changes the rest of the game.
 */
#include "game/season/records/SimulatedSeasonGame.h"

#include <algorithm>

#include "engine/core/containers/PString.h"
#include "game/season/records/QueryRunner.h"

namespace Vornak::dov {

namespace {

// Game skills are 0.6 of the ratings; the model works on the ratings.
constexpr float kRatingFromSkill = 1.6666666f;
constexpr int32_t kStarterRole = 1;
// Bullpen roles, compared with the secondary position of an entry whose primary position is
// pitcher.
constexpr int32_t kRelieverRole = 2;
constexpr int32_t kCloserRole = 3;

// Undoes the 0.6 scale once per plate appearance: a skill of 0.3 becomes a rating of about 0.5,
// the midpoint at which the (rating - 0.5) terms of the model vanish.
struct Ratings {
    explicit Ratings(const LineupEntry& entry)
        : power(entry.skill(Skill::Power) * kRatingFromSkill), contact(entry.skill(Skill::Contact) * kRatingFromSkill),
          speed(entry.skill(Skill::Speed) * kRatingFromSkill), velocity(entry.skill(Skill::Velocity) * kRatingFromSkill),
          junk(entry.skill(Skill::Junk) * kRatingFromSkill), accuracy(entry.skill(Skill::Accuracy) * kRatingFromSkill)
    {
    }
    float power, contact, speed, velocity, junk, accuracy;
};

// Dereferences the lookup unchecked, so the record must exist. isPlayable checks this for the
// entries whose primary position is pitcher, bench included.
PitchingStatistics& pitchingOf(CumulativeStatistics& batch, const LineupEntry& entry)
{
    return *findPitching(entry.mSideID, entry.mPlayerID, entry.mAnyTeam, batch);
}

// Needs an existing record too; isPlayable has looked one up for each entry of the line-up.
OffensiveStatistics& battingOf(CumulativeStatistics& batch, const LineupEntry& entry)
{
    return *findBatting(entry.mSideID, entry.mPlayerID, entry.mAnyTeam, batch);
}

// Collected afresh from the current game states, so a pitcher who has left the bench is no longer
// a candidate. The pointers refer to the line-up's own entries.
std::vector<LineupEntry*> benchPitchersOfRole(Lineup& lineup, int32_t role)
{
    std::vector<LineupEntry*> pitchers;
    for (LineupEntry& entry : lineup.getEntries()) {
        if (entry.mGameState == GameState::Bench && entry.mPrimaryPositionID == kPitcherPosition &&
            entry.mSecondaryPositionID == role)
            pitchers.push_back(&entry);
    }
    return pitchers;
}

// The model's requirements, checked before the first draw so that a broken line-up plays nothing.
bool isPlayable(Lineup& lineup, CumulativeStatistics& batch)
{
    const LineupEntry* pitcher = lineup.findAtPosition(kPitcherPosition);
    if (!pitcher)
        return false;
    // An order held by two entries passes; only a missing one is refused.
    for (int32_t order = 1; order <= 9; ++order) {
        if (std::none_of(lineup.getEntries().begin(), lineup.getEntries().end(),
                         [order](const LineupEntry& entry) { return entry.mBattingOrder == order; }))
            return false;
    }
    for (const LineupEntry& entry : lineup.getEntries()) {
        if (!findBatting(entry.mSideID, entry.mPlayerID, entry.mAnyTeam, batch))
            return false;
        if (entry.mPrimaryPositionID == kPitcherPosition &&
            !findPitching(entry.mSideID, entry.mPlayerID, entry.mAnyTeam, batch))
            return false;
    }
    // The slot is where the first plate appearance starts, so it has to name one of the nine
    // orders just checked.
    return lineup.getCurrentBattingSlot() >= 1 && lineup.getCurrentBattingSlot() <= 9;
}

class GameSimulator {
public:
    GameSimulator(SimulatedGameState& state, RandomState& random) : mState(state), mRandom(random) {}

    void play(uint32_t innings)
    {
        // The starters are fixed before a change can happen. Their appearance is counted here, a
        // reliever's in bringIn.
        for (uint32_t side : {kHomeSide, kAwaySide}) {
            LineupEntry& starter = *lineup(side).findAtPosition(kPitcherPosition);
            mStarters[side] = &pitchingOf(batch(side), starter);
            ++mStarters[side]->mGames;
            ++mStarters[side]->mGamesStarted;
        }
        // Innings count from 0 and the test comes before each one. With 9 innings, a 4-4 score
        // when inning reaches 9 plays a tenth, while 5-4 stops. Both halves of an inning are
        // played in full, so the home side bats even when it already leads.
        for (uint32_t inning = 0;; ++inning) {
            if (inning >= innings && mState.mRuns[kHomeSide] != mState.mRuns[kAwaySide])
                break;
            playHalf(inning, kHomeSide, kAwaySide);
            playHalf(inning, kAwaySide, kHomeSide);
        }
        decide();
        countGamesBatted();
    }

private:
    Lineup& lineup(uint32_t side) { return *mState.mLineups[side]; }
    CumulativeStatistics& batch(uint32_t side) { return mState.mStatistics[side]; }
    float draw() { return randomFloat01(mRandom); }

    // The candidates must not be empty, as their count is the divisor. A draw is spent even on a
    // single candidate.
    void bringIn(uint32_t pitching, LineupEntry& current, const std::vector<LineupEntry*>& candidates)
    {
        LineupEntry& incoming = *candidates[randomUint32(mRandom) % candidates.size()];
        lineup(pitching).substitute(incoming.mRosterIndex, current.mRosterIndex, true);
        ++pitchingOf(batch(pitching), incoming).mGames;
    }

    void changePitcher(uint32_t inning, uint32_t pitching, uint32_t batting)
    {
        LineupEntry& current = *lineup(pitching).findAtPosition(kPitcherPosition);
        std::vector<LineupEntry*> closers = benchPitchersOfRole(lineup(pitching), kCloserRole);
        if (!closers.empty()) {
            // The lead is seen from the fielding side. The draw is spent whenever a closer is on
            // the bench, even if his chance is 0.
            if (draw() < closerEntryChance(inning, mState.mRuns[pitching] - mState.mRuns[batting])) {
                bringIn(pitching, current, closers);
                return;
            }
        }
        const PitchingStatistics& record = pitchingOf(batch(pitching), current);
        // The starter is recognised by the address of his record, which selects the slower of the
        // two fatigue curves. At 0 pitches the chance is 0, so he stays in for his first half.
        if (draw() >= reliefChance(record.mTotalPitches, &record == mStarters[pitching]))
            return;
        const std::vector<LineupEntry*> relievers = benchPitchersOfRole(lineup(pitching), kRelieverRole);
        closers = benchPitchersOfRole(lineup(pitching), kCloserRole);
        // Relievers go before closers; with neither on the bench the tired pitcher carries on.
        if (!relievers.empty())
            bringIn(pitching, current, relievers);
        else if (!closers.empty())
            bringIn(pitching, current, closers);
    }

    // Call it after the runs are added, since the text stores the score as it stands. The stored
    // inning counts from 1.
    void addText(const char* text, uint32_t batting, uint32_t inning)
    {
        mState.mEventTexts.push_back({text, batting, int32_t(inning + 1), batting == kAwaySide,
                                      mState.mRuns[kHomeSide], mState.mRuns[kAwaySide]});
    }

    // Pitchers change only here, so whoever starts a half finishes it. Runners left on base are
    // dropped by the reset.
    void playHalf(uint32_t inning, uint32_t pitching, uint32_t batting)
    {
        changePitcher(inning, pitching, batting);
        mOuts = 0;
        mRunners = 0;
        while (mOuts < 3)
            plateAppearance(inning, pitching, batting);
    }

    void plateAppearance(uint32_t inning, uint32_t pitching, uint32_t batting)
    {
        const LineupEntry& pitcher = *lineup(pitching).findAtPosition(kPitcherPosition);
        const LineupEntry& batter = *lineup(batting).currentBatter();
        PitchingStatistics& ps = pitchingOf(batch(pitching), pitcher);
        OffensiveStatistics& bs = battingOf(batch(batting), batter);
        const Ratings p(pitcher), b(batter);
        const float pAvg = (p.velocity + p.junk + p.accuracy) / 3.0f;
        const float bAvg = (b.power + b.contact + b.speed) / 3.0f;
        const std::string name = shortPlayerName(batter);
        Plinth::PString text;

        // The chance to reach base is 0.33 for equal averages; a batter at 0.8 against a pitcher
        // at 0.5 gets 0.3 * 0.21 + 0.33 = 0.393.
        if (draw() < (bAvg - pAvg) * 0.21f + 0.33f) {
            uint32_t bases = 1;
            bool walked = false;
            bool homer = false;
            // A pitcher's accuracy of 0.9 lowers the walk share from 0.28 to 0.22. A walk or hit
            // batsman keeps bases at 1 but counts neither as a hit nor as an at-bat.
            if (draw() < 0.28f - (p.accuracy - 0.5f) * 0.15f) {
                walked = true;
                if (draw() < 0.9f) {
                    ++ps.mBaseOnBalls;
                    ++bs.mBaseOnBalls;
                } else {
                    ++ps.mBattersHitByPitch;
                    ++bs.mHitByPitch;
                }
            } else {
                // With all ratings at 0.5, hits split into about 66% singles, 21% doubles, 2%
                // triples and 10% home runs: 0.34 for extra bases, 0.3 of those home runs, then
                // 0.1 of the remainder triples.
                if (draw() < 0.34f + (b.power - 0.5f) * 0.15f + (b.speed - 0.5f) * 0.05f - (pAvg - 0.5f) * 0.1f) {
                    if (draw() < 0.3f + (b.contact - 0.5f) * 0.2f + (b.power - 0.5f) * 0.2f) {
                        ++ps.mHomeRuns;
                        ++bs.mHomeruns;
                        bases = 4;
                        homer = true;
                    } else if (draw() < 0.1f + (b.speed - 0.5f) * 0.2f) {
                        ++bs.mTriples;
                        bases = 3;
                    } else {
                        ++bs.mDoubles;
                        bases = 2;
                    }
                }
                ++ps.mHits;
                ++bs.mAtBats;
                ++bs.mHits;
            }
            // The batter's own run is a statistic only: the score moves by runs batted in.
            const float scoreChance = bases == 4 ? 1.0f : float(3 - mOuts) * 0.1f + float(bases) * 0.1f;
            // A single with one out gives 0.2 + 0.1 = 0.3, a double with none out 0.3 + 0.2 = 0.5.
            if (draw() < scoreChance) {
                ++ps.mRunsAllowed;
                if (draw() < 0.85f)
                    ++ps.mEarnedRuns;
                ++bs.mRuns;
            }
            // Drawn whatever the hit; only a single uses it. The runners are not capped at three.
            const float rbiDraw = draw();
            // With two runners on, a home run bats in 3 and empties the bases, a double or triple
            // bats in 2 and leaves the batter alone on base. A single there has a chance of 1.0 to
            // bat in one, leaving two on; a walk bats in nobody and leaves three.
            uint32_t batted = 0;
            if (bases == 4) {
                batted = mRunners + 1;
                mRunners = 0;
            } else if (bases == 1) {
                const float chance = walked ? 0.0f : 0.5f * float(mRunners);
                batted = rbiDraw < chance ? 1 : 0;
                mRunners = mRunners + 1 - batted;
            } else {
                batted = mRunners;
                mRunners = 1;
            }
            bs.mRbi += batted;
            mState.mRuns[batting] += int32_t(batted);
            // A home run bats in at least the batter, so it writes this text and the RBI text
            // below.
            if (homer)
                addText(Plinth::PString::format(text, "homerun - %s", name.c_str()).getText(), batting, inning);
            if (batted > 0)
                addText(Plinth::PString::format(text, "%d RBI - %s", int32_t(batted), name.c_str()).getText(), batting,
                        inning);
            // Walks come here as well. A speed of 0.75 gives an attempt chance of 0.5 * 0.25 =
            // 0.125, and the result touches only the batter's counters, not the outs or runners.
            if (bases == 1) {
                const float attempt = std::clamp((b.speed - 0.5f) * 2.0f, 0.0f, 1.0f);
                if (draw() < attempt * 0.25f) {
                    if (draw() < 0.7f + (b.speed - 0.5f) * 0.2f)
                        ++bs.mStolenBases;
                    else
                        ++bs.mCaughtStealing;
                }
            }
        } else if (draw() < 0.25f + (p.velocity - 0.5f) * 0.2f + (p.junk - 0.5f) * 0.1f - (b.contact - 0.5f) * 0.3f) {
            // The strikeout chance is 0.25 at midpoint ratings; a contact of 0.9 lowers it to
            // 0.13.
            ++ps.mStrikeOuts;
            ++bs.mStrikeOuts;
            ++bs.mAtBats;
            ++ps.mOutsPitched;
            ++mOuts;
        } else {
            // A sacrifice is not an at-bat, so mAtBats grows only in the other branch.
            if (draw() < 0.03f) {
                if (draw() < b.power + 0.2f)
                    ++bs.mSacrificeFlies;
                else
                    ++bs.mSacrificeHits;
            } else {
                ++bs.mAtBats;
            }
            // Each runner adds 0.1 to the chance of a run on the out. With no runners the chance
            // is 0, which keeps the unsigned count from dropping below zero.
            if (draw() < 0.1f * float(mRunners)) {
                ++bs.mRbi;
                ++mState.mRuns[batting];
                addText(Plinth::PString::format(text, "1 RBI - %s", name.c_str()).getText(), batting, inning);
                --mRunners;
            }
            ++ps.mOutsPitched;
            ++mOuts;
        }
        // An additional out on a runner, possible after hits and outs alike. The guards keep mOuts
        // at 3 or less and spend no draw when the half is over or the bases are empty.
        if (mOuts < 3 && mRunners > 0 && draw() < 0.1f) {
            ++ps.mOutsPitched;
            ++mOuts;
            --mRunners;
        }
        ++ps.mBattersFaced;
        // Each plate appearance costs 1 to 6 pitches, the count that reliefChance reads at the
        // next half.
        ps.mTotalPitches += randomUint32(mRandom) % 6 + 1;
        lineup(batting).advanceBattingSlot();
    }

    void decide()
    {
        for (uint32_t side : {kHomeSide, kAwaySide}) {
            const uint32_t other = side == kHomeSide ? kAwaySide : kHomeSide;
            // The finisher is whoever holds the pitcher's position after the last half. If nobody
            // relieved the starter, both references name the same record, which decideSide tests
            // by address.
            decideSide(*mStarters[side], pitchingOf(batch(side), *lineup(side).findAtPosition(kPitcherPosition)),
                       mState.mRuns[side], mState.mRuns[other]);
        }
    }

    void countGamesBatted()
    {
        for (uint32_t side : {kHomeSide, kAwaySide}) {
            for (const LineupEntry& entry : lineup(side).getEntries()) {
                OffensiveStatistics& record = battingOf(batch(side), entry);
                // An entry that never completed a plate appearance, such as an unused bench
                // player, gets no game batted. Strikeouts are already among the at-bats.
                if (record.mAtBats + record.mBaseOnBalls + record.mHitByPitch + record.mSacrificeHits +
                        record.mSacrificeFlies >
                    0)
                    ++record.mGamesBatting;
            }
        }
    }

    SimulatedGameState& mState;
    RandomState& mRandom;
    // Point into mState's statistics, indexed by side; set at the start of play and read until the
    // decisions.
    std::array<PitchingStatistics*, 2> mStarters{};
    uint32_t mOuts = 0;
    // Not capped at three: the model lets a walk with the bases full load a fourth runner.
    uint32_t mRunners = 0;
};

} // namespace

float closerEntryChance(uint32_t inning, int32_t lead)
{
    const bool closeLate = inning >= 8 && (lead == -1 || (lead >= 1 && lead <= 3));
    return closeLate ? 0.7f : 0.0f;
}

float reliefChance(uint32_t pitches, bool isStarter)
{
    const float count = float(pitches);
    // A starter at 115 pitches has a chance of 0.5 and at 170 is certain to go; another pitcher
    // reaches 0.5 at 40 and 1 at 60. The count is a float before the subtraction, so a low one
    // goes negative and is clamped instead of wrapping.
    return std::clamp(isStarter ? (count - 60.0f) / 110.0f : (count - 20.0f) / 40.0f, 0.0f, 1.0f);
}

void decideSide(PitchingStatistics& starter, PitchingStatistics& finisher, int32_t runsFor, int32_t runsAgainst)
{
    const int32_t diff = runsFor - runsAgainst;
    // A 5-4 game gives neither starter a decision, though the winners' finisher still earns a save
    // if he is not the starter.
    if (diff >= 2)
        ++starter.mWins;
    else if (diff <= -2)
        ++starter.mLosses;
    if (&finisher == &starter) {
        ++finisher.mCompleteGames;
        if (runsAgainst == 0)
            ++finisher.mShutouts;
    } else if (diff >= 1 && diff <= 3) {
        ++finisher.mSaves;
    }
    ++finisher.mGamesFinished;
}

bool simulateGame(SimulatedGameState& state, uint32_t innings, RandomState& random)
{
    // Both sides are checked before either plays. The runs and counters are not cleared here, so
    // the caller passes a fresh state.
    for (uint32_t side : {kHomeSide, kAwaySide}) {
        if (!state.mLineups[side] || !isPlayable(*state.mLineups[side], state.mStatistics[side]))
            return false;
    }
    GameSimulator(state, random).play(innings);
    return true;
}

void SimulatedSeasonGame::beginLoad(uint32_t userIndex)
{
    mHomeLineup.setConfiguration(userIndex, mGame->mHomeTeamID, mGame->mHomeTeamID);
    mAwayLineup.setConfiguration(userIndex, mGame->mAwayTeamID, mGame->mAwayTeamID);
    const OpponentContext none;
    mHomeLineup.beginLoad(uint32_t(mGame->mHomeGameNumber) % Lineup::kRotationSize, none);
    mAwayLineup.beginLoad(uint32_t(mGame->mAwayGameNumber) % Lineup::kRotationSize, none);
    // Clears the code of an earlier load, which would otherwise stop onLineupsLoaded from playing.
    mLoadResult = Plinth::PE_OK;
}

// The away line-up numbers its steps from 0 as well, hence the subtraction; onLoadAnswer splits
// the steps the same way.
Game::DbQuery SimulatedSeasonGame::loadQuery(uint32_t step) const
{
    if (step < Lineup::kLoadSteps)
        return mHomeLineup.loadQuery(step, true);
    return mAwayLineup.loadQuery(step - Lineup::kLoadSteps, true);
}

void SimulatedSeasonGame::onLoadAnswer(uint32_t step, const Game::DbQueryResult& result)
{
    if (step < Lineup::kLoadSteps)
        mHomeLineup.onLoadAnswer(step, result);
    else
        mAwayLineup.onLoadAnswer(step - Lineup::kLoadSteps, result);
    keepFirstFailure(mLoadResult, result.mResult);
}

Plinth::PResult SimulatedSeasonGame::onLineupsLoaded(RandomState& random)
{
    if (mLoadResult != Plinth::PE_OK)
        return mLoadResult;
    // The fresh state must come before initStatistics, which fills its batches. The state points
    // at this object's own line-ups, so a copied job would refer to another job's members; copying
    // is deleted.
    mState = SimulatedGameState();
    mState.mLineups = {&mHomeLineup, &mAwayLineup};
    mHomeLineup.initStatistics(mState.mStatistics[kHomeSide], true);
    mAwayLineup.initStatistics(mState.mStatistics[kAwaySide], true);
    return simulateGame(mState, kRegulationInnings, random) ? Plinth::PE_OK : Plinth::PE_CORRUPT_DATA;
}

// A failing read is not examined between steps; its code is kept and returned by onLineupsLoaded,
// before anything is played.
Plinth::PResult SimulatedSeasonGame::start(Game::DbConnection& connection, uint32_t userIndex, RandomState& random)
{
    beginLoad(userIndex);
    runSteps(
        connection, kLoadSteps, [this](uint32_t step) { return loadQuery(step); },
        [this](uint32_t step, const Game::DbQueryResult& result) { onLoadAnswer(step, result); });
    return onLineupsLoaded(random);
}

} // namespace Vornak::dov
