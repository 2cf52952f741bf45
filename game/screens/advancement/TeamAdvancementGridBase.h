#pragma once
// The lists of the team-advancement screens: a multi-column list between two scroll arrows whose
// cells each record what they stand for (a staff member, a player, one of his slots, a staff
// modifier, a rating). The grid keeps a cursor (row, column), moves it by rows, columns or
// selectable cells, paints the current row and cell under the "Fences/GenericBrush" brush, answers
// the pointer, and tells its screen when a cell is chosen, the pointer leaves or a row is double
// clicked. The fills build the columns and rows from the staff or the roster.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include <CEGUI/Colour.h>

#include "base/ConnectionManager.h"
#include "base/ImmediateSource.h"
#include "game/menus/widgets/GridControl.h"
#include "game/season/advancement/SkillPreview.h"
#include "game/season/advancement/StaffMember.h"

namespace CEGUI {
class EventArgs;
class ListboxItem;
class MultiColumnList;
} // namespace CEGUI
namespace Vornak::Gui {
class Layout;
}

namespace Vornak::dov {

class Lineup;
struct LineupEntry;
struct ModifierRank;
struct ModifierSlot;
class PlayerGridFilter;
class StaffGridFilter;

enum class GridCellKind : int32_t {
    Staff = 0,
    PlayerName = 1,
    PlayerSlot = 2,
    StaffModifier = 3,
    Rating = 4,
    Other = 5,
};

// What a placed cell stands for; the cell's user data points at it.
struct GridCellInfo {
    // The cell can take the cursor now, and does so after resetCellFlags.
    bool mSelectable = false;
    bool mSelectableByDefault = false;
    GridCellKind mKind = GridCellKind::Other;
    // The staff member, the player, the slot, or the staff modifier's index (kStaffModifierIndexes).
    const void* mData = nullptr;
};

// The staff modifier cells point at one of these: 0, 1, 2.
extern const uint32_t kStaffModifierIndexes[3];

enum class GridMode : int32_t { Rows = 0, Columns = 1, Cells = 2, None = 3 };
enum class GridDirection : uint32_t { Up = 1, Down = 2, Left = 3, Right = 4 };
// Where a move met the grid's edge (it wrapped or stayed), or Inside when it moved within the grid
// or the grid does not navigate: the screens pass the focus on at an edge.
enum class GridEdge : uint32_t { Top = 0, Bottom = 1, Left = 2, Right = 3, Inside = 4 };

// The list window and its arrows on the screen's layout, and the row and cell colours.
struct GridSetup {
    Gui::Layout* mLayout = nullptr;
    const char* mListName = nullptr;
    const char* mUpArrowName = nullptr;
    const char* mDownArrowName = nullptr;
    CEGUI::Colour mSelectionColour;
    CEGUI::Colour mCellColour;
};

class TeamAdvancementGridBase {
public:
    static constexpr const char* kUpArrowAnimation = "SpinnerControlArrowUp";
    static constexpr const char* kDownArrowAnimation = "SpinnerControlArrowDown";
    static constexpr int32_t kCellSound = 73;
    // The pointer's row.
    static inline const CEGUI::Colour kHoverColour{0.0f, 1.0f, 0.0f, 0.25f};
    // The selected cell while what is previewed over it cannot go there.
    static inline const CEGUI::Colour kIncompatibleColour{1.0f, 0.0f, 0.0f, 0.25f};

    TeamAdvancementGridBase();
    virtual ~TeamAdvancementGridBase();
    TeamAdvancementGridBase(const TeamAdvancementGridBase&) = delete;
    TeamAdvancementGridBase& operator=(const TeamAdvancementGridBase&) = delete;

    // Forgets the list, its cells and subscriptions; cursor and mode back to 0.
    virtual void detach();
    // The move of the grid's mode; the edge it met.
    virtual GridEdge onNavigate(GridDirection direction);
    // Around a click's or a move's change of the selected row.
    virtual void onBeforeSelect() {}
    virtual void onAfterSelect() {}

    // Clears the grid, binds the list, its arrows (each scrolls one step its way) and the pointer.
    void bind(const GridSetup& setup);
    // Rows, columns and cells go; the arrows are updated.
    void clear();

    // The staff for hire: name (when shown), time on the list, quality, contract, three modifier
    // icons; best quality first; short headers "t", "q", "cl". Row 0 selected.
    void fillHireableStaffList(const GridSetup& setup, const std::vector<StaffMemberForHireRef>& staff,
                               const StaffGridFilter* filter, bool showName, bool shortHeaders, uint32_t seed);
    // The hired staff: name (when shown), quality, remaining contract, three modifier icons.
    void fillHiredStaffList(const GridSetup& setup, const std::vector<StaffMemberHiredRef>& staff,
                            const StaffGridFilter* filter, bool showName, bool shortHeaders, uint32_t seed);
    // The roster: name, seven slot icons (two gear, two training, two coaching, one styling), position,
    // nine ratings; sorted by position, the remembered row selected. With `cellFlag` clear the name,
    // position and rating cells can take the cursor.
    void fillPlayerList(const GridSetup& setup, const Lineup& players, const PlayerGridFilter* filter, bool shortName,
                        bool cellFlag);
    // Places the cell and keeps a copy of its record as the cell's user data.
    void setCell(CEGUI::ListboxItem* cell, const GridCellInfo& info, uint32_t column, uint32_t row);

