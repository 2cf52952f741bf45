/*
 * Builds the cells that show a player's position or pitching role and sorts them by numeric keys
 * instead of by the shown text. The factories turn a player with a role or a position into the
 * text and the sort keys, which the constructor stores unchecked. The comparison operators read
 * only those keys, from the group down to the player, unless the other item is of another class.
 * The FromRow factories unpack database values and hand over to the plain ones, so text and keys
 * are chosen in one place.
 */
#include "game/menus/lists/PositionListboxItem.h"

#include <cstdio>

#include "game/gui/GuiText.h"
#include "game/sql/DbValue.h"

namespace Vornak::dov {

namespace {

constexpr const char* kPositionAbbreviations[] = {"P", "C", "1B", "2B", "3B", "SS", "LF", "CF", "RF"};
constexpr int32_t kRelieverRole = 2;
constexpr int32_t kCloserRole = 3;

PositionListboxItem* makeBenchItem(uint32_t player)
{
    // Kind 0 keeps the cell out of the pitcher branch of operator<, so bench cells, all in one
    // group, go by player key; the role and slot are fillers.
    return new PositionListboxItem("BN", 0, PositionListboxItem::kBenchGroup, PositionListboxItem::kStarterRole, 0,
                                   player);
}

} // namespace

PositionListboxItem::PositionListboxItem(const char* text, int32_t positionKind, uint32_t sortGroup,
                                         int32_t pitcherRole, uint32_t rotationSlot, uint32_t playerKey)
    : CEGUI::ListboxTextItem(Gui::fromUtf8(text)), mPositionKind(positionKind), mSortGroup(sortGroup),
      mPitcherRole(pitcherRole), mRotationSlot(rotationSlot), mPlayerKey(playerKey)
{
}

bool PositionListboxItem::operator<(const CEGUI::ListboxItem& other) const
{
    const auto* position = dynamic_cast<const PositionListboxItem*>(&other);
    if (!position)
        return CEGUI::ListboxTextItem::operator<(other);
    if (mSortGroup != position->mSortGroup)
        return mSortGroup < position->mSortGroup;
    if (mPositionKind == 1) {
        // Roles rank before players: a reliever (2) sorts ahead of a closer (3) even when the
        // closer has the lower player key.
        if (mPitcherRole != position->mPitcherRole)
            return mPitcherRole < position->mPitcherRole;
        // Starters go by their rotation number alone.
        if (mPitcherRole == kStarterRole)
            return mRotationSlot < position->mRotationSlot;
    }
    return mPlayerKey < position->mPlayerKey;
}

bool PositionListboxItem::operator>(const CEGUI::ListboxItem& other) const
{
    if (!dynamic_cast<const PositionListboxItem*>(&other))
        return CEGUI::ListboxTextItem::operator>(other);
    // Swapping the operands keeps both operators on one order. The cast above has shown that other
    // is of this class, so the comparison does not fall back to texts.
    return other < *this;
}

PositionListboxItem* makePitcherRoleItem(uint32_t player, int32_t role, uint32_t rotationIndex)
{
    // Declared outside the starter branch because text may still point into it when the item is
    // constructed.
    char starter[32];
    const char* text = role == kRelieverRole ? "RP" : role == kCloserRole ? "CP" : "";
    uint32_t rotationSlot = 0;
    if (role == PositionListboxItem::kStarterRole) {
        rotationSlot = rotationIndex + 1;
        std::snprintf(starter, sizeof starter, "SP #%d", int32_t(rotationSlot));
        text = starter;
    }
    return new PositionListboxItem(text, 1, PositionListboxItem::kPitchingStaffGroup, role, rotationSlot, player);
}

PositionListboxItem* makePitcherRoleItemFromRow(const Game::DbValue& player, const Game::DbValue& role,
                                                const Game::DbValue& rotationIndex)
{
    const int32_t roleValue = int32_t(role.getInt64());
    const uint32_t index = roleValue == PositionListboxItem::kStarterRole ? uint32_t(rotationIndex.getInt64()) : 0;
    return makePitcherRoleItem(uint32_t(player.getInt64()), roleValue, index);
}

PositionListboxItem* makeLineupPositionItem(uint32_t player, int32_t position, uint32_t battingOrder)
{
    // Also the bounds check for the table below: positions 1 to 9 become indices 0 to 8.
    if (position < 1 || position > 9)
        return makeBenchItem(player);
    char text[32];
    std::snprintf(text, sizeof text, "%d/%s", int32_t(battingOrder), kPositionAbbreviations[position - 1]);
    // The batting order doubles as the sort group, which puts orders 1 to 9 ahead of the bench at
    // 100.
    return new PositionListboxItem(text, position, battingOrder, PositionListboxItem::kStarterRole, 0, player);
}

PositionListboxItem* makeLineupPositionItemFromRow(const Game::DbValue& player, const Game::DbValue& position,
                                                   const Game::DbValue& battingOrder)
{
    if (position.isNull())
        return makeBenchItem(uint32_t(player.getInt64()));
    return makeLineupPositionItem(uint32_t(player.getInt64()), int32_t(position.getInt64()),
                                  uint32_t(battingOrder.getInt64()));
}

} // namespace Vornak::dov
