#pragma once
// The records of a match's live box score: the line score by half-inning and, per team, its plate
// appearances, runners, pitchers and line-up slots, as the statistics sub-state appends and counts
// them from the match events. Team index 0 is the home team, 1 the away team.
#include <cstdint>
#include <vector>

#include "events/PlayerKey.h"

namespace Vornak::dov {

constexpr uint32_t kHomeTeam = 0;
constexpr uint32_t kAwayTeam = 1;

enum class PlateAppearanceResult : uint32_t {
    InProgress = 0,
    Single = 1,
    Double = 2,
    Triple = 3,
    HomeRun = 4,
    Walk = 5,
    HitByPitch = 6,
    Strikeout = 7,
    OutInPlay = 8,
    ReachedOnError = 9,
    FieldersChoice = 10,
    SacrificeFly = 11,
    SacrificeBunt = 12,
};

enum class PitchingDecision : uint32_t { None = 0, Win = 1, Loss = 2, Save = 3 };

struct LineScoreEntry {
    uint32_t mInning = 0;
    // Set while the away team bats.
    bool mTop = false;
    uint32_t mRuns = 0;
};

struct PlateAppearanceRecord {
    PlayerKey mBatter;
    PlateAppearanceResult mResult = PlateAppearanceResult::InProgress;
    uint32_t mRunsBattedIn = 0;
    uint32_t mPitchesSeen = 0;
    uint32_t mSwings = 0;
    uint32_t mSwingingStrikes = 0;
};

struct RunnerBoxRecord {
    PlayerKey mRunner;
    // The pitcher who let him on, charged with his run.
    PlayerKey mResponsiblePitcher;
    uint32_t mStolenBases = 0;
    bool mCaughtStealing = false;
    bool mScored = false;
};

struct PitcherRecord {
    PlayerKey mPitcher;
    uint32_t mRunnersOnEntry = 0;
    // Own runs minus the opponent's.
    int32_t mLeadOnEntry = 0;
    int32_t mLeadOnExit = 0;
    bool mStarter = false;
    bool mFinishedGame = false;
    PitchingDecision mDecision = PitchingDecision::None;
    uint32_t mPitches = 0;
    uint32_t mStrikes = 0;
    uint32_t mBalls = 0;
    uint32_t mBattersFaced = 0;
    uint32_t mOutsRecorded = 0;
    uint32_t mRunsAllowed = 0;
    uint32_t mEarnedRuns = 0;
    uint32_t mWalks = 0;
    uint32_t mHitBatsmen = 0;
    uint32_t mHitsAllowed = 0;
    uint32_t mHomeRunsAllowed = 0;
    uint32_t mStrikeouts = 0;
};

struct LineupSlotRecord {
    PlayerKey mPlayer;
    uint32_t mBattingOrder = 0;
    bool mSubstitute = false;
};

struct TeamBox {
    std::vector<PlateAppearanceRecord> mPlateAppearances;
    std::vector<RunnerBoxRecord> mRunners;
    std::vector<PitcherRecord> mPitchers;
    std::vector<LineupSlotRecord> mLineupSlots;
};

// A team's runs by half-inning, for the scoreboards, with its run and hit totals.
struct LineScoreTotals {
    std::vector<uint32_t> mRuns;
    uint32_t mRunsTotal = 0;
    uint32_t mHitsTotal = 0;
};

} // namespace Vornak::dov