    void setSelectionMode(GridMode mode);
    // False when the list is empty.
    bool selectRow(uint32_t row, const CEGUI::Colour& colour, bool scrollIntoView);
    void selectColumn(uint32_t column);
    // The row in the selection colour and, when the cell can be selected, the cell in the cell colour.
    void selectCell(uint32_t row, uint32_t column, bool scrollIntoView);
    // The current cell's selection colours only.
    void highlightCell(const CEGUI::Colour& colour);
    void hoverRow(uint32_t row);
    // The first selectable cell from that row on, wrapping, each row left to right; nothing when
    // none can be selected or the row is past the end.
    void selectFirstSelectableFrom(uint32_t row);
    // The same from min(row, last row), each row right to left.
    void selectLastSelectableFrom(uint32_t row);
    // Every cell's selectable flag back to its default.
    void resetCellFlags();

    // Null outside the list.
    const GridCellInfo* cellData(uint32_t row, uint32_t column) const;
    // The row whose first cell carries the object.
    bool findRow(const void* object, uint32_t& row) const;
    // The first column of the row holding a rating, else 0.
    uint32_t firstSkillColumn(uint32_t row) const;
    // The first cell's object of the selected row; null without one.
    const void* selectedRowObject() const;
    // The selected cell's slot; null unless it is a player's slot cell.
    const ModifierSlot* selectedSlot() const;

    // Shows on the row's ratings what the modifier would make of them (replacing `replaced`), as
    // numbers in the preview's colours; false when the row shows no player.
    bool previewRow(uint32_t row, const ModifierRank* modifier, const ModifierRank* replaced, bool ignoreReplaced,
                    bool remove);
    bool previewSelected(const ModifierRank& modifier, const ModifierRank* replaced);
    // The ratings of every row as they are, in white.
    void clearPreviews();

    // The cursor row's details (onAfterSelect) when it holds an object.
    void showCurrentRowDetails();
    // Every cell's mark cleared but those of the staff member's cells and slots.
    void clearMarksExcept(int32_t staffID);

    // One step of the scrollbar (negative up), with the sound and the arrow's flash when it moved.
    void scroll(float step, int32_t sound);
    // True when the position moved by more than 0.0001; the arrows follow.
    bool setScrollPosition(float position);
    void updateArrows();

    void onItemHovered(const CEGUI::EventArgs* args);
    void onMouseClick(const CEGUI::EventArgs* args);
    // A click's choice of the cell: its row, and its column when the cell can be selected.
    void clickCell(uint32_t row, uint32_t column);
    void onMouseLeave(const CEGUI::EventArgs* args);
    void onMouseDoubleClick(const CEGUI::EventArgs* args);

    // Null while unbound.
    CEGUI::MultiColumnList* getList() const;
    uint32_t getRowCount() const;
    uint32_t getColumnCount() const;

    // The list and its arrows.
    GridControl mControl;
    CEGUI::Colour mSelectionColour;
    CEGUI::Colour mCellColour;
    uint32_t mSelectedRow = 0;
    uint32_t mSelectedColumn = 0;
    GridMode mMode = GridMode::Rows;
    // The screen's input goes to this grid.
    bool mHasFocus = false;
    bool mEnabled = true;
    // A cell was chosen: false before the selection changes, true after.
    Event::ImmediateSource<bool> mCellChosen;
    Event::ImmediateSource<bool> mPointerLeft;
    Event::ImmediateSource<void*> mDoubleClicked;
    Event::ConnectionManager mConnections;

protected:
    // The row's cells in the brush and colour, the row selected in the list.
    void paintRow(uint32_t row, const CEGUI::Colour& colour);
    CEGUI::ListboxItem* itemAt(uint32_t row, uint32_t column) const;

private:
    void addStaffModifierColumns(float width);
    // A staff row: his short name when shown, the numbers in their order, his modifiers' icons.
    void addStaffRow(const StaffMemberBase& member, bool showName, std::initializer_list<CEGUI::ListboxItem*> numbers);
    void forgetWindows();
    GridEdge navigateRows(GridDirection direction);
    GridEdge navigateColumns(GridDirection direction);
    GridEdge navigateCells(GridDirection direction);

    std::vector<std::unique_ptr<GridCellInfo>> mCells;
};

} // namespace Vornak::dov
