#pragma once
// A player's batting or pitching counters for one game or one season, and a team's set of them.
// The counters' order is the order of the season tables' columns and so of every SQL builder's
// parameters; the column tables below pair each counter with its column.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vornak::dov {

struct PlayerStatisticsIdentity {
    // 0 when the record stands for the player on any team.
    int32_t mTeamID = 0;
    int32_t mPlayerID = 0;
    bool mAnyTeam = false;

    bool operator==(const PlayerStatisticsIdentity&) const = default;
};

class PerformanceStatistics {
public:
    virtual ~PerformanceStatistics() = default;
    virtual float performanceScore() const = 0;
    PlayerStatisticsIdentity getIdentity() const { return mIdentity; }

    PlayerStatisticsIdentity mIdentity;

protected:
    PerformanceStatistics() = default;
    PerformanceStatistics(const PerformanceStatistics&) = default;
    PerformanceStatistics& operator=(const PerformanceStatistics&) = default;
};

class OffensiveStatistics : public PerformanceStatistics {
public:
    float performanceScore() const override;

    uint32_t mGamesBatting = 0;
    uint32_t mAtBats = 0;
    uint32_t mRuns = 0;
    uint32_t mHits = 0;
    uint32_t mDoubles = 0;
    uint32_t mTriples = 0;
    uint32_t mHomeruns = 0;
    uint32_t mRbi = 0;
    uint32_t mStolenBases = 0;
    uint32_t mCaughtStealing = 0;
    uint32_t mBaseOnBalls = 0;
    uint32_t mStrikeOuts = 0;
    uint32_t mHitByPitch = 0;
    uint32_t mSacrificeHits = 0;
    uint32_t mSacrificeFlies = 0;
};

// One counted part of a statistics phrase: "2 walks", "walk", or abbreviated "2 BB", "BB".
struct StatisticsWord {
    const char* mShort;
    const char* mSingular;
    const char* mPlural;
};

// Appends the count and a blank when it is above 1, then the word for that count.
void appendCountedWord(std::string& text, uint32_t count, const StatisticsWord& word, bool abbreviated);

// The parts of a pitcher's line that `appendLine` writes, in its order.
enum PitchingLineFlags : uint32_t {
    kPitchingLineInnings = 1u << 0,
    kPitchingLineHits = 1u << 1,
    kPitchingLineEarnedRuns = 1u << 2,
    kPitchingLineWalks = 1u << 3,
    kPitchingLineStrikeouts = 1u << 4,
};

class PitchingStatistics : public PerformanceStatistics {
public:
    float performanceScore() const override;
    // Appends the chosen parts of the line ("6.2 IP, 3 hits, earned run"), each after ", " when the
    // text is not empty; a count of 0 is left out. Abbreviated (1) writes "3 H" and "H" for one.
    void appendLine(std::string& text, uint32_t flags, uint32_t abbreviated) const;

    uint32_t mWins = 0;
    uint32_t mLosses = 0;
    uint32_t mGames = 0;
    uint32_t mGamesStarted = 0;
    uint32_t mCompleteGames = 0;
    uint32_t mShutouts = 0;
    uint32_t mSaves = 0;
    uint32_t mOutsPitched = 0;
    uint32_t mHits = 0;
    uint32_t mEarnedRuns = 0;
    uint32_t mHomeRuns = 0;
    uint32_t mBaseOnBalls = 0;
    uint32_t mStrikeOuts = 0;
    uint32_t mBattersHitByPitch = 0;
    uint32_t mBattersFaced = 0;
    uint32_t mGamesFinished = 0;
    uint32_t mRunsAllowed = 0;
    // Lives only in memory: the season tables have no column for it.
    uint32_t mTotalPitches = 0;
};

// Adds every counter of the source to the target's; the pitch count too.
void addStatistics(OffensiveStatistics& target, const OffensiveStatistics& source);
void addStatistics(PitchingStatistics& target, const PitchingStatistics& source);

template <typename Record>
struct StatisticsColumn {
    const char* mName;
    uint32_t Record::*mCounter;
};

extern const std::array<StatisticsColumn<OffensiveStatistics>, 15> battingStatisticsColumns;
// The 17 stored counters; the pitch count has no column.
extern const std::array<StatisticsColumn<PitchingStatistics>, 17> pitchingStatisticsColumns;

class CumulativeStatistics {
public:
    // Adds the source's matching records to every record of the target, the pitch count included;
    // a target record without a match in the source keeps its counters. Every pitcher counts: a
    // roster may carry more than six.
    static void accumulate(CumulativeStatistics& target, const CumulativeStatistics& source);

    std::vector<OffensiveStatistics> mBatting;
    std::vector<PlayerStatisticsIdentity> mPlayers;
    std::vector<PitchingStatistics> mPitching;
    int32_t mTeamID = 0;
    // Copied into the identities of the records read for this batch.
    bool mAnyTeam = false;
};

// The first record that matches: same team and player; or same player with the record's or the
// caller's any-team flag set. Null when none does.
OffensiveStatistics* findBatting(int32_t teamID, int32_t playerID, bool anyTeam, CumulativeStatistics& batch);
const OffensiveStatistics* findBatting(int32_t teamID, int32_t playerID, bool anyTeam,
                                       const CumulativeStatistics& batch);
PitchingStatistics* findPitching(int32_t teamID, int32_t playerID, bool anyTeam, CumulativeStatistics& batch);
const PitchingStatistics* findPitching(int32_t teamID, int32_t playerID, bool anyTeam,
                                       const CumulativeStatistics& batch);

} // namespace Vornak::dov
