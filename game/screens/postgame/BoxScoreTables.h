#pragma once
// The two box-score pages' tables, one per team: the columns with their widths, a row per batting
// appearance (slot by slot, a substitute under the player he came in for) or per pitcher, and a
// gold totals row; season games add the season columns. A listed player without a line shows
// zeros, one without a roster record "-" for his name. Then the tables fill the pages' lists, and
// the shorter of the two is made as tall as the other.
#include <cstdint>
#include <string>
#include <vector>

#include "game/screens/postgame/PostGameRecords.h"

namespace Vornak::dov {
class GridControl;
}

namespace Vornak::dov::postgame {

struct BoxScoreCell {
    enum class Kind : uint32_t { Text, Count, Innings, Average, Decimal };

    Kind mKind = Kind::Text;
    // Text cells are markup, their outside parts escaped.
    std::string mText;
    uint32_t mCount = 0;
    float mValue = 0.0f;
    // The totals' colour.
    bool mGold = false;
};

struct BoxScoreColumn {
    std::string mName;
    // Relative to the list; a table's widths sum to 1.
    float mWidth = 0.0f;
};

struct BoxScoreTable {
    std::vector<BoxScoreColumn> mColumns;
    // The last row is the totals.
    std::vector<std::vector<BoxScoreCell>> mRows;
    // Player rows with an even index are striped.
    bool mStriped = false;
};

inline constexpr float kNameColumnWidth = 0.4f;
inline constexpr float kSeasonColumnWidth = 0.1f;

BoxScoreTable battingTable(const SideRecord& side, bool seasonMode);
BoxScoreTable pitchingTable(const SideRecord& side, bool seasonMode);

// 9 x earned runs / innings; 99.99 for earned runs without an out, 0 without earned runs.
float earnedRunAverage(uint32_t earnedRuns, uint32_t outsPitched);

// The table into the grid's list, each cell the list's own item; the arrows follow.
void fillGrid(GridControl& grid, const BoxScoreTable& table);

// How two filled lists share their space: the shorter as tall as the taller, blank rows for the
// shorter when the taller shows all its rows, and the list that scrolls (1, home, when its rows
// do not fit, else 0).
struct ListExtent {
    uint32_t mRows = 0;
    float mRowsHeight_px = 0.0f;
    float mVisibleHeight_px = 0.0f;

    bool fits() const { return mRowsHeight_px <= mVisibleHeight_px; }
};
struct Balance {
    // Blank rows to append to the away and to the home table.
    uint32_t mAwayPadding = 0;
    uint32_t mHomePadding = 0;
    uint32_t mScrollIndex = 0;
};
Balance balanceTables(const ListExtent& away, const ListExtent& home);

// The list's height fitted to its rows and all its look puts around them, between the two
// fractions of its parent's.
void fitListHeight(GridControl& grid, float smallest, float largest);
ListExtent listExtent(const GridControl& grid);
// balanceTables over the two filled lists: the shorter list as tall as the other, the blank rows,
// the arrows of the list that scrolls; its index.
uint32_t balanceGrids(GridControl& away, GridControl& home);

} // namespace Vornak::dov::postgame
