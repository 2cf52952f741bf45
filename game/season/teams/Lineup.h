#pragma once
// One team's side of a game: its players with names, positions, batting order, skills and
// fatigue, and its three-man starting rotation, read from the save for one team configuration.
// The reads are plain statements and answer handlers, issued in order; `load` runs them on a
// connection the way the database queue answers them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Unique.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "events/PlayerKey.h"
#include "game/season/advancement/ModifierSystem.h"
#include "game/season/statistics/PerformanceStatistics.h"
#include "game/sql/DbConnection.h"
#include "game/sql/DbQuery.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

enum class Skill : uint32_t { Power, Contact, Speed, Fielding, Arm, Mojo, Velocity, Junk, Accuracy };
constexpr uint32_t kSkillCount = kEffectCount;
using SkillSet = EffectSet;

enum class GameState : int32_t { Bench = 0, Starting = 1, Substitute = 2, Removed = 3 };

constexpr int32_t kPitcherPosition = 1;
constexpr int32_t kCatcherPosition = 2;

// What the opposing side makes of this one: the difficulty, the other side's user's level / 99,
// and whether this side is the computer's.
struct OpponentContext {
    float mDifficulty = 0.0f;
    float mOpponentLevel01 = 0.0f;
    bool mIsComputer = false;
};

struct SkillState {
    // Recomputes base and current skills for a position; misplacement 0 natural, 1 secondary, 2 other.
    void recomputeSkills(int32_t position, uint32_t misplacement, float pressure);
    // The game skills with the loadout's effects added, each refreshed first.
    void applyModifiers();
    // The player's own draws from his ID: a random gain that grows with the slots he holds (only
    // for a side with variation), then the reach toward his full ratings.
    void applyVariation();

    SkillSet mGameSkills{};
    // The player's unlocked slots and the ranks assigned to them.
    PlayerModifierLoadout mLoadout;
    float mMojoBonus = 0.0f;
    float mFatigue = 0.0f;
    float mRatingReach = 0.0f;
    float mVarianceScale = 0.0f;
    bool mVarianceEnabled = false;
    SkillSet mBaseSkills{};
    SkillSet mCurrentSkills{};
    uint32_t mVarianceSeed = 0;
};

struct LineupEntry {
    float skill(Skill which) const { return mSkills.mCurrentSkills[uint32_t(which)]; }
    // The player as the match and its events name him.
    PlayerKey getKey() const { return {mSideID, mPlayerID, mAnyTeam}; }
    // A pitcher by trade, wherever he plays now.
    bool isPitcher() const { return mPrimaryPositionID == kPitcherPosition; }

    int32_t mSideID = 0;
    int32_t mPlayerID = 0;
    bool mAnyTeam = false;
    int32_t mPrimaryPositionID = 0;
    // A pitcher's role: 1 starter, 2 reliever, 3 closer.
    int32_t mSecondaryPositionID = 0;
    bool mInLineup = false;
    int32_t mPosition = 0;
    int32_t mBattingOrder = 0;
    std::string mFirstName;
    std::string mLastName;
    int32_t mJerseyNumber = 0;
    int32_t mBats = 0;
    int32_t mThrows = 0;
    SkillState mSkills;
    uint32_t mPitchesLastGame = 0;
    uint32_t mPitchesGameBefore = 0;
    GameState mGameState = GameState::Bench;
    uint32_t mRosterIndex = 0;
};

// The first character of the first name, ". " and the last name.
std::string shortPlayerName(const LineupEntry& entry);
// How far a player is from his place: 0, 1 (secondary position, or a rested starter) or 2.
uint32_t positionFit(const LineupEntry& entry, int32_t position, bool starting);

class Lineup : public Unique {
public:
    static constexpr uint32_t kRosterSize = 18;
    static constexpr uint32_t kBattingOrderSize = 9;
    static constexpr uint32_t kRotationSize = 3;
    static constexpr uint32_t kPositionCount = 10;

    // Eighteen empty roster places, each knowing its index; the first batter is up.
    Lineup();

    // The configuration the side plays with and the team's built-in one (its ID is the team's).
    void setConfiguration(uint32_t userIndex, int32_t configurationID, int32_t builtInConfigurationID);

