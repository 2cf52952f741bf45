#pragma once
// The position cell of a line-up or pitching-staff list, with an order of its own: sorted
// ascending, the batting order 1 to 9 comes first, then the bench, then the pitching staff with
// the starters by rotation number, the relievers and the closers; ties go by player. The
// factories return a new cell for a list to own, or null when memory runs out.
#include <cstdint>

#include <CEGUI/widgets/ListboxTextItem.h>

#include "engine/core/memory/PMemory.h"

namespace Vornak::Game {
class DbValue;
}

namespace Vornak::dov {

class PositionListboxItem : public CEGUI::ListboxTextItem, public Plinth::PMemoryBase {
public:
    static constexpr uint32_t kBenchGroup = 100;
    static constexpr uint32_t kPitchingStaffGroup = 200;
    static constexpr int32_t kStarterRole = 1;

    PositionListboxItem(const char* text, int32_t positionKind, uint32_t sortGroup, int32_t pitcherRole,
                        uint32_t rotationSlot, uint32_t playerKey);

    // Against a cell of another kind, CEGUI's order of texts.
    bool operator<(const CEGUI::ListboxItem& other) const override;
    bool operator>(const CEGUI::ListboxItem& other) const override;

    // 1 for the pitching staff and the pitcher's line-up row, the fielding position 1-9 on a
    // line-up row, 0 on the bench.
    int32_t mPositionKind;
    // The batting order on a line-up row, then kBenchGroup and kPitchingStaffGroup.
    uint32_t mSortGroup;
    // 1 starter, 2 reliever, 3 closer on the pitching staff; 1 elsewhere.
    int32_t mPitcherRole;
    // The starter's rotation number from 1; 0 elsewhere.
    uint32_t mRotationSlot;
    uint32_t mPlayerKey;
};

// Role 1 "SP #n" of the rotation index + 1 (which is also the rotation slot), 2 "RP", 3 "CP",
// any other an empty text.
PositionListboxItem* makePitcherRoleItem(uint32_t player, int32_t role, uint32_t rotationIndex);
// The same from the database values as integers; the rotation index is read only for a starter.
PositionListboxItem* makePitcherRoleItemFromRow(const Game::DbValue& player, const Game::DbValue& role,
                                                const Game::DbValue& rotationIndex);
// "%d/%s" of the batting order and the position's abbreviation ("1/CF"); a position outside 1-9
// gives the bench cell "BN".
PositionListboxItem* makeLineupPositionItem(uint32_t player, int32_t position, uint32_t battingOrder);
// A null position gives the bench cell.
PositionListboxItem* makeLineupPositionItemFromRow(const Game::DbValue& player, const Game::DbValue& position,
                                                   const Game::DbValue& battingOrder);

} // namespace Vornak::dov
