#pragma once
// The season statistics screen's league leaders: 21 categories, each the ten best players of one
// column of the batting or pitching view for a season and phase, with the category's qualifier and
// ties ordered by name; and the leader grid's request and answer, which keep the category and its
// rows for the grid's filler.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/sql/DbQuery.h"
#include "game/sql/DbQueryResult.h"
#include "game/sql/DbValue.h"

namespace Vornak::dov {

enum class LeaderFormat { Integer, Average, TwoDecimal };

struct LeaderCategory {
    const char* mView;
    const char* mColumn;
    LeaderFormat mFormat;
    const char* mQualifier;
    bool mAscending;
    // How the statement names the season column; one category qualifies it with the view's alias.
    const char* mSeasonColumn;
};

std::span<const LeaderCategory> getLeaderCategories();
// The category's select, :1 the season ID and :2 the phase; empty outside the categories.
std::string leaderStatement(uint32_t category);

struct LeaderRow {
    int32_t mTeamID = 0;
    std::string mFirstName;
    std::string mLastName;
    // The category's column; null where the view has no value.
    Game::DbValue mValue;
};

class LeaderGrid {
public:
    // Keeps the category and answers its query for the season and phase.
    Game::DbQuery request(uint32_t category, int32_t seasonID, bool isPlayoffs);
    // The rows in rank order; a failed answer leaves the rows as they were.
    void onLeadersLoaded(const Game::DbQueryResult& answer);

    uint32_t getCategory() const { return mCategory; }
    const std::vector<LeaderRow>& getRows() const { return mRows; }

private:
    uint32_t mCategory = 0;
    std::vector<LeaderRow> mRows;
};

} // namespace Vornak::dov
