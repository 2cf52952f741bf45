/*
 * Fills a CEGUI multi-column list with staff or players, and keeps a cursor on it that keys and
 * the pointer move. A fill starts with bind, which empties the old list and subscribes the pointer
 * events; it then adds the columns and passes its cells through setCell, which ties a GridCellInfo
 * record to each. Later steps read those records back through cellData to decide where the cursor
 * may go, what a row stands for and which cells a preview rewrites. Painting goes through
 * selectRow, selectCell, selectColumn and hoverRow, which clear the list's selections before they
 * tint. The records hold raw pointers to the staff, players and slots, so these must stay in place
 * until the next clear.
 */
#include "game/screens/advancement/TeamAdvancementGridBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <CEGUI/CoordConverter.h>
#include <CEGUI/InputEvent.h>
#include <CEGUI/widgets/ListHeader.h>
#include <CEGUI/widgets/ListHeaderSegment.h>
#include <CEGUI/widgets/ListboxTextItem.h>
#include <CEGUI/widgets/MultiColumnList.h>
#include <CEGUI/widgets/Scrollbar.h>

#include "game/gui/CEGUIEventWrapper.h"
#include "game/gui/GuiText.h"
#include "game/gui/Window.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/lists/ListCells.h"
#include "game/menus/lists/ListRows.h"
#include "game/menus/lists/PositionListboxItem.h"
#include "game/screens/advancement/GridFilters.h"
#include "game/screens/advancement/HighlightedRows.h"
#include "game/screens/shared/StatsText.h"
#include "game/season/advancement/ModifierSlots.h"
#include "game/season/advancement/ModifierSystem.h"

