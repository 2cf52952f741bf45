/*
 * Sums, searches, scores and words the batting and pitching counters. The two column tables are
 * the shared base: each pairs a column name with a member pointer, and addStatistics walks them to
 * add one record to another. CumulativeStatistics::accumulate ties this together by looking up
 * each target record's identity in the source batch through findBatting or findPitching and adding
 * the match. The scores and the pitcher's line read a single record and change nothing in it.
 */
#include "game/season/statistics/PerformanceStatistics.h"

#include <algorithm>

namespace Vornak::dov {

// Besides naming the columns, this table decides what addStatistics sums: a counter without an
// entry here would be left out of batting totals.
const std::array<StatisticsColumn<OffensiveStatistics>, 15> battingStatisticsColumns{{
    {"gamesBatting", &OffensiveStatistics::mGamesBatting},
    {"atBats", &OffensiveStatistics::mAtBats},
    {"runs", &OffensiveStatistics::mRuns},
    {"hits", &OffensiveStatistics::mHits},
    {"doubles", &OffensiveStatistics::mDoubles},
    {"triples", &OffensiveStatistics::mTriples},
    {"homeruns", &OffensiveStatistics::mHomeruns},
    {"rbi", &OffensiveStatistics::mRbi},
    {"stolenBases", &OffensiveStatistics::mStolenBases},
    {"caughtStealing", &OffensiveStatistics::mCaughtStealing},
    {"baseOnBalls", &OffensiveStatistics::mBaseOnBalls},
    {"strikeOuts", &OffensiveStatistics::mStrikeOuts},
    {"hitByPitch", &OffensiveStatistics::mHitByPitch},
    {"sacrificeHits", &OffensiveStatistics::mSacrificeHits},
    {"sacrificeFlies", &OffensiveStatistics::mSacrificeFlies},
}};

const std::array<StatisticsColumn<PitchingStatistics>, 17> pitchingStatisticsColumns{{
    {"wins", &PitchingStatistics::mWins},
    {"losses", &PitchingStatistics::mLosses},
    {"games", &PitchingStatistics::mGames},
    {"gamesStarted", &PitchingStatistics::mGamesStarted},
    {"completeGames", &PitchingStatistics::mCompleteGames},
    {"shutouts", &PitchingStatistics::mShutouts},
    {"saves", &PitchingStatistics::mSaves},
    {"outsPitched", &PitchingStatistics::mOutsPitched},
    {"hits", &PitchingStatistics::mHits},
    {"earnedRuns", &PitchingStatistics::mEarnedRuns},
    {"homeRuns", &PitchingStatistics::mHomeRuns},
    {"baseOnBalls", &PitchingStatistics::mBaseOnBalls},
    {"strikeOuts", &PitchingStatistics::mStrikeOuts},
    {"battersHitByPitch", &PitchingStatistics::mBattersHitByPitch},
    {"battersFaced", &PitchingStatistics::mBattersFaced},
    {"gamesFinished", &PitchingStatistics::mGamesFinished},
    {"runsAllowed", &PitchingStatistics::mRunsAllowed},
}};

namespace {

// Converts only the finished operand. Differences passed in are still computed unsigned, so they
// must not fall below zero or they wrap to a huge number.
float counter(uint32_t value) { return float(value); }

// The player must always agree. The team is waived if either side asks for it: the record through
// its own flag or the caller through anyTeam.
bool matches(const PlayerStatisticsIdentity& record, int32_t teamID, int32_t playerID, bool anyTeam)
{
    if (record.mPlayerID != playerID)
        return false;
    return record.mTeamID == teamID || record.mAnyTeam || anyTeam;
}

// Returns a pointer into the vector, valid only until the vector grows or is otherwise rearranged.
// With several matches the first in vector order wins.
template <typename Record>
Record* findRecord(std::vector<Record>& records, int32_t teamID, int32_t playerID, bool anyTeam)
{
    const auto found = std::find_if(records.begin(), records.end(), [&](const Record& record) {
        return matches(record.mIdentity, teamID, playerID, anyTeam);
    });
    return found == records.end() ? nullptr : &*found;
}

template <typename Record, size_t Count>
void addCounters(Record& target, const Record& source, const std::array<StatisticsColumn<Record>, Count>& columns)
{
    for (const auto& column : columns)
        target.*column.mCounter += source.*column.mCounter;
}

// Ties a flag bit to the counter it shows and the words for it.
struct PitchingLineItem {
    uint32_t mFlag;
    uint32_t PitchingStatistics::*mCounter;
    StatisticsWord mWord;
};

// The array order is the order in the text, whatever the order of the flag bits. Innings are not
// here because they need their own format.
constexpr PitchingLineItem kPitchingLineItems[] = {
    {kPitchingLineHits, &PitchingStatistics::mHits, {"H", "hit", "hits"}},
    {kPitchingLineEarnedRuns, &PitchingStatistics::mEarnedRuns, {"ER", "earned run", "earned runs"}},
    {kPitchingLineWalks, &PitchingStatistics::mBaseOnBalls, {"BB", "walk", "walks"}},
    {kPitchingLineStrikeouts, &PitchingStatistics::mStrikeOuts, {"K", "strikeout", "strikeouts"}},
};

} // namespace

void addStatistics(OffensiveStatistics& target, const OffensiveStatistics& source)
{
    addCounters(target, source, battingStatisticsColumns);
}

void addStatistics(PitchingStatistics& target, const PitchingStatistics& source)
{
    addCounters(target, source, pitchingStatisticsColumns);
    // Added by hand because the pitch count has no entry in the column table.
    target.mTotalPitches += source.mTotalPitches;
}

void PitchingStatistics::appendLine(std::string& text, uint32_t flags, uint32_t abbreviated) const
{
    // Only the value 1 abbreviates; any other number gives the full words.
    const bool isAbbreviated = abbreviated == 1;
    if (flags & kPitchingLineInnings)
        text += std::to_string(mOutsPitched / 3) + "." + std::to_string(mOutsPitched % 3) + " IP";
    for (const PitchingLineItem& item : kPitchingLineItems) {
        const uint32_t count = this->*item.mCounter;
        if (!(flags & item.mFlag) || count == 0)
            continue;
        if (!text.empty())
            text += ", ";
        appendCountedWord(text, count, item.mWord, isAbbreviated);
    }
}

// A count of 1 is expressed by the singular word alone. A count of 0 would give the bare plural,
// which is why appendLine skips zeros before calling.
void appendCountedWord(std::string& text, uint32_t count, const StatisticsWord& word, bool abbreviated)
{
    if (count > 1)
        text += std::to_string(count) + " ";
    text += abbreviated ? word.mShort : count == 1 ? word.mSingular : word.mPlural;
}

float OffensiveStatistics::performanceScore() const
{
    // mHits includes the extra-base hits, so they are taken out to leave the singles. This needs
    // mHits to be at least their sum, just as the outs term below needs mAtBats to be at least
    // mHits. For 4 at bats with a single, a homer, 2 RBI, 1 run and 1 strikeout, the score is 1 +
    // 3 + 2.4 + 0.5 - 0.6 - 0.2 = 6.1.
    const float singles = counter(mHits - mDoubles - mTriples - mHomeruns);
    return singles + 2.0f * counter(mDoubles) + 2.5f * counter(mTriples) + 3.0f * counter(mHomeruns) +
           counter(mBaseOnBalls) + 0.5f * counter(mHitByPitch) + 1.2f * counter(mRbi) + 0.5f * counter(mRuns) +
           0.5f * counter(mStolenBases) - 0.3f * counter(mAtBats - mHits) - 0.2f * counter(mStrikeOuts) -
           0.5f * counter(mCaughtStealing);
}

float PitchingStatistics::performanceScore() const
{
    // For 18 outs, 6 strikeouts, 2 earned runs, 1 home run and 2 walks: 5.4 + 1.8 - 2 - 0.3 - 0.6
    // = 4.3. Wins and losses have no weight, and a bad outing can go below zero.
    return 0.3f * counter(mOutsPitched) + 0.3f * counter(mStrikeOuts) + counter(mShutouts) + counter(mSaves) -
           counter(mEarnedRuns) - 0.3f * counter(mHomeRuns) - 0.3f * counter(mBaseOnBalls) -
           0.3f * counter(mBattersHitByPitch);
}

OffensiveStatistics* findBatting(int32_t teamID, int32_t playerID, bool anyTeam, CumulativeStatistics& batch)
{
    return findRecord(batch.mBatting, teamID, playerID, anyTeam);
}

const OffensiveStatistics* findBatting(int32_t teamID, int32_t playerID, bool anyTeam,
                                       const CumulativeStatistics& batch)
{
    // The cast selects the non-const overload; without it this function would call itself forever.
    // That overload only searches, so the batch is not changed, and the result becomes const again
    // on return.
    return findBatting(teamID, playerID, anyTeam, const_cast<CumulativeStatistics&>(batch));
}

PitchingStatistics* findPitching(int32_t teamID, int32_t playerID, bool anyTeam, CumulativeStatistics& batch)
{
    return findRecord(batch.mPitching, teamID, playerID, anyTeam);
}

const PitchingStatistics* findPitching(int32_t teamID, int32_t playerID, bool anyTeam,
                                       const CumulativeStatistics& batch)
{
    return findPitching(teamID, playerID, anyTeam, const_cast<CumulativeStatistics&>(batch));
}

// Only records already in the target receive anything: a player found in the source alone is not
// added. At most one source record, the first match, goes into each target record, so an any-team
// record does not gather a player's lines from several teams in one call. The reverse is possible:
// two target records for the same player can both take the same source record.
void CumulativeStatistics::accumulate(CumulativeStatistics& target, const CumulativeStatistics& source)
{
    for (OffensiveStatistics& record : target.mBatting) {
        const PlayerStatisticsIdentity& id = record.mIdentity;
        if (const OffensiveStatistics* match = findBatting(id.mTeamID, id.mPlayerID, id.mAnyTeam, source))
            addStatistics(record, *match);
    }
    for (PitchingStatistics& record : target.mPitching) {
        const PlayerStatisticsIdentity& id = record.mIdentity;
        if (const PitchingStatistics* match = findPitching(id.mTeamID, id.mPlayerID, id.mAnyTeam, source))
            addStatistics(record, *match);
    }
}

} // namespace Vornak::dov
