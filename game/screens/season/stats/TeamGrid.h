#pragma once
// One team page of the season statistics screen: two lists side by side that scroll together, the
// names on the left (rank, player, position) and the statistics of the page's column table on the
// right. Grid columns are counted across both: 0 "Rank", 1 "Player", 2 "POS", then 3 + n for the
// table's entry n. Each row of the answer is a row of both lists with its index as the row id, so
// the two lists keep one order when either is sorted. The selected column is tinted orange-yellow
// and every second row green. The grid sorts its lists itself, so that both follow one order.
#include <cstdint>

#include <CEGUI/Event.h>

#include "base/ConnectionManager.h"
#include "base/ImmediateSource.h"
#include "engine/core/containers/PArray.h"
#include "game/menus/widgets/GridControl.h"
#include "game/season/statistics/StatColumn.h"

namespace CEGUI {
class EventArgs;
}
namespace Vornak::Game {
class DbQueryResult;
}
namespace Vornak::Gui {
class Layout;
class Window;
} // namespace Vornak::Gui
namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

class TeamGrid {
public:
    static constexpr uint32_t kNameColumns = 3;
    static constexpr uint32_t kPositionColumn = 2;
    enum class SortDirection : uint32_t { None = 0, Ascending = 1, Descending = 2 };

    // The page window's lists "<page>/Names" and "<page>/Stats", the arrows "<page>/ArrowUp" and
    // "<page>/ArrowDown" of the statistics list and the window "<page>/NoRows".
    void initialise(Gui::Layout& layout, const char* pageWindow, Plinth::PArray<StatColumn>& columns,
                    uint32_t context, bool pitching, Event::ConnectionManager& connections);

    // Both lists cleared and filled from the answer, one row per result row; the no-rows window
    // shows when there is none (a failed answer shows an empty grid).
    void fill(const Game::DbQueryResult& answer);
    // The page's first answer: filled, then a batting page selects "G" and sorts by the player and
    // then by games, descending; a pitching page selects "L" and sorts by it, ascending.
    void onLoaded(const Game::DbQueryResult& answer);
    // Nothing without rows. The column becomes the selected one, the list that holds it is sorted,
    // the other follows its order; the colours are redrawn and the ranks numbered from 1 again.
    void sort(uint32_t column, SortDirection direction);
    // The selected column sorted descending, or ascending when that is how it is sorted now; the
    // "POS" column always ascending.
    void sortSelectedColumn();
    // A click on a column's header sorts by it the same way.
    void sortByHeader(uint32_t column);
    // The selected column and the colours; true when it changed.
    bool selectColumn(uint32_t column);
    // The previous (negative) or next statistic column, stopping at the first and the last one.
    bool stepColumn(int32_t step);
    // Both lists one step; true when they moved.
    bool scroll(float steps);
    void onScrollAction(const Input::DeviceEvent* event);

    // The table's entry of the selected column; null on a name column.
    const StatColumn* getSelectedStat() const;
    uint32_t getSelectedColumn() const { return mSelectedColumn; }
    uint32_t getContext() const { return mContext; }
    bool isPitching() const { return mPitching; }
    const Plinth::PArray<StatColumn>* getColumns() const { return mColumns; }
    uint32_t getRowCount() const;

    Gui::Window* mWindow = nullptr;
    Gui::Window* mNoRows = nullptr;
    // Raised with the grid whenever its selected column changes.
    Event::ImmediateSource<const TeamGrid*> mSelectionChanged;
    GridControl mNames;
    GridControl mStats;

private:
    bool onStatsScrolled(const CEGUI::EventArgs& args);
    bool onHeaderClicked(const CEGUI::EventArgs& args);
    void paintCells();
    void renumberRanks();

    Plinth::PArray<StatColumn>* mColumns = nullptr;
    uint32_t mContext = 0;
    bool mPitching = false;
    uint32_t mSelectedColumn = kNameColumns;
    uint32_t mSortedColumn = kNameColumns;
    SortDirection mSortDirection = SortDirection::None;
    CEGUI::Event::ScopedConnection mScrollFollower;
};

} // namespace Vornak::dov
