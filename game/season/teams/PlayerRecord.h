#pragma once
// A player as the team-advancement screens and the cards show him: the season's entry (key,
// names, number, positions, batting place, base and current ratings), the names of the
// positions, and his modifier slots; and the modifiers with the image names the menus draw them
// by.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

struct ModifierRecord {
    // 1 bronze, 2 silver, 3 gold.
    int32_t mQuality = 0;
    std::string mIconName;
    int32_t mStarCount = 0;
};

// The modifiers of a group by the level that unlocks each; the first supplies the group's icon.
struct ModifierGroupRecord {
    struct Tier {
        const ModifierRecord* mModifier = nullptr;
        int32_t mLevelThreshold = 0;
    };
    std::vector<Tier> mTiers;
};

enum class ModifierSlotType : int32_t { Gear = 1, Training = 2, Coaching = 3, Vanity = 4 };

struct CardModifierSlot {
    ModifierSlotType mType = ModifierSlotType::Gear;
    // Null for an empty slot.
    const ModifierRecord* mModifier = nullptr;
};

using PositionAbbreviations = std::array<std::string, Lineup::kPositionCount>;

struct PlayerRecord {
    LineupEntry mEntry;
    // By position ID; null leaves every abbreviation empty.
    const PositionAbbreviations* mPositionAbbreviations = nullptr;
    std::vector<CardModifierSlot> mModifierSlots;
};

// The icon's image: the small form by quality ("set:Modifiers_Micro_Bronze image:%s", Silver,
// Gold; empty for another quality), else "set:Modifiers image:%s" when active and
// "set:ModifiersInactive image:%s" when not.
std::string modifierIconImage(const ModifierRecord& modifier, bool active, bool small);
// "set:ModifiersCommon image:Star%d" of a modifier's star count, or of a group's tiers reached.
std::string modifierStarsImage(int32_t starCount);

// A pitcher's role ("SP", "RP", "CP"; empty for another role), anyone else's primary and
// secondary positions ("1B/3B").
std::string playerPositionsText(const PlayerRecord& player);

} // namespace Vornak::dov
