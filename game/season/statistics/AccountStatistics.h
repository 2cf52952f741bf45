#pragma once
// The player's lifetime totals in account_stats, (ID, value) rows where a missing row means 0: what
// one finished game adds to them, the championship awards a won final may earn, and the totals read
// back for the profile's list.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/ImmediateSource.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/season/records/SeasonGameSetup.h"
#include "game/sql/DbComponent.h"
#include "game/sql/DbQuery.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::dov {

inline constexpr uint32_t kAccountStatCount = 28;
// A game's counters summed over the local users who played, by the gatherer's counter number 1 to
// 17 (index 0 is unused).
using GameCounterSums = std::array<uint32_t, 18>;

// The statistics one game adds, by statistic ID: the games played (season or exhibition), a season
// game won by the human side, and the counters.
std::array<uint32_t, kAccountStatCount> accountStatIncrements(const GameCounterSums& sums, bool isSeasonGame,
                                                              bool humanSideWon);

// A won game that decides the player's playoff final for him.
bool winsChampionship(const SeasonGameContext& context, bool humanSideWon);

// One batch: when the game wins the championship, the awards the season earns that are not held
// yet (each worth the season's team ID); then, for each statistic with an increment, its row made
// and the increment added.
Game::DbQuery buildAccountStatsUpdate(const GameCounterSums& sums, const SeasonGameContext& context,
                                      bool humanSideWon);

// The totals by ID as the save holds them, 0 where it holds none. IDs 7 to 15 are the championship
// awards, each the ID of the team that first won it.
class AccountStatistics {
public:
    static constexpr const char* kLoadQuery = "select * from account_stats";
    static constexpr const char* kSkippedRow = "account statistic %lld skipped: its ID is not one of the 28\n";
    static constexpr const char* kFailedRead = "The account's statistics could not be read: %d\n";
    static constexpr uint32_t kFirstChampionship = 7;

    // Reads the table through the component; the answer is read() and, when it had rows, the loaded
    // source is raised with the user. A failed read is reported and leaves every value 0.
    void load(Game::DbComponent& database, const Game::DbDescriptor& save, Input::InputOwner* user);
    // Every value cleared, then each row's at its ID. A row whose ID lies outside the 28 is skipped
    // and reported: PE_OUT_OF_RANGE, the other rows kept.
    Plinth::PResult read(const Game::DbQueryResult& result);

    void clear() { mValues.fill(0); }
    int32_t value(uint32_t id) const { return id < kAccountStatCount ? mValues[id] : 0; }
    Event::ImmediateSource<Input::InputOwner*>& getLoadedSource() { return mLoaded; }

private:
    void onAnswer(const Game::DbQueryResult* result);

    std::array<int32_t, kAccountStatCount> mValues{};
    Event::ImmediateSource<Input::InputOwner*> mLoaded;
    Input::InputOwner* mRequestingUser = nullptr;
};

// One line of the profile's list: its label and its value's text.
struct AccountStatisticRow {
    const char* mLabel;
    std::string mValue;
};
// The listed statistics in their order, shares of games won and bases stolen in percent with no
// decimals after the count ("2  (67%)"), the whiff rate alone ("-" before any swing against).
std::vector<AccountStatisticRow> accountStatisticRows(const AccountStatistics& statistics);

} // namespace Vornak::dov