namespace Vornak::dov {

// Staff modifier cells store the address of one of these elements, not the number itself, so the
// array needs static lifetime and a reader gets the index by dereferencing the record's mData.
const uint32_t kStaffModifierIndexes[3] = {0, 1, 2};

namespace {

constexpr const char* kIconMarkup = "[image-size='w:28 h:28'][image='%s']";
constexpr const char* kEmptySlotImage = "set:Modifiers_Micro_Bronze image:EmptySlot";
constexpr uint32_t kSlotColumnCount = kSlotsPerPlayer;
// The player list's columns: name, seven slots, position, nine ratings.
constexpr uint32_t kFirstSlotColumn = 1;
// With seven slots this is 1 + 7 = 8, so the ratings start at column 9 and the nine of them end at
// column 17.
constexpr uint32_t kPositionColumn = kFirstSlotColumn + kSlotColumnCount;
constexpr uint32_t kFirstRatingColumn = kPositionColumn + 1;
// The first of the three pitching ratings a position player shows as "-".
constexpr uint32_t kFirstPitchingRating = 6;
constexpr float kMoveThreshold = 0.0001f;

// Indexed by the numeric value of PreviewColour, so the order white, green, red has to follow that
// enum.
const CEGUI::Colour kPreviewColours[] = {{1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}};

std::string iconMarkup(const std::string& image)
{
    // snprintf stops at 255 characters plus the terminator, so a very long image name gives
    // cut-off markup, not an overrun.
    char text[256];
    std::snprintf(text, sizeof text, kIconMarkup, image.c_str());
    return text;
}

// The modifiers' images are named in the older "set:X image:Y" form, which CEGUI's markup does not find.
CEGUI::ListboxTextItem* makeMarkupItem(const std::string& markup)
{
    return makePrefixedText(Gui::rewriteImageNames(Gui::fromUtf8(markup.c_str())).c_str(), "");
}

CountListboxItem* makeNumberItem(int32_t value)
{
    // Sixteen characters hold the longest int32_t, "-2147483648", which needs eleven and the
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    // The text keeps the sign while the stored count is unsigned and stops at 0: -5 shows "-5" but
    // counts as 0.
    return new CountListboxItem(uint32_t(std::max(value, 0)), text);
}

std::string shortStaffName(const StaffMemberBase& member)
{
    // "Ann Lee" becomes "A. Lee"; without a first name the last name stands alone, with no stray
    // dot.
    std::string name = member.mFirstName.empty() ? std::string() : member.mFirstName.substr(0, 1) + ". ";
    return name + member.mLastName;
}

// The rank's small icon, or the plain empty slot when the member's rank is given away.
std::string staffModifierImage(const StaffMemberBase& member, uint32_t index)
{
    // Assignment is tested before the rank is read, so a modifier that was given away shows as an
    // empty slot whatever mRanks holds for it. The index must be below kRankCount.
    if (member.isModifierAssigned(index))
        return kEmptySlotImage;
    const ModifierRank* rank = member.mRanks[index];
    return rank ? rank->iconImage(true, true) : std::string();
}

// The column a slot of the category takes: gear 0 then 1, training 2 then 3, coaching 4 then 5,
// styling 6; -1 when its columns are taken or the category is none of them.
int32_t slotColumn(int32_t categoryID, const std::array<bool, kSlotColumnCount>& taken)
{
    if (categoryID < kGearCategory || categoryID > kStylingCategory)
        return -1;
    // Category IDs count from 1 and own two columns each: ID 2 gives (2 - 1) * 2 = 2, so columns 2
    // and 3. Styling, ID 4, gives 6 and has that column alone; a second one would be 7, past the
    // end of the seven flags.
    const uint32_t first = uint32_t(categoryID - 1) * 2;
    const uint32_t last = categoryID == kStylingCategory ? first : first + 1;
    for (uint32_t column = first; column <= last; ++column)
        if (!taken[column])
            return int32_t(column);
    // A third slot of a two-column category ends here, and the caller then leaves that slot out of
    // the row.
    return -1;
}

// The skill numbers the grid shows: the game skills with the loadout's effects, as the preview reads them.
std::array<int32_t, kSkillCount> ratingNumbers(const LineupEntry& player)
{
    const EffectSet effects = sumLoadoutEffects(player.mSkills.mLoadout);
    std::array<int32_t, kSkillCount> numbers{};
    // The effect is added to the raw skill before skillNumber converts the sum, so the order
    // matters wherever that conversion rounds or limits.
    for (uint32_t skill = 0; skill < kSkillCount; ++skill)
        numbers[skill] = skillNumber(player.mSkills.mGameSkills[skill] + effects[skill]);
    return numbers;
}

// The list's item under the pointer and its grid place; null outside every cell.
CEGUI::ListboxItem* itemUnderPointer(const CEGUI::MultiColumnList& list, const CEGUI::EventArgs* args,
                                     uint32_t& row, uint32_t& column)
{
    // The cast also yields null for a null argument or for an event that is not a mouse event; row
    // and column are then left as the caller set them.
    const auto* mouse = dynamic_cast<const CEGUI::MouseEventArgs*>(args);
    if (!mouse)
        return nullptr;
    // The render area leaves out the header and scrollbars, so a pointer over those finds no cell.
    const CEGUI::Rectf area = list.getListRenderArea();
    const CEGUI::Vector2f local = CEGUI::CoordConverter::screenToWindow(list, mouse->position);
    if (!area.isPointInRect(local))
        return nullptr;
    // Adding the scroll position turns a place in the view into a place in the whole content. With
    // the area's top at 30, a local y of 50 and a scroll of 100, y is 120.
    float y = local.d_y - area.top() + list.getVertScrollbar()->getScrollPosition();
    float x = local.d_x - area.left() + list.getHorzScrollbar()->getScrollPosition();
    // Heights are taken off row by row until the rest falls inside one: y = 120 over rows 40 high
    // leaves 80, 40, then 0, which is row 3. Below the last row the loop ends with row equal to
    // the row count.
    for (row = 0; row < list.getRowCount(); ++row) {
        const float height = list.getHighestRowItemHeight(row);
        if (y < height)
            break;
        y -= height;
    }
    for (column = 0; column < list.getColumnCount(); ++column) {
        const float width = list.getHeaderSegmentForColumn(column).getPixelSize().d_width;
        if (x < width)
            break;
        x -= width;
    }
    // CEGUI throws on a grid reference outside the list, so the space past the last row or column
    // is turned away first. An empty cell inside the list still gives null, so row and column
    // should be used only with a non-null result.
    if (row >= list.getRowCount() || column >= list.getColumnCount())
        return nullptr;
    return list.getItemAtGridReference(CEGUI::MCLGridRef(row, column));
}

// The staff the filter lets through, best quality first.
template <class Member>
std::vector<const Member*> sortedByQuality(const std::vector<IntrusivePtr<Member>>& staff,
                                           const StaffGridFilter* filter)
{
    // The pointers are borrowed from the references in staff, and addStaffRow stores them in the
    // cell records, so the members must outlive the filled list.
    std::vector<const Member*> sorted;
    // Null entries are skipped, and a null filter lets all the others through.
    for (const IntrusivePtr<Member>& member : staff)
        if (member && (!filter || filter->accepts(*member)))
            sorted.push_back(member.get());
    // A stable sort keeps members that compare equal in the order they came in, so their rows do
    // not swap between fills of the same staff.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto* a, const auto* b) { return compareStaffByQuality(*a, *b) < 0; });
    return sorted;
}

} // namespace

TeamAdvancementGridBase::TeamAdvancementGridBase() = default;

TeamAdvancementGridBase::~TeamAdvancementGridBase() = default;

void TeamAdvancementGridBase::detach()
{
    // Clearing comes first because it works on the list through mControl, whose window pointers
    // forgetWindows sets to null.
    clear();
    mConnections.disconnectAll();
    forgetWindows();
    mSelectedRow = 0;
    mSelectedColumn = 0;
    mMode = GridMode::Rows;
}

void TeamAdvancementGridBase::bind(const GridSetup& setup)
{
    // The old list is emptied while mControl still points at it. The cursor is not reset here,
    // which is what lets fillPlayerList return to the remembered row.
    clear();
    mConnections.disconnectAll();
    mSelectionColour = setup.mSelectionColour;
    mCellColour = setup.mCellColour;
    // Dropping the old windows before the checks below means a bind that fails leaves getList
    // null, and the fills stop on that.
    forgetWindows();
    if (!setup.mLayout)
        return;
    // The arrows' subscriptions go into the same mConnections as the pointer's, so one
    // disconnectAll releases both before a new bind or a detach.
    mControl.initialise(*setup.mLayout, setup.mListName, setup.mUpArrowName, setup.mDownArrowName, mConnections);
    if (!mControl.mWindow)
        return;
    const Gui::Window& list = *mControl.mWindow;
    // The handlers are bound to this object, so the subscriptions must not outlive it;
    // mConnections holds them for that reason.
    mConnections.add(Gui::subscribeEvent(list, "MouseMove", &TeamAdvancementGridBase::onItemHovered, this));
    mConnections.add(Gui::subscribeEvent(list, "MouseClick", &TeamAdvancementGridBase::onMouseClick, this));
    mConnections.add(Gui::subscribeEvent(list, "MouseLeavesArea", &TeamAdvancementGridBase::onMouseLeave, this));
    mConnections.add(
        Gui::subscribeEvent(list, "MouseDoubleClick", &TeamAdvancementGridBase::onMouseDoubleClick, this));
}

void TeamAdvancementGridBase::clear()
{
    // The list goes first because its items carry raw pointers into mCells; freeing the records
    // earlier would leave those items pointing at freed memory.
    resetMultiColumnList(mControl);
    mCells.clear();
}

void TeamAdvancementGridBase::forgetWindows()
{
    // Only the pointers are dropped; the windows themselves are not destroyed here.
    mControl.mList = nullptr;
    mControl.mWindow = nullptr;
    mControl.mUpArrow.mWindow = nullptr;
    mControl.mUpArrow.mAnimation = nullptr;
    mControl.mDownArrow.mWindow = nullptr;
    mControl.mDownArrow.mAnimation = nullptr;
}

CEGUI::MultiColumnList* TeamAdvancementGridBase::getList() const { return mControl.getMultiColumnList(); }

uint32_t TeamAdvancementGridBase::getRowCount() const
{
    const CEGUI::MultiColumnList* list = getList();
    // An unbound grid counts 0 rows, so loops over the rows do nothing and need no check of their
    // own.
    return list ? list->getRowCount() : 0;
}

uint32_t TeamAdvancementGridBase::getColumnCount() const
{
    const CEGUI::MultiColumnList* list = getList();
    return list ? list->getColumnCount() : 0;
}

CEGUI::ListboxItem* TeamAdvancementGridBase::itemAt(uint32_t row, uint32_t column) const
{
    const CEGUI::MultiColumnList* list = getList();
    // CEGUI throws on a reference outside the list, so the bounds are tested here. An unsigned
    // index that wrapped below 0 is huge and fails the same test.
    if (!list || row >= list->getRowCount() || column >= list->getColumnCount())
        return nullptr;
    return list->getItemAtGridReference(CEGUI::MCLGridRef(row, column));
}

void TeamAdvancementGridBase::setCell(CEGUI::ListboxItem* cell, const GridCellInfo& info, uint32_t column,
                                      uint32_t row)
{
    CEGUI::MultiColumnList* list = getList();
    if (!cell || !list)
        return;
    // Each record has its own allocation, so its address holds when the vector grows. Records are
    // freed together by clear; replacing one cell leaves its old record in place until then.
    mCells.push_back(std::make_unique<GridCellInfo>(info));
    cell->setUserData(mCells.back().get());
    // This overload takes the column before the row, the reverse of itemAt, and CEGUI reads the
    // column as a header ID, so the IDs have to equal the column numbers used by the fills.
    list->setItem(cell, column, row);
}

void TeamAdvancementGridBase::addStaffModifierColumns(float width)
{
    if (CEGUI::MultiColumnList* list = getList())
        for (uint32_t i = 0; i < StaffMemberBase::kRankCount; ++i)
            addHeaderColumn(*list, "", {width, 0.0f});
}

void TeamAdvancementGridBase::addStaffRow(const StaffMemberBase& member, bool showName,
                                          std::initializer_list<CEGUI::ListboxItem*> numbers)
{
    const uint32_t row = addListRow(mControl);
    // The address is stored as a StaffMemberBase pointer turned into void, so it has to be cast
    // back to StaffMemberBase first, not straight to a derived class. The name and number cells
    // both carry it, so the first cell leads to the member even when the name is hidden.
    const GridCellInfo info{false, false, GridCellKind::Staff, &member};
    // The running index keeps the cells packed: with the name hidden the first number moves to
    // column 0. The fill must therefore add its headers in this same order.
    uint32_t column = 0;
    if (showName)
        setCell(makePrefixedText("", shortStaffName(member).c_str()), info, column++, row);
    for (CEGUI::ListboxItem* number : numbers)
        setCell(number, info, column++, row);
    // These cells name the modifier's index and not its owner; the member is found through the
    // first cell of the row.
    for (uint32_t i = 0; i < StaffMemberBase::kRankCount; ++i)
        setCell(makeMarkupItem(iconMarkup(staffModifierImage(member, i))),
                {true, true, GridCellKind::StaffModifier, &kStaffModifierIndexes[i]}, column++, row);
}

void TeamAdvancementGridBase::fillHireableStaffList(const GridSetup& setup,
                                                    const std::vector<StaffMemberForHireRef>& staff,
                                                    const StaffGridFilter* filter, bool showName, bool shortHeaders,
                                                    uint32_t seed)
{
    bind(setup);
    CEGUI::MultiColumnList* list = getList();
    if (!list)
        return;
    // The relative widths add up to 1 in both layouts: 0.25 + 3 * 0.17 + 0.24 with the name, 3 *
    // 0.2 + 0.4 without it.
    const float numberWidth = showName ? 0.17f : 0.2f;
    if (showName)
        addHeaderColumn(*list, "name", {0.25f, 0.0f});
    addHeaderColumn(*list, shortHeaders ? "t" : "time", {numberWidth, 0.0f});
    addHeaderColumn(*list, shortHeaders ? "q" : "quality", {numberWidth, 0.0f});
    addHeaderColumn(*list, shortHeaders ? "cl" : "contract", {numberWidth, 0.0f});
    addStaffModifierColumns((showName ? 0.24f : 0.4f) / 3.0f);
    for (const StaffMemberForHire* member : sortedByQuality(staff, filter)) {
        const uint32_t onList = member->seedsSince(seed);
        // A member with no seeds behind him reads "new" but still counts as 0, so the cell keeps a
        // number that ranks below 1.
        addStaffRow(*member, showName,
                    {onList == 0 ? new CountListboxItem(0, "new") : makeNumberItem(int32_t(onList)),
                     makeNumberItem(member->getQuality()), makeNumberItem(int32_t(member->mContractLength))});
    }
    // An empty result leaves mSelectedRow as it was, so the cursor can point past the end of the
    // list; the readers test for that through itemAt.
    if (list->getRowCount() > 0)
        selectRow(0, mSelectionColour, true);
}

void TeamAdvancementGridBase::fillHiredStaffList(const GridSetup& setup, const std::vector<StaffMemberHiredRef>& staff,
                                                 const StaffGridFilter* filter, bool showName, bool shortHeaders,
                                                 uint32_t seed)
{
    bind(setup);
    CEGUI::MultiColumnList* list = getList();
    if (!list)
        return;
    if (showName)
        addHeaderColumn(*list, "name", {0.25f, 0.0f});
    // Here too the widths sum to 1: 0.25 + 0.16 + 0.35 + 0.24 with the name, 0.18 + 0.32 + 0.5
    // without.
    addHeaderColumn(*list, shortHeaders ? "q" : "quality", {showName ? 0.16f : 0.18f, 0.0f});
    addHeaderColumn(*list, shortHeaders ? "rc" : "remaining contract", {showName ? 0.35f : 0.32f, 0.0f});
    addStaffModifierColumns((showName ? 0.24f : 0.5f) / 3.0f);
    // The remaining contract is worked out for the given seed at fill time, so a later seed needs
    // a new fill to show.
    for (const StaffMemberHired* member : sortedByQuality(staff, filter))
        addStaffRow(*member, showName,
                    {makeNumberItem(member->getQuality()), makeNumberItem(int32_t(member->contractRemaining(seed)))});
    if (list->getRowCount() > 0)
        selectRow(0, mSelectionColour, true);
}

void TeamAdvancementGridBase::fillPlayerList(const GridSetup& setup, const Lineup& players,
                                             const PlayerGridFilter* filter, bool shortName, bool cellFlag)
{
    bind(setup);
    CEGUI::MultiColumnList* list = getList();
    if (!list)
        return;
    addHeaderColumn(*list, "Name", {shortName ? 0.2f : 0.25f, 0.0f});
    for (uint32_t i = 0; i < kSlotColumnCount; ++i)
        addHeaderColumn(*list, "", {0.0321f, 0.0f});
    addHeaderColumn(*list, "Pos", {0.075f, 0.0f});
    // The short name gives up 0.05 of the width, and 1/180 for each of the nine ratings hands
    // exactly that back.
    const float ratingWidth = shortName ? 0.05f + 1.0f / 180.0f : 0.05f;
    for (uint32_t i = 0; i < kSkillCount; ++i)
        addHeaderColumn(*list, ratingAbbreviation(i), {ratingWidth, 0.0f});

    // This governs the name, position and rating cells; the slot cells below can take the cursor
    // either way.
    const bool selectable = !cellFlag;
    // The records keep the addresses of the entry and of its slots, so the lineup must not be
    // destroyed, or its entries moved, while the list shows them.
    for (const LineupEntry& player : players.getEntries()) {
        if (filter && !filter->accepts(player))
            continue;
        const uint32_t row = addListRow(mControl);
        const std::string name = shortName ? shortPlayerName(player) : player.mFirstName + " " + player.mLastName;
        setCell(makePrefixedText("", name.c_str()), {selectable, selectable, GridCellKind::PlayerName, &player}, 0,
                row);
        CEGUI::ListboxItem* position =
            player.isPitcher()
                ? makePitcherRoleItem(uint32_t(player.mPlayerID), player.mSecondaryPositionID,
                                      uint32_t(players.indexInRotation(player)))
                : makeLineupPositionItem(uint32_t(player.mPlayerID), player.mPosition, uint32_t(player.mBattingOrder));
        setCell(position, {selectable, selectable, GridCellKind::Other, nullptr}, kPositionColumn, row);
        const std::array<int32_t, kSkillCount> ratings = ratingNumbers(player);
        for (uint32_t skill = 0; skill < kSkillCount; ++skill) {
            // For a position player skills 6, 7 and 8, in columns 15 to 17, get "-"; a pitcher
            // shows all nine numbers.
            CEGUI::ListboxItem* rating = !player.isPitcher() && skill >= kFirstPitchingRating
                                             ? new CountListboxItem(0, "-", true)
                                             : makeNumberItem(ratings[skill]);
            setCell(rating, {selectable, selectable, GridCellKind::Rating, nullptr}, kFirstRatingColumn + skill, row);
        }
        // The flags start afresh for each player and do two jobs: they send a category's second
        // slot to its second column, and afterwards tell which columns still need a filler.
        std::array<bool, kSlotColumnCount> taken{};
        for (const ModifierSlot& slot : player.mSkills.mLoadout.slots()) {
            const int32_t column = slotColumn(slot.mModifiersCategoryID, taken);
            if (column < 0)
                continue;
            taken[uint32_t(column)] = true;
            // The category is used without a null check, which relies on slotColumn having turned
            // away IDs outside gear to styling.
            const ModifierCategoryInfo* category = modifierCategory(slot.mModifiersCategoryID);
            const std::string image =
                slot.mEffect.mRank ? slot.mEffect.mRank->iconImage(true, true) : category->mEmptySlotImageSmall;
            setCell(makeMarkupItem(iconMarkup(image)), {true, true, GridCellKind::PlayerSlot, &slot},
                    kFirstSlotColumn + uint32_t(column), row);
        }
        // A filler can take the cursor like a real slot, but it has no slot behind it, so
        // selectedSlot returns null there.
        for (uint32_t column = 0; column < kSlotColumnCount; ++column)
            if (!taken[column])
                setCell(makeMarkupItem(iconMarkup(kEmptySlotImage)), {true, true, GridCellKind::Other, nullptr},
                        kFirstSlotColumn + column, row);
    }
    // CEGUI re-sorts when the direction changes, so going through None makes the final Ascending a
    // change even on a list that was already ascending. It comes after the fill because sorting
    // needs the finished position cells.
    list->setSortDirection(CEGUI::ListHeaderSegment::None);
    list->setSortColumn(kPositionColumn);
    list->setSortDirection(CEGUI::ListHeaderSegment::Ascending);
    list->setSelectionMode(CEGUI::MultiColumnList::RowMultiple);
    // Selecting waits for the sort, since that reorders the rows. The remembered row is held to
    // the end of a shorter list: row 12 of 8 rows becomes row 7.
    if (list->getRowCount() > 0)
        selectRow(std::min(mSelectedRow, list->getRowCount() - 1), mSelectionColour, true);
}

void TeamAdvancementGridBase::setSelectionMode(GridMode mode)
{
    // The mode is stored even while the grid is unbound, as navigation and the pointer handlers
    // read it from here and not from the list.
    mMode = mode;
    CEGUI::MultiColumnList* list = getList();
    if (!list)
        return;
    switch (mode) {
    case GridMode::Rows:
        // CEGUI clears the selections when its mode changes, so the cursor has to be painted again
        // afterwards; the other modes follow the same order.
        list->setSelectionMode(CEGUI::MultiColumnList::RowSingle);
        selectRow(mSelectedRow, mSelectionColour, true);
        break;
    case GridMode::Columns:
        list->setSelectionMode(CEGUI::MultiColumnList::ColumnSingle);
        selectColumn(mSelectedColumn);
        break;
    case GridMode::Cells:
        list->setSelectionMode(CEGUI::MultiColumnList::RowMultiple);
        // The cursor goes to the first selectable cell of its row, or of a following row, so the
        // remembered column is not kept.
        selectFirstSelectableFrom(mSelectedRow);
        break;
    case GridMode::None:
        list->clearAllSelections();
        break;
    }
}

void TeamAdvancementGridBase::paintRow(uint32_t row, const CEGUI::Colour& colour)
{
    tintRow(mControl, row, colour);
}

bool TeamAdvancementGridBase::selectRow(uint32_t row, const CEGUI::Colour& colour, bool scrollIntoView)
{
    CEGUI::MultiColumnList* list = getList();
    if (!list || row >= list->getRowCount())
        return false;
    // Clearing first leaves one painted row. An invalid row has already returned, so it changes
    // neither the paint nor the cursor.
    list->clearAllSelections();
    paintRow(row, colour);
    mSelectedRow = row;
    // Hovering passes false, so the list does not scroll under the pointer; the arrows need an
    // update only when the position may have changed.
    if (scrollIntoView) {
        list->ensureRowIsVisible(row);
        updateArrows();
    }
    return true;
}

void TeamAdvancementGridBase::selectColumn(uint32_t column)
{
    CEGUI::MultiColumnList* list = getList();
    if (!list || column >= list->getColumnCount())
        return;
    list->clearAllSelections();
    // Empty places are skipped, and mSelectedRow stays as it was.
    for (uint32_t row = 0; row < list->getRowCount(); ++row)
        if (CEGUI::ListboxItem* item = itemAt(row, column))
            tintCell(*item, mSelectionColour);
    mSelectedColumn = column;
    list->invalidate();
}

void TeamAdvancementGridBase::selectCell(uint32_t row, uint32_t column, bool scrollIntoView)
{
    // The row is painted first because selectRow clears all tints; the cell's colour then goes
    // over it.
    if (!selectRow(row, mSelectionColour, scrollIntoView))
        return;
    const GridCellInfo* info = cellData(row, column);
    // On a cell that cannot be selected the row has already moved while the column stays.
    if (!info || !info->mSelectable)
        return;
    tintCell(*itemAt(row, column), mCellColour);
    mSelectedColumn = column;
    getList()->invalidate();
}

void TeamAdvancementGridBase::highlightCell(const CEGUI::Colour& colour)
{
    if (CEGUI::ListboxItem* item = itemAt(mSelectedRow, mSelectedColumn)) {
        // This sets a colour but does not select the cell, so it shows while the cell is selected
        // and lasts until the next tint.
        item->setSelectionColours(colour);
        getList()->invalidate();
    }
}

void TeamAdvancementGridBase::hoverRow(uint32_t row)
{
    CEGUI::MultiColumnList* list = getList();
    if (!list)
        return;
    // The clear runs before the mode test, so a grid in mode None loses leftover tints but gets no
    // new ones.
    list->clearAllSelections();
    if (mMode == GridMode::None)
        return;
    // The cursor is painted before the hover tint because selectCell clears the list; the other
    // order would wipe the hovered row.
    if (mHasFocus)
        selectCell(mSelectedRow, mSelectedColumn, false);
    // With focus, the cursor's own row keeps its selection colours; without focus even that row
    // gets the hover tint. Hovering never moves the cursor.
    if (row != mSelectedRow || !mHasFocus)
        paintRow(row, kHoverColour);
}

void TeamAdvancementGridBase::selectFirstSelectableFrom(uint32_t row)
{
    const uint32_t rows = getRowCount();
    const uint32_t columns = getColumnCount();
    if (row >= rows)
        return;
    for (uint32_t step = 0; step < rows; ++step) {
        // The modulo wraps the search: from row 3 of 5 it visits 3, 4, 0, 1, 2.
        const uint32_t at = (row + step) % rows;
        for (uint32_t column = 0; column < columns; ++column) {
            const GridCellInfo* info = cellData(at, column);
            if (info && info->mSelectable) {
                selectCell(at, column, true);
                return;
            }
        }
    }
}

void TeamAdvancementGridBase::selectLastSelectableFrom(uint32_t row)
{
    const uint32_t rows = getRowCount();
    const uint32_t columns = getColumnCount();
    if (rows == 0)
        return;
    row = std::min(row, rows - 1);
    for (uint32_t step = 0; step < rows; ++step) {
        // Despite starting at the end of each row, the search still goes down the list: from row 4
        // of 5 it visits 4, 0, 1, 2, 3.
        const uint32_t at = (row + step) % rows;
        // The test comes before the decrement, so three columns give 2, 1, 0 and zero columns give
        // no pass; a plain >= 0 test would never fail on an unsigned index.
        for (uint32_t column = columns; column-- > 0;) {
            const GridCellInfo* info = cellData(at, column);
            if (info && info->mSelectable) {
                selectCell(at, column, true);
                return;
            }
        }
    }
}

void TeamAdvancementGridBase::resetCellFlags()
{
    for (const std::unique_ptr<GridCellInfo>& cell : mCells)
        cell->mSelectable = cell->mSelectableByDefault;
}

const GridCellInfo* TeamAdvancementGridBase::cellData(uint32_t row, uint32_t column) const
{
    const CEGUI::ListboxItem* item = itemAt(row, column);
    // The cast holds because the fills place their cells through setCell, which stores a
    // GridCellInfo as the user data.
    return item ? static_cast<const GridCellInfo*>(item->getUserData()) : nullptr;
}

bool TeamAdvancementGridBase::findRow(const void* object, uint32_t& row) const
{
    // Rows are matched by address, not by content. When nothing matches, row is left equal to the
    // row count.
    for (row = 0; row < getRowCount(); ++row) {
        const GridCellInfo* info = cellData(row, 0);
        if (info && info->mData == object)
            return true;
    }
    return false;
}

uint32_t TeamAdvancementGridBase::firstSkillColumn(uint32_t row) const
{
    for (uint32_t column = 0; column < getColumnCount(); ++column) {
        const GridCellInfo* info = cellData(row, column);
        if (info && info->mKind == GridCellKind::Rating)
            return column;
    }
    // 0 also means that no rating was found, so a caller has to know the row is a player's before
    // using it; previewRow checks that first.
    return 0;
}

const void* TeamAdvancementGridBase::selectedRowObject() const
{
    const GridCellInfo* info = cellData(mSelectedRow, 0);
    // The pointer's type depends on the last fill, a staff member or a lineup entry, so the caller
    // must know which list is shown.
    return info ? info->mData : nullptr;
}

const ModifierSlot* TeamAdvancementGridBase::selectedSlot() const
{
    const GridCellInfo* info = cellData(mSelectedRow, mSelectedColumn);
    return info && info->mKind == GridCellKind::PlayerSlot ? static_cast<const ModifierSlot*>(info->mData) : nullptr;
}

bool TeamAdvancementGridBase::previewRow(uint32_t row, const ModifierRank* modifier, const ModifierRank* replaced,
                                         bool ignoreReplaced, bool remove)
{
    const GridCellInfo* info = cellData(row, 0);
    // Staff rows fail here, so the cast below meets nothing but lineup entries.
    if (!info || info->mKind != GridCellKind::PlayerName || !info->mData)
        return false;
    const auto& player = *static_cast<const LineupEntry*>(info->mData);
    const uint32_t first = firstSkillColumn(row);
    SkillPreview preview{};
    if (modifier)
        preview = previewModifier(player.mSkills, *modifier, replaced, ignoreReplaced, remove);
    // The plain ratings are needed when there is no modifier: the same loop then writes them back
    // in white and so undoes an earlier preview.
    const std::array<int32_t, kSkillCount> ratings = ratingNumbers(player);
    for (uint32_t skill = 0; skill < kSkillCount; ++skill) {
        auto* cell = dynamic_cast<CountListboxItem*>(itemAt(row, first + skill));
        // Cells showing "-" hold no value and are passed over, so a position player's pitching
        // ratings stay "-" during a preview.
        if (!cell || cell->mNoValue)
            continue;
        const int32_t shown = modifier ? preview[skill].mShown : ratings[skill];
        const PreviewColour colour = modifier ? previewColour(preview[skill]) : PreviewColour::White;
        char text[16];
        std::snprintf(text, sizeof text, "%d", shown);
        cell->setText(text);
        // The stored value follows the shown text, limited at 0 as in makeNumberItem: -3 shows
        // "-3" and stores 0.
        cell->mValue = uint32_t(std::max(shown, 0));
        cell->setTextColours(kPreviewColours[uint32_t(colour)]);
    }
    // CEGUI does not redraw the list when an item's text or colours change, so it is told to. The
    // list cannot be null here, since the row's record was read from it.
    getList()->invalidate();
    return true;
}

bool TeamAdvancementGridBase::previewSelected(const ModifierRank& modifier, const ModifierRank* replaced)
{
    return previewRow(mSelectedRow, &modifier, replaced, false, false);
}

void TeamAdvancementGridBase::clearPreviews()
{
    // A null modifier restores the row's own ratings; staff rows return false and are left alone.
    for (uint32_t row = 0; row < getRowCount(); ++row)
        previewRow(row, nullptr, nullptr, false, false);
}

void TeamAdvancementGridBase::showCurrentRowDetails()
{
    // The row is tested against the current list because the cursor can outlast a shorter or empty
    // fill.
    if (mSelectedRow < getRowCount() && selectedRowObject())
        onAfterSelect();
}

void TeamAdvancementGridBase::clearMarksExcept(int32_t staffID)
{
    for (uint32_t row = 0; row < getRowCount(); ++row)
        for (uint32_t column = 0; column < getColumnCount(); ++column) {
            CEGUI::ListboxItem* item = itemAt(row, column);
            const GridCellInfo* info = cellData(row, column);
            if (!item)
                continue;
            // Marks are taken away here but not set, so a cell to be kept must already be selected
            // to stay marked.
            if (!holdsStaffModifier(info, staffID))
                item->setSelected(false);
        }
    if (CEGUI::MultiColumnList* list = getList())
        list->invalidate();
}

void TeamAdvancementGridBase::scroll(float step, int32_t sound)
{
    CEGUI::MultiColumnList* list = getList();
    CEGUI::Scrollbar* scrollbar = list ? list->getVertScrollbar() : nullptr;
    // When the content fits on one page there is nothing to scroll, so neither sound nor flash
    // follows.
    if (!scrollbar || !scrollbar->isEffectiveVisible() || scrollbar->getDocumentSize() <= scrollbar->getPageSize())
        return;
    const float before = scrollbar->getScrollPosition();
    scrollbar->setScrollPosition(before + step);
    // The scrollbar limits the position itself, so movement is judged by what it accepted: at
    // position 0 a step of -20 leaves 0, and the call ends silently.
    if (std::fabs(scrollbar->getScrollPosition() - before) <= kMoveThreshold)
        return;
    playInterfaceSound(sound);
    (step < 0.0f ? mControl.mUpArrow : mControl.mDownArrow).flash();
    updateArrows();
}

bool TeamAdvancementGridBase::setScrollPosition(float position)
{
    CEGUI::MultiColumnList* list = getList();
    if (!list)
        return false;
    CEGUI::Scrollbar* scrollbar = list->getVertScrollbar();
    const float before = scrollbar->getScrollPosition();
    scrollbar->setScrollPosition(position);
    // The arrows are refreshed even when the position did not move; unlike scroll, this makes no
    // sound and no flash.
    updateArrows();
    return std::fabs(scrollbar->getScrollPosition() - before) > kMoveThreshold;
}

void TeamAdvancementGridBase::updateArrows() { updateScrollIndicators(mControl); }

GridEdge TeamAdvancementGridBase::onNavigate(GridDirection direction)
{
    // An empty or inactive grid reports Inside, not an edge. The row test also guards the
    // subtraction of 1 from the row count in navigateRows.
    if (mMode == GridMode::None || getRowCount() == 0)
        return GridEdge::Inside;
    GridEdge edge = GridEdge::Inside;
    switch (mMode) {
    case GridMode::Rows:
        edge = navigateRows(direction);
        break;
    case GridMode::Columns:
        edge = navigateColumns(direction);
        break;
    // None has already returned above, so this branch serves the Cells mode.
    default:
        edge = navigateCells(direction);
        break;
    }
    updateArrows();
    return edge;
}

namespace {

// Directions count from 1 and edges from 0 in the same order, so Up (1) becomes Top (0) and Right
// (4) becomes Right (3). Both enums have to keep that order.
GridEdge edgeOf(GridDirection direction) { return GridEdge(uint32_t(direction) - 1); }

// The next index in that direction, wrapping; whether it wrapped.
uint32_t wrapped(uint32_t at, uint32_t count, bool forward, bool& wrappedAround)
{
    // The count must be above 0 and the index inside it. Of 5, forward from 4 gives 0 and back
    // from 0 gives 4, both flagged as wrapped.
    wrappedAround = forward ? at + 1 >= count : at == 0;
    if (forward)
        return wrappedAround ? 0 : at + 1;
    return wrappedAround ? count - 1 : at - 1;
}

} // namespace

GridEdge TeamAdvancementGridBase::navigateRows(GridDirection direction)
{
    // Left and right move nothing here and report their edge at once, so the screen can pass the
    // focus sideways.
    if (direction != GridDirection::Up && direction != GridDirection::Down)
        return edgeOf(direction);
    const bool down = direction == GridDirection::Down;
    bool wrappedAround = false;
    // The remembered row is first held to the last row, as a refill may have left it past the end.
    const uint32_t row = wrapped(std::min(mSelectedRow, getRowCount() - 1), getRowCount(), down, wrappedAround);
    selectRow(row, mSelectionColour, true);
    (down ? mControl.mDownArrow : mControl.mUpArrow).flash();
    // On a wrap the cursor has already moved to the other end, and the edge is reported as well.
    return wrappedAround ? edgeOf(direction) : GridEdge::Inside;
}

GridEdge TeamAdvancementGridBase::navigateColumns(GridDirection direction)
{
    if (direction != GridDirection::Left && direction != GridDirection::Right)
        return edgeOf(direction);
    // Without columns the subtraction below would wrap to a huge index.
    if (getColumnCount() == 0)
        return edgeOf(direction);
    bool wrappedAround = false;
    selectColumn(wrapped(std::min(mSelectedColumn, getColumnCount() - 1), getColumnCount(),
                         direction == GridDirection::Right, wrappedAround));
    return wrappedAround ? edgeOf(direction) : GridEdge::Inside;
}

GridEdge TeamAdvancementGridBase::navigateCells(GridDirection direction)
{
    const uint32_t rows = getRowCount();
    const uint32_t columns = getColumnCount();
    const auto selectable = [this](uint32_t row, uint32_t column) {
        const GridCellInfo* info = cellData(row, column);
        return info && info->mSelectable;
    };
    if (direction == GridDirection::Up || direction == GridDirection::Down) {
        const bool down = direction == GridDirection::Down;
        uint32_t row = mSelectedRow;
        bool passedEdge = false;
        // Starting at 1 leaves out the cursor's own row, so a grid of one row goes straight to its
        // edge.
        for (uint32_t step = 1; step < rows; ++step) {
            bool wrappedAround = false;
            row = wrapped(row, rows, down, wrappedAround);
            // The flag survives skipped rows, so a wrap still counts when the cell is found
            // several rows later.
            passedEdge = passedEdge || wrappedAround;
            // The nearest selectable column of the row to the cursor's.
            for (uint32_t distance = 0; distance < columns; ++distance) {
                // From column 2 the order is 2, 1, 3, 0, 4, so the left side wins a tie. When
                // distance exceeds the column the subtraction wraps to a huge number, which the
                // bounds test rejects.
                const uint32_t candidates[] = {mSelectedColumn - distance, mSelectedColumn + distance};
                for (const uint32_t column : candidates)
                    if (column < columns && selectable(row, column)) {
                        (down ? mControl.mDownArrow : mControl.mUpArrow).flash();
                        selectCell(row, column, true);
                        return passedEdge ? edgeOf(direction) : GridEdge::Inside;
                    }
            }
        }
        return edgeOf(direction);
    }
    // Sideways moves sound even when no other cell can be reached; moves up and down flash an
    // arrow instead.
    playInterfaceSound(kCellSound);
    const bool right = direction == GridDirection::Right;
    uint32_t column = mSelectedColumn;
    bool passedEdge = false;
    // The search stays in the cursor's row and tries each other column once, wrapping past the
    // end.
    for (uint32_t step = 1; step < columns; ++step) {
        bool wrappedAround = false;
        column = wrapped(column, columns, right, wrappedAround);
        passedEdge = passedEdge || wrappedAround;
        if (selectable(mSelectedRow, column)) {
            selectCell(mSelectedRow, column, true);
            return passedEdge ? edgeOf(direction) : GridEdge::Inside;
        }
    }
    // No other cell qualified, so the current one is painted again and scrolled into view before
    // the edge is reported.
    selectCell(mSelectedRow, mSelectedColumn, true);
    return edgeOf(direction);
}

void TeamAdvancementGridBase::onItemHovered(const CEGUI::EventArgs* args)
{
    uint32_t row = 0;
    uint32_t column = 0;
    const CEGUI::MultiColumnList* list = getList();
    // Over an empty place or outside the cells nothing is repainted, so the last hover tint stays
    // until the pointer reaches another cell or leaves the list.
    if (list && itemUnderPointer(*list, args, row, column))
        hoverRow(row);
}

void TeamAdvancementGridBase::onMouseClick(const CEGUI::EventArgs* args)
{
    uint32_t row = 0;
    uint32_t column = 0;
    const CEGUI::MultiColumnList* list = getList();
    if (mMode == GridMode::None || !list || !itemUnderPointer(*list, args, row, column))
        return;
    clickCell(row, column);
}

void TeamAdvancementGridBase::clickCell(uint32_t row, uint32_t column)
{
    // The order is a contract with listeners: the first hook and the false event run while the
    // cursor is still the old one, the second hook and the true event after it has moved.
    onBeforeSelect();
    mCellChosen.raise(false);
    mSelectedRow = row;
    const GridCellInfo* info = cellData(row, column);
    // A click on a cell that cannot be selected moves the row alone: from row 2, column 5, a click
    // on such a cell in row 4 leads to row 4, column 5.
    if (info && info->mSelectable)
        mSelectedColumn = column;
    selectCell(mSelectedRow, mSelectedColumn, true);
    onAfterSelect();
    playInterfaceSound(kCellSound);
    mCellChosen.raise(true);
}

void TeamAdvancementGridBase::onMouseLeave(const CEGUI::EventArgs*)
{
    CEGUI::MultiColumnList* list = getList();
    if (!list)
        return;
    list->clearAllSelections();
    if (mMode == GridMode::None)
        return;
    // The hover tint is gone, so a focused grid paints its cursor again; passing true also scrolls
    // back to a cursor that was wheeled out of view.
    if (mHasFocus)
        selectCell(mSelectedRow, mSelectedColumn, true);
    // This is raised with or without focus, but not in mode None, which has returned above.
    mPointerLeft.raise(true);
}

// The event carries no cell, so a listener has to take the row and column from the cursor.
void TeamAdvancementGridBase::onMouseDoubleClick(const CEGUI::EventArgs*) { mDoubleClicked.raise(nullptr); }

} // namespace Vornak::dov