    // The four reads in issue order; a computer team's rotation and line-up come from the built-in
    // configuration, so an edited configuration cannot weaken it.
    static Game::DbQuery positionsQuery();
    Game::DbQuery playersQuery(bool isCpuTeam) const;
    Game::DbQuery rotationQuery(bool isCpuTeam) const;
    Game::DbQuery lineupQuery(bool isCpuTeam) const;
    static Game::DbQuery barrierQuery();
    void beginLoad(uint32_t rotationIndex, const OpponentContext& context);
    void onPositionsLoaded(const Game::DbQueryResult& result);
    void onPlayersLoaded(const Game::DbQueryResult& result);
    void onRotationLoaded(const Game::DbQueryResult& result);
    void onLineupLoaded(const Game::DbQueryResult& result);
    // Skills for each player's place, then the entries strongest batter first.
    void onLoadComplete();
    // Each player's skills for his place, with his loadout as it is now.
    void recomputeSkills();
    // The loadouts of every player of the side's configuration in one read, each filled by the
    // configuration the side plays with (a computer side's built-in one); the ranks come from the
    // modifier system, which the caller loads before the line-up.
    Game::DbQuery loadoutsQuery(bool isCpuTeam) const;
    void onLoadoutsLoaded(const Game::DbQueryResult& result);
    // PE_NOT_FOUND when a loadout named a rank the modifier system lacks (its slot reads empty).
    Plinth::PResult getLoadoutResult() const { return mLoadoutResult; }
    // The five reads by step (positions, players, rotation, line-up, loadouts), then a "SELECT 0"
    // barrier whose answer completes the load: queued after the reads, and after whatever the caller
    // queued behind them (a season game's pitch counts), so the skills see the pitchers' fatigue.
    static constexpr uint32_t kLoadReads = 5;
    static constexpr uint32_t kLoadSteps = kLoadReads + 1;
    Game::DbQuery loadQuery(uint32_t step, bool isCpuTeam) const;
    void onLoadAnswer(uint32_t step, const Game::DbQueryResult& result);
    // The recent pitch counts, newest game first, set the pitchers' fatigue.
    void onPitchCountsLoaded(const Game::DbQueryResult& result);

    // The line-up and, when asked, the rotation written back for the side's configuration in one
    // transaction: a failure leaves the stored ones as they were.
    Plinth::PString save(bool includeRotation) const;

    // All four reads and the barrier on one connection; the first failing read's code.
    Plinth::PResult load(Game::DbConnection& connection, uint32_t rotationIndex, const OpponentContext& context,
                         bool isCpuTeam);

    // The entry of that player of this side's team, or of any team when the entry says so; null
    // when none.
    LineupEntry* findPlayer(int32_t playerID);
    // Null when no entry has that position / batting order.
    LineupEntry* findAtPosition(int32_t position);
    LineupEntry* currentBatter();
    // Points each batting-order number 1 to 9 at the last entry that has it; done whenever the
    // order changes here, and by the match as it starts.
    void rebuildBattingTable();
    // Null when no entry has that batting-order number.
    LineupEntry* battingTableEntry(int32_t battingOrder);
    // Swaps two entries' places; false (nothing changed) when the incoming player is not on the
    // bench, the outgoing one not in the game, or they are the same.
    bool substitute(uint32_t incomingIndex, uint32_t outgoingIndex, bool asSubstitute);
    int32_t indexInRotation(const LineupEntry& entry) const;
    void advanceBattingSlot();

    std::vector<LineupEntry>& getEntries() { return mEntries; }
    const std::vector<LineupEntry>& getEntries() const { return mEntries; }
    // Player IDs of the three starters by rotation index; 0 where none was read.
    const std::array<int32_t, kRotationSize>& getRotation() const { return mRotation; }
    const std::string& getPositionAbbreviation(uint32_t positionID) const;
    const std::array<std::string, kPositionCount>& getPositionAbbreviations() const { return mPositionAbbreviations; }
    int32_t getConfigurationID() const { return mConfigurationID; }
    // The built-in configuration, whose ID is the team's.
    int32_t getTeamID() const { return mBuiltInConfigurationID; }
    uint32_t getUserIndex() const { return mUserIndex; }
    uint32_t getCurrentBattingSlot() const { return mCurrentBattingSlot; }

    // Fills a batch with one batting record per entry and a pitching record per pitcher.
    void initStatistics(CumulativeStatistics& batch, bool anyTeam) const;

private:
    int32_t mSideID = 0;
    uint32_t mUserIndex = 0;
    int32_t mConfigurationID = 0;
    int32_t mBuiltInConfigurationID = 0;
    uint32_t mRotationIndex = 0;
    OpponentContext mContext;
    std::vector<LineupEntry> mEntries;
    std::array<int32_t, kRotationSize> mRotation{};
    std::array<std::string, kPositionCount> mPositionAbbreviations;
    uint32_t mCurrentBattingSlot = 1;
    Plinth::PResult mLoadoutResult = Plinth::PE_OK;
    // Entry indices by batting-order number - 1; indices, not pointers, so a reordered or
    // regrown roster cannot leave the table dangling.
    std::array<int32_t, kBattingOrderSize> mBattingTable;
};

} // namespace Vornak::dov
